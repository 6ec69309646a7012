// The processes that draw a browser's pages, for the tests that end one as its crash would.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "shared/process_table.h"

namespace jorv::testing {

// Kills the page processes (Chromium's renderers, but for its extensions') that the
// process browser started, itself or through its children; false if there is none.
inline bool KillPageProcesses(pid_t browser) {
  std::map<pid_t, pid_t> parents;
  for (const auto& [pid, process] : ProcessTable())
    parents[pid] = process.parent;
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
