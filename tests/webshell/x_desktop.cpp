/*
 * Talks to the X server over a connection of its own, so tests can check a browser window from
 * outside the browser's process. Open hands out an object only when the display has a window
 * manager and XTest, and the destructor closes the connection. Queries read geometry, properties
 * and names from the server, while the input methods send requests and then sync, so the server
 * has processed them on return. Settled builds on the queries, sampling them until the answer
 * stops changing.
 */
#include "x_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace jorv::testing {

using namespace std::chrono_literals;

namespace {
Display* D(void* display) {
  return static_cast<Display*>(display);
}
}  // namespace

std::unique_ptr<XDesktop> XDesktop::Open() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return nullptr;
  Display* display = XOpenDisplay(name);
  if (!display) return nullptr;
  int event = 0, error = 0, major = 0, minor = 0;
  // With True the atom is only looked up, not created: None means no client has ever named it, and
  // the property read below is skipped.
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const bool has_wm =
      check != None &&
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &items, &after, &data) == Success &&
      items == 1;
  if (data) XFree(data);
  // XTest is required here because MovePointer and AltKey depend on it.
  if (!has_wm || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
    XCloseDisplay(display);
    return nullptr;
  }
  return std::unique_ptr<XDesktop>(new XDesktop(display));
}

XDesktop::~XDesktop() {
  XCloseDisplay(D(display_));
}

ScreenRect XDesktop::Screen() const {
  Display* d = D(display_);
  return {0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
}

std::optional<ScreenRect> XDesktop::Viewable(std::uint32_t window) const {
  Display* d = D(display_);
  XWindowAttributes attributes;
  XSync(d, False);
  if (!XGetWindowAttributes(d, window, &attributes) || attributes.map_state != IsViewable)
    return std::nullopt;
  int x = 0, y = 0;
  Window child = 0;
  // The attributes' x and y are relative to the parent, which may be the window manager's frame.
  // Translating the client's origin gives root coordinates: a client at (4, 24) in a borderless
  // frame at (100, 100) yields (104, 124).
  XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  return ScreenRect{x, y, attributes.width, attributes.height};
}

bool XDesktop::HasNetWmState(std::uint32_t window, const char* state) const {
  Display* d = D(display_);
  const Atom property = XInternAtom(d, "_NET_WM_STATE", False);
  const Atom wanted = XInternAtom(d, state, False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d, window, property, 0, 64, False, XA_ATOM, &type, &format, &items, &after,
                         &data) == Success &&
      data) {
    // Xlib returns 32-bit format items as longs, the size of Atom, whatever the width of a long.
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < items; ++i)
      found = found || atoms[i] == wanted;
    XFree(data);
  }
  return found;
}

std::string XDesktop::Name(std::uint32_t window) const {
  XTextProperty text;
  std::string name;
  if (XGetWMName(D(display_), window, &text) && text.value) {
    name.assign(reinterpret_cast<const char*>(text.value), text.nitems);
    XFree(text.value);
  }
  return name;
}

void XDesktop::MovePointer(int x, int y) {
  Display* d = D(display_);
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XSync(d, False);
}

void XDesktop::AltKey(const char* key) {
  Display* d = D(display_);
  const auto alt = static_cast<unsigned>(XKeysymToKeycode(d, XK_Alt_L));
  const auto code = static_cast<unsigned>(XKeysymToKeycode(d, XStringToKeysym(key)));
  // Alt goes down first and up last, so the key's press and release both carry the modifier.
  XTestFakeKeyEvent(d, alt, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XTestFakeKeyEvent(d, alt, False, CurrentTime);
  XSync(d, False);
}

void XDesktop::Focus(std::uint32_t window) {
  Display* d = D(display_);
  XRaiseWindow(d, window);
  // The window must be viewable by now, or the server answers with a BadMatch error.
  XSetInputFocus(d, window, RevertToParent, CurrentTime);
  XSync(d, False);
}

std::optional<OnScreen> XDesktop::Settled(std::uint32_t window) const {
  const auto sample = [&]() -> std::optional<OnScreen> {
    const auto client = Viewable(window);
    if (!client) return std::nullopt;
    return OnScreen{HasNetWmState(window, "_NET_WM_STATE_FULLSCREEN"),
                    HasNetWmState(window, "_NET_WM_STATE_MAXIMIZED_VERT") &&
                        HasNetWmState(window, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                    *client, Screen()};
  };
  // Two missing samples don't count as the same, so a window that stays hidden is polled until the
  // deadline.
  const auto same = [](const std::optional<OnScreen>& a, const std::optional<OnScreen>& b) {
    return a && b && a->full_screen == b->full_screen && a->maximized == b->maximized &&
           a->client == b->client;
  };
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  std::optional<OnScreen> last = sample();
  int steady = 0;
  while (steady < 5 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(60ms);
    auto next = sample();
    // Five matches in a row, about 300 ms, end the wait; any difference restarts the count. At the
    // deadline the latest sample is returned as it stands.
    steady = same(last, next) ? steady + 1 : 0;
    last = next;
  }
  return last;
}

}  // namespace jorv::testing
