// webshell: a browser window for reading, steered by JORV over a private channel when
// started with --automation-fd=N, a plain browser otherwise.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "automation_server.h"
#include "browser_window.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/session_bus.h"
#include "platform/qt/start_trace.h"
#include "platform/qt/x11_platform.h"
#include "profile_store.h"
#include "shell_page.h"
#include "user_data.h"

namespace {

// Chromium's sandbox stays on for a normal user. It cannot work for root, so there it
// is turned off, and the user is told.
void ChooseSandbox() {
  if (geteuid() != 0) return;
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  std::fputs("webshell: running as root, Chromium's sandbox is off\n", stderr);
}

bool HasRenderNode() {
  DIR* dri = opendir("/dev/dri");
  if (!dri) return false;
  bool found = false;
  while (const dirent* entry = readdir(dri))
    if (std::strncmp(entry->d_name, "renderD", 7) == 0) found = true;
  closedir(dri);
  return found;
}

// With no GPU, OpenGL would be Mesa's software rasteriser: loading it costs about a
// quarter of a second before the window can exist, and its memory, and pages draw no
// faster than through Qt's own software path. So on a machine without a render node,
// unless the user chose a Qt Quick backend or a GL integration, the view draws in
// software and the engine composites in software. Returns whether it chose so.
bool ChooseRendering() {
  if (HasRenderNode() || !qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION")) return false;
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  if (qgetenv("QT_QUICK_BACKEND") != "software") return false;
  qputenv("QT_XCB_GL_INTEGRATION", "none");
  return true;
}

// Keep Chromium from reaching out to the network on its own (updates, prefetching,
// safe-browsing lists); pages the user asks for still load.
void QuietChromium(bool software) {
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  for (const char* flag :
       {"--disable-background-networking", "--disable-component-update",
        "--disable-domain-reliability", "--disable-sync", "--no-pings", "--dns-prefetch-disable",
        "--disable-client-side-phishing-detection", "--no-default-browser-check"}) {
    if (!flags.contains(flag)) flags += QByteArray(" ") + flag;
  }
  if (software && !flags.contains("--disable-gpu")) flags += " --disable-gpu";
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

// The toolkit's texts (its standard dialogs' buttons, the engine's) and webshell's own in
// the user's language, where there is a translation.
void LoadTranslations(QApplication& app) {
  const QString toolkit = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  const struct {
    const char* name;
    QString folder;
  } catalogues[] = {{"qtbase", toolkit}, {"qtwebengine", toolkit}, {"webshell", ":/i18n"}};
  for (const auto& catalogue : catalogues) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(), QLatin1String(catalogue.name), QStringLiteral("_"),
                         catalogue.folder))
      QApplication::installTranslator(translator);
    else
      delete translator;
  }
}

// How long a webshell waits for one that is ending to let the profile go: the palette
// ends a browser nobody steers within half a second, killing it after that.
constexpr std::chrono::milliseconds kProfileWait{2000};

// The user's browsing (cookies, logins, local storage, the cache) is kept between runs,
// by one webshell at a time. Another webshell that has the profile is left alone: this
// one browses in memory, keeps nothing, and says so on stderr and in its window titles.
std::unique_ptr<QWebEngineProfile> OpenProfile(const webshell::ProfileHold* hold,
                                               const QString& why) {
  std::unique_ptr<QWebEngineProfile> profile;
  if (hold) {
    profile = std::make_unique<QWebEngineProfile>(QStringLiteral("default"));
    profile->setPersistentStoragePath(hold->places().storage);
    profile->setCachePath(hold->places().cache);
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    // A login that lasts the session is kept too, as a browser that reopens its pages does.
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
  } else {
    std::fprintf(stderr, "webshell: %s: this window keeps nothing of its browsing\n",
                 qPrintable(why));
    QGuiApplication::setApplicationDisplayName(
        QCoreApplication::translate("webshell", "private window: nothing is kept"));
    profile = std::make_unique<QWebEngineProfile>();
  }
  profile->settings()->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
  profile->setHttpAcceptLanguage(webshell::AcceptLanguage(QLocale::system().uiLanguages()));
  return profile;
}

}  // namespace

int main(int argc, char** argv) {
  using jorv::qt::StartTrace;
  StartTrace::Mark("webshell.main");
  signal(SIGPIPE, SIG_IGN);
  // Its window is steered with X calls, by JORV and by itself (full screen, the bars).
  jorv::qt::RunOnX11("webshell");
  // Started on its own, as a plain browser, it leaves no bus behind either.
  jorv::qt::KeepFromStartingASessionBus();
  ChooseSandbox();
  QuietChromium(ChooseRendering());
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QCoreApplication::setOrganizationName(QStringLiteral("JORV"));
  QCoreApplication::setApplicationName(QStringLiteral("webshell"));
  QApplication app(argc, argv);
  StartTrace::Mark("webshell.qapplication");
  LoadTranslations(app);
  // JORV's own icon: the window is the browser JORV steers.
  QApplication::setWindowIcon(jorv::qt::ProgramIcon());
  // The engine's start-up report is for its own developers.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("The browser JORV steers."));
  parser.addHelpOption();
  QCommandLineOption automation_fd(QStringLiteral("automation-fd"),
                                   QStringLiteral("Serve automation on descriptor <fd>; the "
                                                  "window starts hidden."),
                                   QStringLiteral("fd"));
  parser.addOption(automation_fd);
  parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("Page to open."));
  parser.process(app);

  webshell::UserData data;
  QString why;
  // Declared in this order so that they go in the other: the window and its page first,
  // then the profile, which writes what it holds to its folders, and only then the lock.
  const std::unique_ptr<webshell::ProfileHold> hold =
      webshell::ProfileHold::Take(webshell::ProfilePlaces::Default(), kProfileWait, &why);
  const std::unique_ptr<QWebEngineProfile> profile = OpenProfile(hold.get(), why);
  StartTrace::Mark("webshell.profile");
  webshell::BrowserWindow window(data, new webshell::ShellPage(profile.get()));
  StartTrace::Mark("webshell.window");

  if (!parser.isSet(automation_fd)) {
    const QStringList urls = parser.positionalArguments();
    if (urls.isEmpty())
      window.goHome();
    else
      window.navigate(urls.front());
    window.show();
    return app.exec();
  }

  bool ok = false;
  const int fd = parser.value(automation_fd).toInt(&ok);
  if (!ok || fd < 0) {
    std::fputs("webshell: --automation-fd needs a descriptor number\n", stderr);
    return 2;
  }
  const bool test_hooks = qEnvironmentVariableIntValue("JORV_WEBSHELL_TEST_HOOKS") == 1;
  auto* server = new webshell::AutomationServer(fd, window, test_hooks, &app);
  // Dropped by the palette: a window the user can see stays open as a plain browser; a
  // hidden one has no user and ends.
  QObject::connect(server, &webshell::AutomationServer::detached, &app, [&window] {
    if (!window.isVisible()) QApplication::quit();
  });
  QObject::connect(server, &webshell::AutomationServer::quitRequested, &app,
                   [] { QApplication::quit(); });
  // The window closes the application when the user closes it, hidden or not.
  app.setQuitOnLastWindowClosed(true);
  server->Start();
  StartTrace::Mark("webshell.hello");
  return app.exec();
}
