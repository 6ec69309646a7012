// jorv: the palette on the real desktop. Runs the core on the Qt platform until the
// program ends itself.
#include <signal.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/qt/command_line.h"
#include "platform/qt/diagnostics.h"
#include "platform/qt/display_check.h"
#include "platform/qt/ini_settings.h"
#include "platform/qt/qt_images.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/session_bus.h"
#include "platform/qt/start_trace.h"
#include "platform/qt/x11_platform.h"
#include "startup/program.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
  using jorv::qt::StartTrace;
  StartTrace::Mark("jorv.main");
  const jorv::qt::CommandLine line =
      jorv::qt::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case jorv::qt::CommandLine::Action::kHelp:
      std::fputs(jorv::qt::HelpText(jorv::qt::IniSettings::DefaultPath()).c_str(), stdout);
      return 0;
    case jorv::qt::CommandLine::Action::kVersion:
      std::fputs(jorv::qt::VersionLine().c_str(), stdout);
      return 0;
    case jorv::qt::CommandLine::Action::kUsageError:
      std::fprintf(stderr, "jorv: unknown argument \"%s\"\n%s", line.unknown.c_str(),
                   jorv::qt::UsageLine().c_str());
      return 2;
    case jorv::qt::CommandLine::Action::kRun:
      break;
  }

  // The window calls on the palette's and the browser's windows speak X11: on X (or
  // XWayland) even in a Wayland session, whatever platform the session asks for.
  if (jorv::qt::RunOnX11("jorv")) {
    const jorv::qt::DisplayCheck display = jorv::qt::CheckDisplay();
    if (!display.problem.empty()) {
      std::fprintf(stderr, "%s\n", display.problem.c_str());
      return 1;
    }
    if (!display.window_manager)
      std::fputs(
          "jorv: no window manager is running on this display: the browser cannot be "
          "put full screen\n",
          stderr);
  }
  StartTrace::Mark("jorv.display_checked");
  jorv::qt::QuietUnlessDebugging();

  // A browser that has gone must not take the palette with it.
  signal(SIGPIPE, SIG_IGN);
  // No bus of the toolkit's own outlives the program (nor one of the browser's).
  jorv::qt::KeepFromStartingASessionBus();
  // No organisation: the toolkit's own files go under JORV in the user's folders.
  QCoreApplication::setApplicationName(QStringLiteral("JORV"));
  QApplication app(argc, argv);
  StartTrace::Mark("jorv.qapplication");
  // Hiding to the tray must not end the program; it ends with its exit command.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(jorv::qt::ProgramIcon());

  // The Chromium class reads its own options under the keys the option table gives.
  using jorv::app::Option;
  using jorv::app::OptionId;
  jorv::qt::QtPlatform platform({}, {jorv::app::StoreKeyOf(Option(OptionId::kChromiumProgram)),
                                     jorv::app::StoreKeyOf(Option(OptionId::kChromiumProfile))});
  StartTrace::Mark("jorv.platform");
  int status = 0;
  {
    jorv::startup::Program program(platform.platform());
    // Another instance runs: a quiet end. A lock that cannot be used has been said.
    if (!jorv::startup::Main(program)) return platform.instance().refused() ? 3 : 0;
    StartTrace::Mark("jorv.loaded");
    if (!program.Ended()) status = QApplication::exec();
  }  // the windows go before the services
  jorv::qt::QtPlatform::FlushDeletions();
  return status;
}
