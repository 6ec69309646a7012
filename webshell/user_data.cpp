/*
 * Loads the favourites and the home page from two text files and writes them back after each
 * change. Favourites are lines of title, tab and address; settings are key=value lines driven by
 * the shared settings table. The constructor fills in the default home page and then calls Load(),
 * and each setter updates the member before saving its whole file. A false result from a setter
 * can therefore mean that memory holds the new value while the disk does not.
 */
#include "user_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringConverter>

#include <string_view>

#include "platform/channel/webshell_settings.h"

namespace webshell {

namespace {

constexpr char kFavoritesHeader[] = "# webshell favorites 1";
using jorv::channel::WebshellSettingId;
using jorv::channel::WebshellSettingRecord;
using jorv::channel::WebshellSettingType;

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed save
// leaves the old file whole. A failed write() also makes commit() return false, which is why its
// result is not tested here.
bool WriteAtomically(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(bytes);
  return file.commit();
}

// A tab separates title from address and a newline ends the record, so neither may remain in a
// title: "a\tb" would load as title "a" with a wrong address.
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
    : UserData(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/favorites.tsv",
               QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/" +
                   QLatin1String(jorv::channel::kWebshellSettingsFile)) {}

UserData::UserData(QString favorites_path, QString settings_path)
    : favorites_path_(std::move(favorites_path)),
      settings_path_(std::move(settings_path)),
      home_page_(DefaultHomePage()) {
  Load();
}

QUrl UserData::DefaultHomePage() {
  return QUrl(QString::fromLatin1(
      jorv::channel::WebshellSetting(WebshellSettingId::kHomePage).default_text));
}

void UserData::Load() {
  QFile favorites(favorites_path_);
  if (favorites.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = favorites.readAll();
    for (const QByteArray& raw : bytes.split('\n')) {
      if (raw.isEmpty() || raw.startsWith('#')) continue;
      // A fresh decoder for each line keeps one line's bad UTF-8 from marking the following lines
      // as damaged.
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
    // The next save writes only the lines that were understood, so the original bytes are put
    // aside first. An existing copy is left as it is.
    if (damaged_lines_ > 0) {
      const QString aside = favorites_path_ + ".damaged";
      if (!QFile::exists(aside)) WriteAtomically(aside, bytes);
    }
  }

  QFile settings(settings_path_);
  if (!settings.open(QIODevice::ReadOnly)) return;
  const QByteArray text = settings.readAll();
  // A later usable line of a key wins over an earlier one.
  jorv::channel::ForEachWebshellSetting(
      std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
      [this](const WebshellSettingRecord& record, std::string_view value) {
        QUrl* target = nullptr;
        switch (record.id) {
          case WebshellSettingId::kHomePage:
            target = &home_page_;
            break;
          case WebshellSettingId::kCount:
            return;
        }
        switch (record.type) {
          case WebshellSettingType::kAddress: {
            const QUrl url(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
            // An unusable address leaves the target alone, so the default or an earlier usable
            // line stands.
            if (Usable(url)) *target = url;
            break;
          }
        }
      });
}

bool UserData::SaveFavorites() const {
  QByteArray out = QByteArray(kFavoritesHeader) + '\n';
  // FullyEncoded keeps the address in plain ASCII with no raw tab or newline, in a form that
  // Load()'s strict parsing accepts.
  for (const Favorite& f : favorites_)
    out += OneLine(f.title).toUtf8() + '\t' + f.url.toString(QUrl::FullyEncoded).toUtf8() + '\n';
  return WriteAtomically(favorites_path_, out);
}

bool UserData::SaveSettings() const {
  QByteArray out;
  for (const WebshellSettingRecord& record : jorv::channel::kWebshellSettings) {
    QString value;
    switch (record.id) {
      case WebshellSettingId::kHomePage:
        value = home_page_.toString();
        break;
      case WebshellSettingId::kCount:
        continue;
    }
    out += QByteArray(record.key) + '=' + value.toUtf8() + '\n';
  }
  return WriteAtomically(settings_path_, out);
}

bool UserData::SetFavorites(QList<Favorite> favorites) {
  favorites_ = std::move(favorites);
  return SaveFavorites();
}

bool UserData::AddFavorite(Favorite favorite) {
  // A blank title would give an empty-looking row, so the address stands in for it.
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
