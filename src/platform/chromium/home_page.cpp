/*
 * Reads the home page from a Chromium profile's JSON preferences and, if that yields nothing,
 * falls back to the caller's other two pages. A file that cannot be opened, a missing setting and
 * an unusable address all come out as the empty string, which moves the choice on.
 */
#include "platform/chromium/home_page.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace jorv::chromium {

namespace {

QString ProfileFolder(const std::string& user_data_dir) {
  if (!user_data_dir.empty()) return QString::fromStdString(user_data_dir);
  // A variable set to an empty string counts as unset. This one is the profile folder itself, so
  // no "/chromium" is added.
  if (QString own = qEnvironmentVariable("CHROME_CONFIG_HOME"); !own.isEmpty()) return own;
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/chromium");
}

}  // namespace

std::string ProfileHomePage(const std::string& user_data_dir) {
  QFile file(ProfileFolder(user_data_dir) + QStringLiteral("/Default/Preferences"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Malformed JSON gives an empty object, so both settings below take their defaults.
  const QJsonObject preferences = QJsonDocument::fromJson(file.readAll()).object();
  if (preferences.value(QStringLiteral("homepage_is_newtabpage")).toBool(false)) return {};
  const QUrl home = QUrl::fromUserInput(preferences.value(QStringLiteral("homepage")).toString());
  if (!home.isValid() || home.scheme().isEmpty()) return {};
  return home.toString().toStdString();
}

std::string ChooseHomePage(const std::string& user_data_dir, const std::string& webshell_home,
                           const std::string& start_page) {
  if (std::string profile = ProfileHomePage(user_data_dir); !profile.empty()) return profile;
  return webshell_home.empty() ? start_page : webshell_home;
}

}  // namespace jorv::chromium
