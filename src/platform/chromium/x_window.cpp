#include "platform/chromium/x_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace jorv::chromium {

namespace {

// Asks for one item of type CARDINAL; a property that is absent or of another type yields nothing.
std::optional<unsigned long> CardinalProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type,
                                     &format, &count, &after, &data);
  std::optional<unsigned long> value;
  // Xlib hands over format 32 items as an array of longs, even where a long has 64 bits, hence the
  // cast to unsigned long.
  if (got == Success && data && format == 32 && count == 1)
    value = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return value;
}

// A window Chromium shows to the user: not its hidden group leader (1x1, never mapped),
// nor its override-redirect popups, and named by a class.
bool IsBrowserWindow(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  if (attributes.override_redirect || attributes.c_class != InputOutput) return false;
  if (attributes.width <= 1 || attributes.height <= 1) return false;
  XClassHint hint{};
  // Only the presence of a class matters, but Xlib allocates both strings, so they are freed at
  // once.
  if (!XGetClassHint(display, window, &hint)) return false;
  XFree(hint.res_name);
  XFree(hint.res_class);
  return true;
}

// How many windows may stand between the root and a client. A window manager puts each
// client in a frame of its own, the client right inside it (openbox, xfwm4, mutter) or
// inside a wrapper window within the frame (kwin); one more is spared.
constexpr int kWindowsAboveClient = 3;

// Tests all children of a level before going deeper. XQueryTree lists them bottom to top, so of
// several matches on one level the lowest in the stack wins.
std::optional<Window> Search(Display* display, Window parent, Atom pid_atom, pid_t pid, int depth) {
  Window root = 0, parent_of = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &parent_of, &children, &count)) return std::nullopt;
  // The copy lets Xlib's array be freed before the early returns and the recursion.
  std::vector<Window> list(children, children + count);
  if (children) XFree(children);
  for (Window child : list) {
    const auto owner = CardinalProperty(display, child, pid_atom);
    if (owner && *owner == static_cast<unsigned long>(pid) && IsBrowserWindow(display, child))
      return child;
  }
  // Framed clients lie further down.
  if (depth > 0)
    for (Window child : list)
      if (auto found = Search(display, child, pid_atom, pid, depth - 1)) return found;
  return std::nullopt;
}

}  // namespace

std::optional<std::uint32_t> FindBrowserWindow(pid_t pid) {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return std::nullopt;
  const Atom pid_atom = XInternAtom(display.get(), "_NET_WM_PID", False);
  const auto found =
      Search(display.get(), DefaultRootWindow(display.get()), pid_atom, pid, kWindowsAboveClient);
  if (!found) return std::nullopt;
  return static_cast<std::uint32_t>(*found);
}

void PassOverXErrors() {
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

namespace {

// Whether the window manager holds the window in a state (_NET_WM_STATE_...).
bool HasState(std::uint32_t window, const char* name) {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return false;
  const Atom state = XInternAtom(display.get(), "_NET_WM_STATE", False);
  const Atom wanted = XInternAtom(display.get(), name, False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display.get(), window, state, 0, 64, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    found = std::find(atoms, atoms + count, wanted) != atoms + count;
  }
  if (data) XFree(data);
  return found;
}

}  // namespace

bool WindowFullScreen(std::uint32_t window) {
  return HasState(window, "_NET_WM_STATE_FULLSCREEN");
}

bool PointerOnWindow(std::uint32_t window) {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return true;
  Display* d = display.get();
  const Window root = DefaultRootWindow(d);
  Window pointer_root = 0, under = 0;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned int buttons = 0;
  if (!XQueryPointer(d, root, &pointer_root, &under, &root_x, &root_y, &x, &y, &buttons))
    return false;  // on another screen
  // The top-level window that holds ours: its frame, or itself when it has none.
  Window top = window;
  for (int depth = 0; depth <= kWindowsAboveClient; ++depth) {
    Window tree_root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, top, &tree_root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    top = parent;
  }
  return under != 0 && under == top;
}

bool WindowViewable(std::uint32_t window) {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return false;
  XWindowAttributes attributes{};
  // IsViewable also needs every ancestor mapped: a mapped client inside an unmapped frame gives
  // false.
  return XGetWindowAttributes(display.get(), window, &attributes) &&
         attributes.map_state == IsViewable;
}

void WithdrawWindow(std::uint32_t window) {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return;
  XWithdrawWindow(display.get(), window, DefaultScreen(display.get()));
  XSync(display.get(), False);
}

bool WindowWithdrawn(std::uint32_t window) {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return true;
  Display* d = display.get();
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, window, &root, &parent, &children, &count)) return true;  // gone
  if (children) XFree(children);
  XWindowAttributes attributes{};
  if (parent != root || !XGetWindowAttributes(d, window, &attributes) ||
      attributes.map_state != IsUnmapped)
    return false;
  const Atom wm_state = XInternAtom(d, "WM_STATE", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool managed = false;
  if (XGetWindowProperty(d, window, wm_state, 0, 1, False, wm_state, &type, &format, &items, &after,
                         &data) == Success &&
      data && format == 32 && items == 1)
    managed = *reinterpret_cast<const long*>(data) != WithdrawnState;
  if (data) XFree(data);
  return !managed;
}

void CrossPointerInto(std::uint32_t window) {
  if (!PointerOnWindow(window)) return;
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return;
  Display* d = display.get();
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned int buttons = 0;
  if (!XQueryPointer(d, window, &root, &child, &root_x, &root_y, &x, &y, &buttons)) return;
  for (const int type : {LeaveNotify, EnterNotify}) {
    XEvent event{};
    event.xcrossing.type = type;
    event.xcrossing.window = window;
    event.xcrossing.root = root;
    event.xcrossing.subwindow = None;
    event.xcrossing.time = CurrentTime;
    event.xcrossing.x = x;
    event.xcrossing.y = y;
    event.xcrossing.x_root = root_x;
    event.xcrossing.y_root = root_y;
    event.xcrossing.mode = NotifyNormal;
    event.xcrossing.detail = NotifyNonlinear;
    event.xcrossing.same_screen = True;
    event.xcrossing.state = buttons;
    XSendEvent(d, window, False, type == EnterNotify ? EnterWindowMask : LeaveWindowMask, &event);
  }
  XSync(d, False);
}

void MapInState(std::uint32_t window, bool full_screen) {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return;
  Display* d = display.get();
  // A withdrawn window's states are its own to write (the window manager dropped them as
  // it let go): the window manager takes the window on in them, the first frame included.
  std::vector<Atom> states;
  if (full_screen) {
    states.push_back(XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False));
  } else {
    states.push_back(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    states.push_back(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  }
  XChangeProperty(d, window, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states.data()),
                  static_cast<int>(states.size()));
  // A window as tall or as wide as the screen (as one withdrawn full screen is) is taken
  // on maximised that way as well by kwin: it is made smaller first, as a normal window
  // is (the window manager gives it its full-screen or maximised size as it maps it).
  XWindowAttributes attributes{};
  const int screen = DefaultScreen(d);
  const int width = DisplayWidth(d, screen), height = DisplayHeight(d, screen);
  if (XGetWindowAttributes(d, window, &attributes) &&
      (attributes.width >= width || attributes.height >= height * 9 / 10))
    XResizeWindow(d, window, static_cast<unsigned>(width * 3 / 4),
                  static_cast<unsigned>(height * 3 / 4));
  XMapWindow(d, window);
  XSync(d, False);
}

bool WindowManagerSupports(const char* atom) {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return true;
  Display* d = display.get();
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool listed = true;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTED", False), 0, 4096,
                         False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data && format == 32 && count > 0) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    listed = std::find(atoms, atoms + count, XInternAtom(d, atom, False)) != atoms + count;
  }
  if (data) XFree(data);
  return listed;
}

}  // namespace jorv::chromium
