#include "profile_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace webshell {

ProfilePlaces ProfilePlaces::Default() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return {
      data + QStringLiteral("/profile"),
      QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/profile"),
      data + QStringLiteral("/profile.lock")};
}

bool MakePrivateFolder(const QString& path) {
  if (path.isEmpty()) return false;
  // The missing folders above it are made private too, as the XDG folders themselves
  // are to be; those that exist are left as the user has them.
  QStringList missing;
  for (QFileInfo at(path); !at.exists(); at = QFileInfo(at.absolutePath())) {
    missing.prepend(at.absoluteFilePath());
    if (at.isRoot()) break;
  }
  constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
  for (const QString& folder : missing) {
    if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir()) return false;
    QFile::setPermissions(folder, kOwnerOnly);
  }
  return QFileInfo(path).isDir() && QFile::setPermissions(path, kOwnerOnly);
}

std::unique_ptr<ProfileHold> ProfileHold::Take(const ProfilePlaces& places,
                                               std::chrono::milliseconds wait, QString* why) {
  if (!MakePrivateFolder(places.storage) || !MakePrivateFolder(places.cache) ||
      !MakePrivateFolder(QFileInfo(places.lock).absolutePath())) {
    if (why)
      *why = QStringLiteral("cannot make the folders %1 and %2").arg(places.storage, places.cache);
    return nullptr;
  }
  // A lock left by a webshell that has ended (killed, crashed) is taken at once: the
  // process it names is gone.
  auto lock = std::make_unique<QLockFile>(places.lock);
  if (!lock->tryLock(static_cast<int>(wait.count()))) {
    if (why) {
      qint64 pid = 0;
      QString host;
      QString application;
      if (lock->error() == QLockFile::LockFailedError &&
          lock->getLockInfo(&pid, &host, &application))
        *why = QStringLiteral("webshell %1 has the profile in %2").arg(pid).arg(places.storage);
      else
        *why = QStringLiteral("cannot lock %1").arg(places.lock);
    }
    return nullptr;
  }
  return std::unique_ptr<ProfileHold>(new ProfileHold(places, std::move(lock)));
}

namespace {

bool IsScript(const QString& subtag) {
  return subtag.size() == 4 && subtag.front().isLetter();
}

}  // namespace

QString AcceptLanguage(const QStringList& languages) {
  // The toolkit spells out what the user did not say: the script of each language
  // ("de-Latn-DE" beside "de-DE") and the likely region of a bare language ("de-DE" after
  // "de"). A page is asked in the user's own words.
  QStringList said;
  for (const QString& name : languages) {
    if (name == QLatin1String("C") || name == QLatin1String("POSIX") || name.isEmpty()) continue;
    QStringList parts = name.split(QLatin1Char('-'));
    if (parts.size() > 2 && IsScript(parts[1])) {
      parts.removeAt(1);
      if (languages.contains(parts.join(QLatin1Char('-')))) continue;
    }
    if (parts.size() > 1 && said.contains(parts.front())) continue;
    said.append(name);
  }
  QStringList ordered;
  const auto add = [&ordered](const QString& name) {
    if (!ordered.contains(name, Qt::CaseInsensitive)) ordered.append(name);
  };
  for (qsizetype i = 0; i < said.size(); ++i) {
    add(said[i]);
    // The bare language follows its last regional form in a row ("de-DE", "de-AT", "de").
    const QString base = said[i].section(QLatin1Char('-'), 0, 0);
    if (i + 1 == said.size() || said[i + 1].section(QLatin1Char('-'), 0, 0) != base) add(base);
  }
  if (ordered.isEmpty()) ordered = {QStringLiteral("en-US"), QStringLiteral("en")};
  QString header = ordered.front();
  // Weights 0.9, 0.8, ... down to 0.1, which every later one keeps.
  for (qsizetype i = 1; i < ordered.size(); ++i)
    header += QStringLiteral(",%1;q=0.%2").arg(ordered[i]).arg(std::max<qsizetype>(10 - i, 1));
  return header;
}

}  // namespace webshell
