#include "platform/qt/qt_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/browser_members.h"
#include "platform/channel/webshell_settings.h"
#include "platform/chromium/home_page.h"
#include "platform/qt/diagnostics.h"
#include "platform/qt/qt_images.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/x11_calls.h"
#include "platform/text.h"

namespace jorv::qt {

namespace {

// The home page webshell keeps in its settings (its settings file under the user's config
// folder), when it is one Chromium can show: webshell's own built-in pages are not. The
// first such line counts.
std::string WebshellHomePage() {
  QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/.config");
  QFile file(folder + QLatin1Char('/') + QLatin1String(channel::kWebshellSettingsFolder) +
             QLatin1Char('/') + QLatin1String(channel::kWebshellSettingsFile));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray text = file.readAll();
  std::string home;
  channel::ForEachWebshellSetting(
      std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
      [&home](const channel::WebshellSettingRecord& record, std::string_view value) {
        if (record.id != channel::WebshellSettingId::kHomePage || !home.empty()) return;
        switch (record.type) {
          case channel::WebshellSettingType::kAddress: {
            const QUrl url(
                QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())).trimmed());
            if (url.isValid() && !url.scheme().isEmpty() && url.scheme() != QStringLiteral("qrc"))
              home = url.toString().toStdString();
            break;
          }
        }
      });
  return home;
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

// What the user is told when webshell could not be started.
constexpr const char* kBrowserNotStartedNotice = "The browser did not start";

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

// The monitor the palette is on, as its Xinerama index, or -1 on a single monitor. The
// palette is the program's first tool window shown. RandR lists the primary monitor first
// and then the others, and so do both the X server's Xinerama and the toolkit's screens.
int PaletteMonitor(const QtDesktop& desktop) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.size() < 2) return -1;
  for (const QtWindow* window : desktop.Windows()) {
    if (window->Kind() != platform::WindowKind::kToolWindow || !window->Top() ||
        !window->Top()->isVisible())
      continue;
    return static_cast<int>(screens.indexOf(window->Top()->screen()));
  }
  return -1;
}

// A browser of either class, set to cover the palette's monitor when it goes full screen:
// left to itself, the window manager puts it where the pointer is, or on the first
// monitor. The monitor is named to the window manager once the browser's window is shown,
// and again once it is full screen.
class OnThePalettesMonitor final : public platform::AutomationObject {
  using Id = platform::BrowserMemberId;

 public:
  // The watches are children of watches, which ends them with the desktop.
  OnThePalettesMonitor(std::unique_ptr<platform::AutomationObject> browser, QtDesktop& desktop,
                       QObject& watches)
      : browser_(std::move(browser)), desktop_(desktop), watches_(watches) {}
  platform::Result<platform::Value> Get(std::string_view member) override {
    return browser_->Get(member);
  }
  platform::Status Set(std::string_view member, const platform::Value& value) override {
    platform::Status done = browser_->Set(member, value);
    const bool on = std::holds_alternative<bool>(value) ? std::get<bool>(value)
                    : std::holds_alternative<std::int16_t>(value)
                        ? std::get<std::int16_t>(value) != 0
                        : false;
    if (done && on &&
        (platform::EqualsIgnoringCase(member, platform::Member(Id::kFullScreen).name) ||
         platform::EqualsIgnoringCase(member, platform::Member(Id::kVisible).name)))
      NameTheMonitor();
    return done;
  }
  platform::Result<platform::Value> Call(std::string_view member,
                                         std::span<const platform::Value> args) override {
    return browser_->Call(member, args);
  }

 private:
  void NameTheMonitor() {
    const int monitor = PaletteMonitor(desktop_);
    if (monitor < 0 || !desktop_.X()) return;
    const auto hwnd = browser_->Get(platform::Member(Id::kHwnd).name);
    if (!hwnd || !std::holds_alternative<std::int32_t>(*hwnd)) return;
    const auto window = static_cast<std::uint32_t>(std::get<std::int32_t>(*hwnd));
    if (window == 0) return;
    // The browser answers before its window manager has acted: the window is watched for
    // a few seconds, without holding the palette up, until it is shown and full screen.
    auto* watch = new QTimer(&watches_);
    auto named_shown = std::make_shared<bool>(false);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(watch, &QTimer::timeout,
                     [watch, named_shown, ticks, window, monitor, &desktop = desktop_] {
                       XCalls* x = desktop.X();
                       const bool over = !x || !x->Exists(window) || ++*ticks > 100;
                       if (!over && x->Viewable(window)) {
                         const bool full_screen = x->HasState(window, "_NET_WM_STATE_FULLSCREEN");
                         if (!*named_shown || full_screen) x->SetFullScreenMonitor(window, monitor);
                         *named_shown = true;
                         if (!full_screen) return;
                       } else if (!over) {
                         return;
                       }
                       watch->stop();
                       watch->deleteLater();
                     });
    watch->start(50);
  }

  std::unique_ptr<platform::AutomationObject> browser_;
  QtDesktop& desktop_;
  QObject& watches_;
};

// The user's Chromium records what it goes on after where the program does.
chromium::ChromiumOptions ChromiumStartOptions(QtDesktop& desktop,
                                               platform::Diagnostics& diagnostics) {
  auto options = StartOptions<chromium::ChromiumOptions>(desktop);
  options.diagnostics = &diagnostics;
  return options;
}

}  // namespace

BrowserClasses::BrowserClasses(channel::ChannelOptions webshell, chromium::ChromiumOptions chromium,
                               const platform::SettingsStore& settings, ChromiumSettingKeys keys,
                               QtDesktop& desktop)
    : settings_(settings),
      keys_(std::move(keys)),
      desktop_(desktop),
      webshell_(std::move(webshell)),
      chromium_(std::move(chromium)) {}

std::string BrowserClasses::Setting(const platform::SettingsKey& key) const {
  if (key.key.empty()) return {};
  return settings_.Read(key.application, key.section, key.key).value_or("");
}

platform::Result<std::unique_ptr<platform::AutomationObject>> BrowserClasses::CreateObject(
    std::string_view class_name) {
  auto created = CreateBrowser(class_name);
  notice_.clear();
  if (!created) {
    notice_ = platform::EqualsIgnoringCase(class_name, chromium::kChromiumClassName)
                  ? chromium_.TakeNotice()
                  : std::string(kBrowserNotStartedNotice);
    return created;
  }
  return std::unique_ptr<platform::AutomationObject>(
      std::make_unique<OnThePalettesMonitor>(std::move(created).value(), desktop_, watches_));
}

platform::Result<std::unique_ptr<platform::AutomationObject>> BrowserClasses::CreateBrowser(
    std::string_view class_name) {
  if (!platform::EqualsIgnoringCase(class_name, chromium::kChromiumClassName))
    return webshell_.CreateObject(class_name);
  // The settings may have changed since the last start.
  auto& options = chromium_.options();
  options.program = Setting(keys_.program);
  options.user_data_dir = Setting(keys_.profile);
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

QtPlatform::QtPlatform(const QtPlatformPaths& paths, ChromiumSettingKeys chromium_keys)
    : settings_(paths.settings.empty() ? IniSettings::DefaultPath() : paths.settings),
      tray_(desktop_, ProgramIcon()),
      automation_(StartOptions<channel::ChannelOptions>(desktop_),
                  ChromiumStartOptions(desktop_, diagnostics_), settings_, std::move(chromium_keys),
                  desktop_),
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
