#include "platform/chromium/x_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace jorv::chromium {

namespace {

std::optional<unsigned long> CardinalProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type,
                                     &format, &count, &after, &data);
  std::optional<unsigned long> value;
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
  if (!XGetClassHint(display, window, &hint)) return false;
  XFree(hint.res_name);
  XFree(hint.res_class);
  return true;
}

// How many windows may stand between the root and a client. A window manager puts each
// client in a frame of its own, the client right inside it (openbox, xfwm4, mutter) or
// inside a wrapper window within the frame (kwin); one more is spared.
constexpr int kWindowsAboveClient = 3;

std::optional<Window> Search(Display* display, Window parent, Atom pid_atom, pid_t pid, int depth) {
  Window root = 0, parent_of = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &parent_of, &children, &count)) return std::nullopt;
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

bool WindowFullScreen(std::uint32_t window) {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return false;
  const Atom state = XInternAtom(display.get(), "_NET_WM_STATE", False);
  const Atom full_screen = XInternAtom(display.get(), "_NET_WM_STATE_FULLSCREEN", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display.get(), window, state, 0, 64, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    found = std::find(atoms, atoms + count, full_screen) != atoms + count;
  }
  if (data) XFree(data);
  return found;
}

void SetLeftOutOfTaskBar(std::uint32_t window, bool left_out) {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return;
  Display* d = display.get();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = left_out ? 1 : 0;  // add, remove
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False));
  event.xclient.data.l[2] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_SKIP_PAGER", False));
  event.xclient.data.l[3] = 2;  // asked for on the user's behalf
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XFlush(d);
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
  return XGetWindowAttributes(display.get(), window, &attributes) &&
         attributes.map_state == IsViewable;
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
