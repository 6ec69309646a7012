/*
 * Looks at the environment first and connects second, so that a missing DISPLAY and one that
 * cannot be opened get different messages.
 */
#include "platform/qt/display_check.h"

#include <cstdlib>

#include "platform/qt/x11_calls.h"

namespace jorv::qt {

namespace {

// Makes an unset variable and an empty one the same, which also avoids building a string from
// null.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

DisplayCheck CheckDisplay() {
  const std::string display = Env("DISPLAY");
  if (display.empty()) {
    if (!Env("WAYLAND_DISPLAY").empty())
      return {
          "jorv: this Wayland session offers no X display (DISPLAY is not set); jorv needs "
          "X11 or XWayland"};
    return {
        "jorv: no X display: DISPLAY is not set (run jorv on an X desktop, or use "
        "scripts/run.sh, which offers a private virtual desktop)"};
  }
  const auto x = XCalls::Open();
  if (!x) return {"jorv: cannot open the X display \"" + display + "\""};
  return {{}, x->WindowManagerRunning()};
}

}  // namespace jorv::qt
