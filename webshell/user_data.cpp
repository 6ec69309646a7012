#include "user_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringConverter>
#include <QTextStream>

namespace webshell {

namespace {

constexpr char kFavoritesHeader[] = "# webshell favorites 1";
constexpr char kHomePageKey[] = "HomePage=";

bool WriteAtomically(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(bytes);
  return file.commit();
}

QString OneLine(QString text) {
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return text;
}

bool Usable(const QUrl& url) {
  return url.isValid() && !url.scheme().isEmpty();
}

}  // namespace

UserData::UserData()
    : UserData(
          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/favorites.tsv",
          QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/webshell.conf") {}

UserData::UserData(QString favorites_path, QString settings_path)
    : favorites_path_(std::move(favorites_path)),
      settings_path_(std::move(settings_path)),
      home_page_(DefaultHomePage()) {
  Load();
}

QUrl UserData::DefaultHomePage() {
  return QUrl(QStringLiteral("qrc:/pages/home.html"));
}

void UserData::Load() {
  QFile favorites(favorites_path_);
  if (favorites.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = favorites.readAll();
    for (const QByteArray& raw : bytes.split('\n')) {
      if (raw.isEmpty() || raw.startsWith('#')) continue;
      auto decoder = QStringDecoder(QStringDecoder::Utf8);
      const QString line = decoder(raw);
      const qsizetype tab = line.indexOf(QLatin1Char('\t'));
      const QUrl url(tab < 0 ? QString() : line.mid(tab + 1), QUrl::StrictMode);
      if (decoder.hasError() || tab < 0 || !Usable(url)) {
        ++damaged_lines_;
        continue;
      }
      favorites_.push_back({line.left(tab), url});
    }
    if (damaged_lines_ > 0) {
      const QString aside = favorites_path_ + ".damaged";
      if (!QFile::exists(aside)) WriteAtomically(aside, bytes);
    }
  }

  QFile settings(settings_path_);
  if (settings.open(QIODevice::ReadOnly)) {
    QTextStream in(&settings);
    while (!in.atEnd()) {
      const QString line = in.readLine();
      if (!line.startsWith(QLatin1String(kHomePageKey))) continue;
      const QUrl url(line.mid(int(sizeof kHomePageKey) - 1));
      if (Usable(url)) home_page_ = url;
    }
  }
}

bool UserData::SaveFavorites() const {
  QByteArray out = QByteArray(kFavoritesHeader) + '\n';
  for (const Favorite& f : favorites_)
    out += OneLine(f.title).toUtf8() + '\t' + f.url.toString(QUrl::FullyEncoded).toUtf8() + '\n';
  return WriteAtomically(favorites_path_, out);
}

bool UserData::SaveSettings() const {
  return WriteAtomically(settings_path_,
                         QByteArray(kHomePageKey) + home_page_.toString().toUtf8() + '\n');
}

bool UserData::SetFavorites(QList<Favorite> favorites) {
  favorites_ = std::move(favorites);
  return SaveFavorites();
}

bool UserData::AddFavorite(Favorite favorite) {
  if (favorite.title.trimmed().isEmpty()) favorite.title = favorite.url.toString();
  favorites_.push_back(std::move(favorite));
  return SaveFavorites();
}

bool UserData::SetHomePage(const QUrl& url) {
  if (!Usable(url)) return false;
  home_page_ = url;
  return SaveSettings();
}

}  // namespace webshell
