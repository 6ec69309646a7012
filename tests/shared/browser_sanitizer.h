// The sanitizer options of a browser a test starts. In the sanitizer build webshell is
// sanitized too, but the browser engine it links is not ours: its leaks, and a sized
// delete of the wrong size inside it, are let be. Where the run sends the sanitizers'
// reports to files (log_path), the browser's go there too: its own stderr is often
// nowhere (a browser the palette starts is quiet), and a report lost there would show
// only as a browser that never answered.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

namespace jorv::testing {

inline std::string BrowserSanitizerOptions() {
  std::string options = "detect_leaks=0:new_delete_type_mismatch=0";
  const char* inherited = std::getenv("ASAN_OPTIONS");
  if (!inherited) return options;
  std::string_view rest(inherited);
  while (!rest.empty()) {
    const auto end = rest.find(':');
    const std::string_view option = rest.substr(0, end);
    if (option.starts_with("log_path=")) options += ":" + std::string(option);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return options;
}

}  // namespace jorv::testing
