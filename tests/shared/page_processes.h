// The processes that draw a browser's pages, for the tests that end one as its crash would.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace jorv::testing {

// Kills the page processes (Chromium's renderers, but for its extensions') that the
// process browser started, itself or through its children; false if there is none.
inline bool KillPageProcesses(pid_t browser) {
  std::map<pid_t, pid_t> parents;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string fields;
    if (!std::getline(stat, fields) || fields.rfind(')') == std::string::npos) continue;
    std::istringstream rest(fields.substr(fields.rfind(')') + 2));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    parents[static_cast<pid_t>(std::atoi(entry.path().filename().c_str()))] = parent;
  }
  const auto descends = [&](pid_t pid) {
    for (int depth = 0; pid > 1 && depth < 64; ++depth, pid = parents[pid])
      if (parents[pid] == browser) return true;
    return false;
  };
  bool killed = false;
  for (const auto& [pid, parent] : parents) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    const std::string command((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    if (command.find("--type=renderer") == std::string::npos ||
        command.find("--extension-process") != std::string::npos || !descends(pid))
      continue;
    killed = kill(pid, SIGKILL) == 0 || killed;
  }
  return killed;
}

}  // namespace jorv::testing
