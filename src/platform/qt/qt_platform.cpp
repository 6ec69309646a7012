#include "platform/qt/qt_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/chromium/home_page.h"
#include "platform/qt/diagnostics.h"
#include "platform/qt/qt_images.h"
#include "platform/text.h"

namespace jorv::qt {

namespace {

// Where the program keeps the user's options.
constexpr const char* kApplication = "JORV";
constexpr const char* kSection = "Options";
// Options of the Chromium class, set by hand in the settings file: the program to start
// (a path; by default chromium or chromium-browser on PATH) and the profile folder (by
// default the user's own).
constexpr const char* kChromiumProgramKey = "ChromiumProgram";
constexpr const char* kChromiumProfileKey = "ChromiumProfile";

// The home page webshell keeps in its settings (HomePage= in JORV/webshell/webshell.conf
// under the user's config folder), when it is one Chromium can show: webshell's own
// built-in pages are not.
std::string WebshellHomePage() {
  QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/.config");
  QFile file(folder + QStringLiteral("/JORV/webshell/webshell.conf"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (!line.startsWith("HomePage=")) continue;
    const QUrl url(QString::fromUtf8(line.mid(9).trimmed()));
    if (url.isValid() && !url.scheme().isEmpty() && url.scheme() != QStringLiteral("qrc"))
      return url.toString().toStdString();
  }
  return {};
}

// The start page webshell shows, as a file: beside the webshell program in the build
// tree, or where the program installs it. Empty when neither is there.
std::string StartPageFile() {
  // The program itself, not a link to it (the build tree links it beside jorv).
  const QString webshell =
      QFileInfo(QString::fromStdString(channel::FindWebshell())).canonicalFilePath();
  const QString self = QCoreApplication::applicationDirPath();
  for (const QString& path :
       {QFileInfo(webshell).absolutePath() + QStringLiteral("/pages/home.html"),
        self + QStringLiteral("/../share/jorv/pages/home.html")}) {
    if (QFileInfo::exists(path))
      return QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()).toString().toStdString();
  }
  return {};
}

// Why a browser could not be started, once for each reason.
std::function<void(const std::string&)> SayOnce() {
  auto said = std::make_shared<std::set<std::string>>();
  return [said](const std::string& why) {
    if (said->insert(why).second) Say("the browser: " + why);
  };
}

// How either browser class starts on this desktop. The browser's own diagnostics reach
// ours only when debugging. A browser that is slow to start, or never does, keeps the
// palette live meanwhile; the launch's guards keep the handlers that run here from
// starting a second one, and an exit asked for meanwhile gives the start up.
template <typename Options>
Options StartOptions(QtDesktop& desktop) {
  Options options;
  options.browser_output = Debugging();
  options.while_starting = [&desktop] {
    desktop.DoEvents();
    return !desktop.Quitting();
  };
  options.report_failure = SayOnce();
  return options;
}

// The user's Chromium records what it goes on after where the program does.
chromium::ChromiumOptions ChromiumStartOptions(QtDesktop& desktop,
                                               platform::Diagnostics& diagnostics) {
  auto options = StartOptions<chromium::ChromiumOptions>(desktop);
  options.diagnostics = &diagnostics;
  return options;
}

}  // namespace

BrowserClasses::BrowserClasses(channel::ChannelOptions webshell, chromium::ChromiumOptions chromium,
                               const platform::SettingsStore& settings)
    : settings_(settings), webshell_(std::move(webshell)), chromium_(std::move(chromium)) {}

platform::Result<std::unique_ptr<platform::AutomationObject>> BrowserClasses::CreateObject(
    std::string_view class_name) {
  if (!platform::EqualsIgnoringCase(class_name, chromium::kChromiumClassName))
    return webshell_.CreateObject(class_name);
  // The settings may have changed since the last start.
  auto& options = chromium_.options();
  options.program = settings_.Read(kApplication, kSection, kChromiumProgramKey).value_or("");
  options.user_data_dir = settings_.Read(kApplication, kSection, kChromiumProfileKey).value_or("");
  // Home: the user's own Chromium home page, else the page webshell would show.
  options.home_page =
      chromium::ChooseHomePage(options.user_data_dir, WebshellHomePage(), StartPageFile());
  return chromium_.CreateObject(class_name);
}

// Only webshell starts ahead: the user's Chromium is started when it is asked for.
platform::Status BrowserClasses::Prepare(std::string_view class_name) {
  if (platform::EqualsIgnoringCase(class_name, chromium::kChromiumClassName)) return {};
  return webshell_.Prepare(class_name);
}

QtPlatform::QtPlatform(const QtPlatformPaths& paths)
    : settings_(paths.settings.empty() ? IniSettings::DefaultPath() : paths.settings),
      tray_(desktop_, ProgramIcon()),
      automation_(StartOptions<channel::ChannelOptions>(desktop_),
                  ChromiumStartOptions(desktop_, diagnostics_), settings_),
      instance_(paths.instance_lock),
      platform_{desktop_, tray_, automation_, settings_, instance_, diagnostics_} {
  desktop_.SetSettings(&settings_);
}

QtPlatform::~QtPlatform() {
  FlushDeletions();
}

void QtPlatform::FlushDeletions() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace jorv::qt
