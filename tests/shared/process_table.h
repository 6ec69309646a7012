// The process table as /proc holds it now: each process's parent and state, for the
// tests that look for what a program left running or started below it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace jorv::testing {

struct ProcessEntry {
  pid_t parent = 0;
  std::string state;  // "R", "S", "Z", ... as /proc/<pid>/stat gives it
};

inline std::map<pid_t, ProcessEntry> ProcessTable() {
  std::map<pid_t, ProcessEntry> table;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string fields;
    if (!std::getline(stat, fields)) continue;
    const auto paren = fields.rfind(')');  // the command's name may hold anything
    if (paren == std::string::npos) continue;
    std::istringstream rest(fields.substr(paren + 2));
    ProcessEntry process;
    rest >> process.state >> process.parent;
    table[static_cast<pid_t>(std::stol(name))] = process;
  }
  return table;
}

}  // namespace jorv::testing
