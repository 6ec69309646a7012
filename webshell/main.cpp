// webshell: a browser window for reading, steered by JORV over a private channel when
// started with --automation-fd=N, a plain browser otherwise.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QLoggingCategory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "automation_server.h"
#include "browser_window.h"
#include "platform/qt/session_bus.h"
#include "platform/qt/start_trace.h"
#include "platform/qt/x11_platform.h"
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
  // Nothing of the user's browsing is kept between runs: only favourites and home page.
  auto* profile = new QWebEngineProfile(&app);
  profile->settings()->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
  StartTrace::Mark("webshell.profile");
  webshell::BrowserWindow window(data, new webshell::ShellPage(profile));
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
