#include "shared/x_view.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace jorv::testing {

namespace {

// The header keeps the connection as void*, so Xlib's types and macros stay out of the tests that
// include it; this turns it back.
Display* D(void* display) {
  return static_cast<Display*>(display);
}

Atom Intern(Display* d, const char* name) {
  // False creates a missing atom, so a name nobody has used yet still gives a valid atom that
  // simply matches nothing.
  return XInternAtom(d, name, False);
}

// Xlib's default handler ends the process on a protocol error. Windows of other programs can
// vanish between two calls, so errors are dropped here and the failing call reports through its
// own result.
int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

// The 32-bit items of a property (atoms, windows), or none.
std::vector<unsigned long> Items(Display* d, Window window, const char* property, Atom type,
                                 long most = 1024) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(d, window, Intern(d, property), 0, most, False, type, &actual, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data) XFree(data);
  return items;
}

// Sends a request about a window to the root window, where the window manager listens; the window
// itself travels in the event. Items of the message beyond l2 stay 0.
void RootMessage(Display* d, Window window, const char* type, long l0, long l1, long l2) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.send_event = True;
  event.xclient.display = d;
  event.xclient.window = window;
  event.xclient.message_type = Intern(d, type);
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  // The substructure masks are what route the event to the window manager, which selects
  // redirection on the root window.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XSync(d, False);
}

// The frame a window manager that publishes no _NET_FRAME_EXTENTS (i3) drew around a
// client: how far the top-level window holding it (the frame, a child of the root)
// reaches past it on each side, left, right, top, bottom; all 0 for no frame.
std::array<int, 4> FrameAroundClient(Display* d, Window window) {
  const Window root = DefaultRootWindow(d);
  Window top = window;
  for (;;) {
    Window tree_root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, top, &tree_root, &parent, &children, &count)) return {};
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    top = parent;
  }
  if (top == window) return {};
  XWindowAttributes client{}, frame{};
  if (!XGetWindowAttributes(d, window, &client) || !XGetWindowAttributes(d, top, &frame)) return {};
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(d, window, top, 0, 0, &x, &y, &child);
  return {x, frame.width - client.width - x, y, frame.height - client.height - y};
}

}  // namespace

std::unique_ptr<XView> XView::Open() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return nullptr;
  Display* d = XOpenDisplay(name);
  if (!d) return nullptr;
  int event = 0, error = 0, major = 0, minor = 0;
  // A running window manager that follows EWMH keeps this property on the root window, so an empty
  // list counts as none running.
  const bool has_wm =
      !Items(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
  if (!has_wm || !XTestQueryExtension(d, &event, &error, &major, &minor)) {
    XCloseDisplay(d);
    return nullptr;
  }
  // The handler is global to the process: it also covers any other Xlib connection the test
  // program holds. It stays set after the view is gone.
  XSetErrorHandler(IgnoreError);
  return std::unique_ptr<XView>(new XView(d));
}

XView::~XView() {
  Display* d = D(display_);
  // Only windows from CreateWindow are destroyed; they must go before the connection closes, since
  // their ids belong to it.
  for (unsigned long window : made_)
    XDestroyWindow(d, window);
  XCloseDisplay(d);
}

std::uint32_t XView::CreateWindow(PixelRect place, bool full_screen, bool kept_above) {
  Display* d = D(display_);
  const Window window =
      XCreateSimpleWindow(d, DefaultRootWindow(d), place.x, place.y,
                          static_cast<unsigned>(place.width), static_cast<unsigned>(place.height),
                          0, BlackPixel(d, DefaultScreen(d)), WhitePixel(d, DefaultScreen(d)));
  XStoreName(d, window, "another program");
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = place.x;
  hints.y = place.y;
  hints.width = place.width;
  hints.height = place.height;
  XSetWMNormalHints(d, window, &hints);
  std::vector<Atom> states;
  if (full_screen) states.push_back(Intern(d, "_NET_WM_STATE_FULLSCREEN"));
  if (kept_above) states.push_back(Intern(d, "_NET_WM_STATE_ABOVE"));
  if (!states.empty())
    XChangeProperty(d, window, Intern(d, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()),
                    static_cast<int>(states.size()));
  XMapWindow(d, window);
  XSync(d, False);
  made_.push_back(window);
  return static_cast<std::uint32_t>(window);
}

std::uint32_t XView::CoverPointer() {
  using namespace std::chrono_literals;
  Display* d = D(display_);
  Window root = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &mask)) return 0;
  const std::uint32_t window = CreateWindow({x - 50, y - 50, 100, 100}, false, true);
  XRaiseWindow(d, window);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    XSync(d, False);
    if (XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &mask)) {
      // The top-level window under the pointer is this one, or the frame around it.
      Window under = child, parent = 0, *children = nullptr;
      unsigned int count = 0;
      bool ours = false;
      for (Window w = window; w && w != root;) {
        if (w == under) ours = true;
        if (!XQueryTree(d, w, &root, &parent, &children, &count)) break;
        if (children) XFree(children);
        w = parent;
      }
      if (ours) return window;
    }
    std::this_thread::sleep_for(20ms);
  }
  return 0;
}

std::uint32_t XView::CreateFramedWindow(int wrappers, long pid) {
  Display* d = D(display_);
  const auto make = [d](Window parent, bool kept_from_window_manager) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = kept_from_window_manager ? True : False;
    const Window window = XCreateWindow(d, parent, 0, 0, 320, 240, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(d, window);
    return window;
  };
  const Window frame = make(DefaultRootWindow(d), true);
  made_.push_back(frame);  // its wrappers and window go with it
  Window parent = frame;
  for (int i = 0; i < wrappers; ++i)
    parent = make(parent, false);
  const Window window = make(parent, false);
  XChangeProperty(d, window, Intern(d, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  char name[] = "framed", window_class[] = "Framed";
  XClassHint hint{name, window_class};
  XSetClassHint(d, window, &hint);
  XSync(d, False);
  return static_cast<std::uint32_t>(window);
}

bool XView::Viewable(std::uint32_t window) const {
  Display* d = D(display_);
  XSync(d, False);
  XWindowAttributes attributes{};
  // IsViewable requires the ancestors to be mapped too, so a window inside a hidden frame does not
  // count. A window that is gone makes the call fail and gives false.
  return XGetWindowAttributes(d, window, &attributes) && attributes.map_state == IsViewable;
}

PixelRect XView::Geometry(std::uint32_t window) const {
  Display* d = D(display_);
  XSync(d, False);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(d, window, &attributes)) return {};
  int x = 0, y = 0;
  Window child = 0;
  // The x and y among the attributes are relative to the parent, which may be the window manager's
  // frame, so the client area's corner is translated to the root window instead.
  XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

std::optional<PixelRect> XView::ViewablePlace(std::uint32_t window) const {
  if (!Viewable(window)) return std::nullopt;
  return Geometry(window);
}

std::optional<bool> XView::ScreenShows(std::uint32_t window, PixelRect patch) const {
  Display* d = D(display_);
  int opcode = 0, event = 0, error = 0;
  if (XQueryExtension(d, "XWAYLAND", &opcode, &event, &error)) return std::nullopt;
  const PixelRect at = Geometry(window);
  XImage* own = XGetImage(d, window, patch.x, patch.y, static_cast<unsigned>(patch.width),
                          static_cast<unsigned>(patch.height), AllPlanes, ZPixmap);
  // The patch is in window coordinates, so the same pixels lie on the root window shifted by the
  // client area's corner: a patch at 5,5 of a window at 100,200 is read at 105,205.
  XImage* shown = XGetImage(d, DefaultRootWindow(d), at.x + patch.x, at.y + patch.y,
                            static_cast<unsigned>(patch.width), static_cast<unsigned>(patch.height),
                            AllPlanes, ZPixmap);
  // Stays empty if either image could not be read, which keeps "cannot tell" apart from "differs".
  std::optional<bool> same;
  if (own && shown) {
    same = true;
    for (int y = 0; y < patch.height; ++y)
      for (int x = 0; x < patch.width; ++x)
        if ((XGetPixel(shown, x, y) & 0xffffff) != (XGetPixel(own, x, y) & 0xffffff)) same = false;
  }
  if (own) XDestroyImage(own);
  if (shown) XDestroyImage(shown);
  return same;
}

PixelRect XView::Screen() const {
  Display* d = D(display_);
  return {0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
}

std::vector<PixelRect> XView::Monitors() {
  // The tool answers from the server's RandR state, apart from the program and Qt.
  std::vector<PixelRect> monitors;
  FILE* pipe = popen("xrandr --listmonitors 2>/dev/null", "r");
  if (!pipe) return monitors;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    // " 0: +*XWAYLAND0 1280/339x800/212+0+0  XWAYLAND0"
    int index = 0, width = 0, mm_w = 0, height = 0, mm_h = 0, x = 0, y = 0;
    char name[128] = {};
    // Needs all eight values, which drops the heading line. The sample above gives the name
    // "+*XWAYLAND0" and the place 0,0 1280x800; the sizes in millimetres are read only to get past
    // them.
    if (std::sscanf(line, " %d: %127s %d/%dx%d/%d+%d+%d", &index, name, &width, &mm_w, &height,
                    &mm_h, &x, &y) != 8)
      continue;
    const PixelRect place{x, y, width, height};
    const bool primary = std::strchr(name, '*') != nullptr;
    // The asterisk marks the primary monitor, which goes to the front; the others keep the order
    // of the tool's list.
    monitors.insert(primary ? monitors.begin() : monitors.end(), place);
  }
  pclose(pipe);
  return monitors;
}

PixelRect XView::WorkArea(PixelRect monitor) const {
  Display* d = D(display_);
  XSync(d, False);
  const Window root = DefaultRootWindow(d);
  const auto current = Items(d, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
  const auto areas = Items(d, root, "_NET_WORKAREA", XA_CARDINAL);
  const std::size_t first = 4 * (current.empty() ? 0 : current.front());
  if (areas.size() < first + 4) return MonitorLessStruts(monitor);
  const auto value = [&](std::size_t i) { return static_cast<int>(areas[first + i]); };
  const int left = std::max(monitor.x, value(0));
  const int top = std::max(monitor.y, value(1));
  const int right = std::min(monitor.x + monitor.width, value(0) + value(2));
  const int bottom = std::min(monitor.y + monitor.height, value(1) + value(3));
  if (right <= left || bottom <= top) return monitor;
  return {left, top, right - left, bottom - top};
}

PixelRect XView::MonitorLessStruts(PixelRect monitor) const {
  // The docks a window manager frames (i3's bar) lie a level or two below the root.
  Display* d = D(display_);
  int left = monitor.x, top = monitor.y, right = monitor.x + monitor.width,
      bottom = monitor.y + monitor.height;
  const int screen_width = DisplayWidth(d, DefaultScreen(d));
  const int screen_height = DisplayHeight(d, DefaultScreen(d));
  const std::function<void(Window, int)> visit = [&](Window w, int depth) {
    const auto strut = Items(d, w, "_NET_WM_STRUT_PARTIAL", XA_CARDINAL);
    if (strut.size() == 12) {
      left = std::max(left, static_cast<int>(strut[0]));
      right = std::min(right, screen_width - static_cast<int>(strut[1]));
      top = std::max(top, static_cast<int>(strut[2]));
      bottom = std::min(bottom, screen_height - static_cast<int>(strut[3]));
    }
    if (depth == 0) return;
    Window tree_root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &tree_root, &parent, &children, &count)) return;
    const std::vector<Window> list(children, children + count);
    if (children) XFree(children);
    for (Window child : list)
      visit(child, depth - 1);
  };
  if (Supports("_NET_WM_STRUT_PARTIAL")) visit(DefaultRootWindow(d), 2);
  if (right <= left || bottom <= top) return monitor;
  return {left, top, right - left, bottom - top};
}

bool XView::Supports(const char* atom) const {
  Display* d = D(display_);
  const auto supported = Items(d, DefaultRootWindow(d), "_NET_SUPPORTED", XA_ATOM, 4096);
  return std::find(supported.begin(), supported.end(), Intern(d, atom)) != supported.end();
}

bool XView::HasState(std::uint32_t window, const char* state) const {
  Display* d = D(display_);
  XSync(d, False);
  const Atom wanted = Intern(d, state);
  for (unsigned long atom : Items(d, window, "_NET_WM_STATE", XA_ATOM))
    if (atom == wanted) return true;
  return false;
}

std::string XView::Name(std::uint32_t window) const {
  XTextProperty text;
  std::string name;
  if (XGetWMName(D(display_), window, &text) && text.value) {
    // Copies by the property's length, as raw bytes in whatever encoding the title was stored.
    name.assign(reinterpret_cast<const char*>(text.value), text.nitems);
    XFree(text.value);
  }
  return name;
}

std::string XView::Title(std::uint32_t window) const {
  Display* d = D(display_);
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, window, Intern(d, "_NET_WM_NAME"), 0, 4096, False,
                         Intern(d, "UTF8_STRING"), &actual, &format, &count, &after,
                         &data) == Success &&
      data && format == 8)
    title.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return title.empty() ? Name(window) : title;
}

std::vector<int> XView::IconSizes(std::uint32_t window) const {
  // Width, height, then width x height ARGB pixels, for each icon in turn.
  const std::vector<unsigned long> items =
      Items(D(display_), window, "_NET_WM_ICON", XA_CARDINAL, 1L << 20);
  std::vector<int> sizes;
  for (std::size_t at = 0; at + 2 <= items.size();) {
    const std::size_t width = items[at], height = items[at + 1];
    const std::size_t end = at + 2 + width * height;
    if (width == 0 || height == 0 || end > items.size()) break;
    if (std::any_of(items.begin() + static_cast<std::ptrdiff_t>(at + 2),
                    items.begin() + static_cast<std::ptrdiff_t>(end),
                    [](unsigned long argb) { return (argb >> 24) != 0; }))
      sizes.push_back(static_cast<int>(width));
    at = end;
  }
  return sizes;
}

std::optional<OnScreen> XView::Settled(std::uint32_t window) const {
  using namespace std::chrono_literals;
  const auto sample = [&]() -> std::optional<OnScreen> {
    const auto client = ViewablePlace(window);
    if (!client) return std::nullopt;
    const bool full_screen = HasState(window, "_NET_WM_STATE_FULLSCREEN");
    bool maximized = HasState(window, "_NET_WM_STATE_MAXIMIZED_VERT") &&
                     HasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ");
    if (!maximized && !full_screen && !Supports("_NET_WM_STATE_MAXIMIZED_VERT")) {
      // No maximised state (i3): the frame fills the work area, as a tiled window does.
      const auto [left, right, top, bottom] = FrameAroundClient(D(display_), window);
      const PixelRect frame{client->x - left, client->y - top, client->width + left + right,
                            client->height + top + bottom};
      maximized = frame == WorkArea(Screen());
    }
    return OnScreen{full_screen, maximized, *client, Screen()};
  };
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
    steady = same(last, next) ? steady + 1 : 0;
    last = next;
  }
  return last;
}

std::vector<std::string> XView::AllowedActions(std::uint32_t window) {
  Display* d = D(display_);
  XSync(d, False);
  std::vector<std::string> names;
  for (unsigned long atom : Items(d, window, "_NET_WM_ALLOWED_ACTIONS", XA_ATOM)) {
    char* name = XGetAtomName(d, atom);
    if (!name) continue;
    names.emplace_back(name);
    XFree(name);
  }
  return names;
}

std::uint32_t XView::ActiveWindow() {
  Display* d = D(display_);
  XSync(d, False);
  const auto items = Items(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  // 0 stands for no active window, also when the window manager has not set the property.
  return items.empty() ? 0 : static_cast<std::uint32_t>(items.front());
}

std::vector<std::uint32_t> XView::Stacking() {
  Display* d = D(display_);
  XSync(d, False);
  std::vector<std::uint32_t> order;
  for (unsigned long window :
       Items(d, DefaultRootWindow(d), "_NET_CLIENT_LIST_STACKING", XA_WINDOW))
    order.push_back(static_cast<std::uint32_t>(window));
  return order;
}

void XView::RequestClose(std::uint32_t window) {
  // What openbox's close box does: _NET_CLOSE_WINDOW from a pager (source 2).
  RootMessage(D(display_), window, "_NET_CLOSE_WINDOW", CurrentTime, 2, 0);
}

int XView::CaptionBar(std::uint32_t window) {
  Display* d = D(display_);
  XSync(d, False);
  return FrameExtents(window)[2];
}

std::array<int, 4> XView::FrameExtents(std::uint32_t window) {
  Display* d = D(display_);
  XSync(d, False);
  const auto extents = Items(d, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (extents.empty() && !Supports("_NET_FRAME_EXTENTS")) return FrameAroundClient(d, window);
  std::array<int, 4> frame{};
  if (extents.size() == 4)
    for (std::size_t i = 0; i < 4; ++i)
      frame[i] = static_cast<int>(extents[i]);
  return frame;
}

void XView::SendDelete(std::uint32_t window) {
  Display* d = D(display_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.send_event = True;
  event.xclient.display = d;
  event.xclient.window = window;
  event.xclient.message_type = Intern(d, "WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(Intern(d, "WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask the event goes to the client that created the window, past the window
  // manager, unlike RequestClose.
  XSendEvent(d, window, False, NoEventMask, &event);
  XSync(d, False);
}

void XView::Drag(int x, int y, int dx, int dy) {
  Display* d = D(display_);
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XSync(d, False);
  usleep(100000);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XSync(d, False);
  usleep(100000);
  // In steps, with pauses: window managers start a move only once the pointer has gone
  // a few pixels with the button down, and follow it as it goes.
  constexpr int kSteps = 20;
  for (int i = 1; i <= kSteps; ++i) {
    usleep(20000);
    // Multiplies before dividing, so the rounding does not add up: with dx 50 the first steps
    // reach 2, 5 and 7, and the twentieth exactly 50.
    XTestFakeMotionEvent(d, -1, x + dx * i / kSteps, y + dy * i / kSteps, CurrentTime);
    XSync(d, False);
  }
  usleep(100000);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
}

std::string XView::WindowType(std::uint32_t window) const {
  Display* d = D(display_);
  const auto types = Items(d, window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
  if (types.empty()) return {};
  char* name = XGetAtomName(d, static_cast<Atom>(types.front()));
  std::string first = name ? name : "";
  if (name) XFree(name);
  return first;
}

bool XView::GrabKey(const std::string& keys) {
  Display* d = D(display_);
  unsigned modifiers = 0;
  std::string key;
  for (const char c : keys) {
    if (c == '^')
      modifiers |= ControlMask;
    else if (c == '%')
      modifiers |= Mod1Mask;
    else if (c == '+')
      modifiers |= ShiftMask;
    else
      key += c;
  }
  const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(key.c_str()));
  if (code == 0) return false;
  XGrabKey(d, code, modifiers, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync);
  XSync(d, False);
  return true;
}

void XView::RequestIconify(std::uint32_t window) {
  RootMessage(D(display_), window, "WM_CHANGE_STATE", IconicState, 0, 0);
}

void XView::Click(int x, int y, unsigned button, int times) {
  Display* d = D(display_);
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XSync(d, False);
  // The presses follow each other without a pause, so times 2 can register as a double click;
  // times 0 only moves the pointer.
  for (int i = 0; i < times; ++i) {
    XTestFakeButtonEvent(d, button, True, CurrentTime);
    XTestFakeButtonEvent(d, button, False, CurrentTime);
    XSync(d, False);
  }
}

void XView::MovePointer(int x, int y) {
  Display* d = D(display_);
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XSync(d, False);
}

void XView::AltKey(const char* key) {
  Display* d = D(display_);
  const auto alt = static_cast<unsigned>(XKeysymToKeycode(d, XK_Alt_L));
  XTestFakeKeyEvent(d, alt, True, CurrentTime);
  // PressKey runs between Alt's press and release. The release must follow, or Alt would stay down
  // on the server for all programs.
  PressKey(key);
  XTestFakeKeyEvent(d, alt, False, CurrentTime);
  XSync(d, False);
}

void XView::Focus(std::uint32_t window) {
  Display* d = D(display_);
  XRaiseWindow(d, window);
  // The server refuses focus for a window that is not viewable, and the error is dropped, so the
  // window has to be shown first.
  XSetInputFocus(d, window, RevertToParent, CurrentTime);
  XSync(d, False);
}

void XView::PressKey(const char* key) {
  Display* d = D(display_);
  // Only the key itself is pressed, without Shift, so the name "A" types a small a.
  const auto code = static_cast<unsigned>(XKeysymToKeycode(d, XStringToKeysym(key)));
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XSync(d, False);
}

}  // namespace jorv::testing
