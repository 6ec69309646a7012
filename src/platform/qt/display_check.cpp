#include "platform/qt/display_check.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace jorv::qt {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Errors here come from a check window that has gone; the result says so.
int IgnoreError(Display*, XErrorEvent*) {
  return 0;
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
  Display* d = XOpenDisplay(nullptr);
  if (!d) return "jorv: cannot open the X display \"" + display + "\"";
  XCloseDisplay(d);
  return {};
}

bool WindowManagerRunning() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  auto* previous = XSetErrorHandler(IgnoreError);
  bool running = false;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                         &items, &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && items == 1 && data) {
    const Window wm = *reinterpret_cast<Window*>(data);
    XWindowAttributes attributes;
    running = XGetWindowAttributes(d, wm, &attributes) != 0;
  }
  if (data) XFree(data);
  XSync(d, False);
  XSetErrorHandler(previous);
  XCloseDisplay(d);
  return running;
}

}  // namespace jorv::qt
