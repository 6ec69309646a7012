#include "platform/qt/display_check.h"

#include <cstdlib>

#include "platform/qt/x11_calls.h"

namespace jorv::qt {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string DisplayProblem() {
  const std::string display = Env("DISPLAY");
  if (display.empty()) {
    if (!Env("WAYLAND_DISPLAY").empty())
      return "jorv: this Wayland session offers no X display (DISPLAY is not set); jorv needs "
             "X11 or XWayland";
    return "jorv: no X display: DISPLAY is not set (run jorv on an X desktop, or use "
           "scripts/run.sh, which offers a private virtual desktop)";
  }
  if (!XCalls::Open()) return "jorv: cannot open the X display \"" + display + "\"";
  return {};
}

bool WindowManagerRunning() {
  const auto x = XCalls::Open();
  return x && x->WindowManagerRunning();
}

}  // namespace jorv::qt
