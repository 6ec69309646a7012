#include "platform/qt/command_line.h"

#ifndef JORV_VERSION
#error "JORV_VERSION is set by the build"
#endif

namespace jorv::qt {

// Expects the arguments without the program's own name, which would count as unknown. An empty
// list leaves the action at kRun.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      line.action = CommandLine::Action::kHelp;
    } else if (argument == "--version") {
      // Keeps help once it is asked for: "--help --version" and "--version --help" both give
      // kHelp.
      if (line.action != CommandLine::Action::kHelp) line.action = CommandLine::Action::kVersion;
    } else {
      // Stops at the first unknown argument and drops any action found before it: "--help -x"
      // gives kUsageError with "-x".
      return {CommandLine::Action::kUsageError, argument};
    }
  }
  return line;
}

std::string UsageLine() {
  return "usage: jorv [--help | --version]\n";
}

std::string HelpText(const std::string& settings_path) {
  return UsageLine() +
         "\n"
         "A small always-on-top palette that starts a browser full screen, without its own\n"
         "toolbars and menus, and steers it: back, forward, stop, home, reload, bookmarks,\n"
         "the address with a short history, the status line, and one tray icon for both.\n"
         "\n"
         "Everything is set in the palette's options dialog (the \"O\" button) and saved at\n"
         "once, in the section [JORV/Options] of\n"
         "  " +
         settings_path +
         "\n"
         "The \"?\" button opens the user guide.\n"
         "\n"
         "  -h, --help     show this text and exit\n"
         "      --version  show the version and exit\n"
         "\n"
         "Environment:\n"
         "  DISPLAY        the X display to run on (jorv needs X11 or XWayland)\n"
         "  JORV_WEBSHELL  the browser program to start instead of the one installed\n"
         "  JORV_DEBUG=1   show the diagnostics of jorv and of the browser on stderr\n";
}

std::string VersionLine() {
  return std::string("jorv ") + JORV_VERSION + "\n";
}

}  // namespace jorv::qt
