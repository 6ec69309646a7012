// What jorv makes of its command line. The program takes no arguments of its own beyond
// --help and --version; anything else is a usage error.
#pragma once

#include <string>
#include <vector>

namespace jorv::qt {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::string unknown;  // the first argument not understood, for kUsageError
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The one-line usage, the --help text and the --version line, each ending in a newline.
std::string UsageLine();
// settings_path: where this user's settings file is (IniSettings::DefaultPath).
std::string HelpText(const std::string& settings_path);
std::string VersionLine();

}  // namespace jorv::qt
