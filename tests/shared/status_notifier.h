// The StatusNotifierItem this process put on the session bus, as the session's watcher
// lists it: "service/path" (KDE's and Xfce's watchers) or "service@/path" (GNOME's
// AppIndicator extension). Each question goes to the watcher or the bus daemon, never to
// this process, whose events do not run meanwhile; the caller waits around it.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <regex>
#include <string>

namespace jorv::testing {

struct StatusNotifierItem {
  std::string service;  // a unique or well-known bus name
  std::string path;     // the item's object path
};

inline std::string BusReply(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

inline std::optional<StatusNotifierItem> OwnStatusNotifierItem() {
  static const std::regex an_item(R"(([:\w.-]+)@?(/[\w/]+))");
  const std::string listed = BusReply(
      "dbus-send --session --print-reply=literal --dest=org.kde.StatusNotifierWatcher "
      "/StatusNotifierWatcher org.freedesktop.DBus.Properties.Get "
      "string:org.kde.StatusNotifierWatcher string:RegisteredStatusNotifierItems");
  const std::string own = "uint32 " + std::to_string(getpid());
  for (std::sregex_iterator it(listed.begin(), listed.end(), an_item), end; it != end; ++it) {
    const std::string pid = BusReply(
        "dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus "
        "/org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID string:" +
        (*it)[1].str());
    if (pid.find(own) != std::string::npos &&
        pid.find_first_not_of(" \n", pid.find(own) + own.size()) == std::string::npos)
      return StatusNotifierItem{(*it)[1].str(), (*it)[2].str()};
  }
  return std::nullopt;
}

}  // namespace jorv::testing
