#include "platform/qt/x11_calls.h"

// Before Xlib's headers, whose macros (Status, None) clash with the boundary's names.
#include "platform/desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace jorv::qt {

namespace {

Display* D(void* display) {
  return static_cast<Display*>(display);
}

// Errors on this connection come from windows that went away between two calls; the
// calls report them through their results.
int IgnoreError(Display*, XErrorEvent*) {
  // Xlib's default handler would print the error and end the process. Returning lets the failed
  // request come back to its caller as a zero or non-Success result.
  return 0;
}

// False has the server create an atom it does not know yet, so a name nobody has used gives a
// valid atom that matches nothing, not None.
Atom Intern(Display* d, const char* name) {
  return XInternAtom(d, name, False);
}

// The event names the window it is about but is sent to the root with the substructure masks,
// which is how EWMH has a window manager receive requests. The fifth data long stays 0 from the
// initialiser.
void SendRootMessage(Display* d, Window window, const char* type, long l0, long l1, long l2,
                     long l3) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.serial = 0;
  event.xclient.send_event = True;
  event.xclient.display = d;
  event.xclient.window = window;
  event.xclient.message_type = Intern(d, type);
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
}

bool HasWmState(Display* d, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // A length of 0 fetches no contents, only the type, and the type is None exactly when the
  // property is absent. The state's value does not matter here, so a minimised window counts too.
  const bool found =
      XGetWindowProperty(d, window, Intern(d, "WM_STATE"), 0, 0, False, AnyPropertyType, &type,
                         &format, &items, &after, &data) == Success &&
      type != None;
  if (data) XFree(data);
  return found;
}

// The client window inside a window manager's frame: the first window, breadth first,
// that carries WM_STATE.
Window FindClient(Display* d, Window frame) {
  // Without a reparenting window manager the child of the root is itself the client, so the start
  // window is tested first.
  if (HasWmState(d, frame)) return frame;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, frame, &root, &parent, &children, &count)) return 0;
  // Copied so that Xlib's list is freed before the recursion and no return below has to release
  // it.
  std::vector<Window> list(children, children + count);
  if (children) XFree(children);
  // All direct children are tested before any is descended into, so a client right inside the
  // frame wins over a window nested deeper in a sibling.
  for (Window child : list)
    if (HasWmState(d, child)) return child;
  for (Window child : list)
    if (Window found = FindClient(d, child)) return found;
  return 0;
}

// One key press with the modifiers held around it. A key still NoSymbol after parsing marks a name
// that could not be resolved.
struct KeyStroke {
  KeySym key = NoSymbol;
  bool shift = false, ctrl = false, alt = false;
};

// The names listed here match in any letter case. Others go to XStringToKeysym as they were
// written, and that lookup is case-sensitive: "F5" is found, "f5" gives NoSymbol.
KeySym BraceKey(const std::string& name) {
  std::string upper;
  for (char c : name)
    upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "ENTER") return XK_Return;
  if (upper == "TAB") return XK_Tab;
  if (upper == "ESC" || upper == "ESCAPE") return XK_Escape;
  if (upper == "BACKSPACE" || upper == "BS") return XK_BackSpace;
  if (upper == "DOWN") return XK_Down;
  if (upper == "UP") return XK_Up;
  if (upper == "LEFT") return XK_Left;
  if (upper == "RIGHT") return XK_Right;
  return XStringToKeysym(name.c_str());
}

// The window that a window's property of type WINDOW names, or 0.
Window NamedWindow(Display* d, Window window, const char* property) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = 0;
  if (XGetWindowProperty(d, window, Intern(d, property), 0, 1, False, XA_WINDOW, &type, &format,
                         &items, &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && items == 1 && data)
    named = *reinterpret_cast<Window*>(data);
  if (data) XFree(data);
  return named;
}

// The window the window manager names on the root window as its own, or 0.
Window SupportingWindow(Display* d) {
  return NamedWindow(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK");
}

}  // namespace

std::unique_ptr<XCalls> XCalls::Open() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return nullptr;
  Display* display = XOpenDisplay(name);
  if (!display) return nullptr;
  XSetErrorHandler(IgnoreError);
  return std::unique_ptr<XCalls>(new XCalls(display));
}

XCalls::~XCalls() {
  XCloseDisplay(D(display_));
}

void XCalls::Sync() {
  // False leaves events already queued on the connection in place.
  XSync(D(display_), False);
}

bool XCalls::Exists(std::uint32_t window) {
  if (window == 0) return false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(D(display_), window, &attributes) != 0;
}

// IsViewable needs every ancestor mapped as well, so a mapped client inside an unmapped frame
// gives false.
bool XCalls::Viewable(std::uint32_t window) {
  XWindowAttributes attributes;
  return window != 0 && XGetWindowAttributes(D(display_), window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

void XCalls::Map(std::uint32_t window) {
  XMapWindow(D(display_), window);
  Sync();
}

bool XCalls::WindowManagerRunning() {
  Display* d = D(display_);
  const Window wm = SupportingWindow(d);
  // The property can outlive a window manager that crashed, so the window it names must still
  // exist.
  return wm != 0 && Exists(static_cast<std::uint32_t>(wm));
}

std::string XCalls::WindowManagerName() {
  if (!WindowManagerRunning()) return {};
  Display* d = D(display_);
  const Window wm = SupportingWindow(d);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  // Read anew after the check above, as the manager may have gone in between. The length counts
  // units of four bytes, so at most 1024 bytes of the name are taken.
  if (wm != 0 &&
      XGetWindowProperty(d, wm, Intern(d, "_NET_WM_NAME"), 0, 256, False, Intern(d, "UTF8_STRING"),
                         &type, &format, &items, &after, &data) == Success &&
      format == 8 && data)
    name.assign(reinterpret_cast<const char*>(data), items);
  if (data) XFree(data);
  return name;
}

std::optional<std::array<int, 4>> XCalls::FrameExtents(std::uint32_t window) {
  Display* d = D(display_);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<std::array<int, 4>> extents;
  if (XGetWindowProperty(d, window, Intern(d, "_NET_FRAME_EXTENTS"), 0, 4, False, XA_CARDINAL,
                         &type, &format, &items, &after, &data) == Success &&
      data && format == 32 && items == 4) {
    // Each item fills a whole long, eight bytes on 64-bit Linux, so the four values cannot be
    // copied as an array of int.
    const auto* values = reinterpret_cast<const long*>(data);
    extents = std::array<int, 4>{};
    for (std::size_t i = 0; i < 4; ++i)
      (*extents)[i] = static_cast<int>(values[i]);
  }
  if (data) XFree(data);
  return extents;
}

std::optional<std::array<int, 4>> XCalls::RequestFrameExtents(std::uint32_t window, int wait_ms) {
  Display* d = D(display_);
  if (!WindowManagerRunning()) return std::nullopt;
  // Only a window manager that lists the request answers it.
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool answers = false;
  const Atom request = Intern(d, "_NET_REQUEST_FRAME_EXTENTS");
  if (XGetWindowProperty(d, DefaultRootWindow(d), Intern(d, "_NET_SUPPORTED"), 0, 4096, False,
                         XA_ATOM, &type, &format, &items, &after, &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    answers = std::find(atoms, atoms + items, request) != atoms + items;
  }
  if (data) XFree(data);
  if (!answers) return std::nullopt;
  // What an earlier answer (or the last time the window was framed) left is no answer.
  XDeleteProperty(d, window, Intern(d, "_NET_FRAME_EXTENTS"));
  SendRootMessage(d, window, "_NET_REQUEST_FRAME_EXTENTS", 0, 0, 0, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    Sync();
    // Read before the deadline is looked at, so a wait_ms of 0 still gets one try.
    if (auto extents = FrameExtents(window)) return extents;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void XCalls::Iconify(std::uint32_t window) {
  SendRootMessage(D(display_), window, "WM_CHANGE_STATE", IconicState, 0, 0, 0);
  Sync();
}

bool XCalls::AwaitIconic(std::uint32_t window, int wait_ms) {
  Display* d = D(display_);
  const Atom wm_state = Intern(d, "WM_STATE");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(d, window, wm_state, 0, 1, False, wm_state, &type, &format, &items,
                           &after, &data) == Success &&
        data && format == 32 && items == 1)
      iconic = *reinterpret_cast<const long*>(data) == IconicState;
    if (data) XFree(data);
    if (iconic) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool XCalls::AwaitWithdrawn(std::uint32_t window, int wait_ms) {
  Display* d = D(display_);
  // Both signs are needed: the window must be back under the root and its WM_STATE cleared, since
  // a manager may do the two at different moments.
  auto withdrawn = [&] {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, window, &root, &parent, &children, &count)) return true;  // gone
    if (children) XFree(children);
    if (parent != root) return false;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom wm_state = Intern(d, "WM_STATE");
    // Stays false when the property is absent. Any state but Withdrawn counts as managed,
    // IconicState included, so a minimised window keeps the wait going.
    bool managed = false;
    if (XGetWindowProperty(d, window, wm_state, 0, 1, False, wm_state, &type, &format, &items,
                           &after, &data) == Success &&
        data && format == 32 && items == 1)
      managed = *reinterpret_cast<const long*>(data) != WithdrawnState;
    if (data) XFree(data);
    return !managed;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    // No Sync is needed in this loop, because XQueryTree is itself a round trip and flushes what
    // was sent before.
    if (withdrawn()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::array<int, 2> XCalls::Origin(std::uint32_t window) {
  Display* d = D(display_);
  int x = 0, y = 0;
  Window child = 0;
  // Translates the window's own point 0, 0, so under a frame this is the corner of the client
  // area, not that of the frame.
  XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  return {x, y};
}

void XCalls::MoveTo(std::uint32_t window, int x, int y) {
  XMoveWindow(D(display_), window, x, y);
  Sync();
}

void XCalls::MapAnew(std::uint32_t window, int wait_ms) {
  Display* d = D(display_);
  XWithdrawWindow(d, window, DefaultScreen(d));
  Sync();
  AwaitWithdrawn(window, wait_ms);
  XMapWindow(d, window);
  Sync();
}

void XCalls::Raise(std::uint32_t window) {
  XRaiseWindow(D(display_), window);
  Sync();
}

unsigned long XCalls::ServerTime() {
  Display* d = D(display_);
  if (clock_ == 0) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    clock_ = XCreateWindow(d, DefaultRootWindow(d), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                           CWEventMask, &attributes);
  }
  // Appending nothing changes nothing but still sends the notification, with its time.
  XChangeProperty(d, clock_, Intern(d, "_JORV_SERVER_TIME"), XA_CARDINAL, 32, PropModeAppend,
                  nullptr, 0);
  XEvent event{};
  XWindowEvent(d, clock_, PropertyChangeMask, &event);
  return event.xproperty.time;
}

void XCalls::StampUserTime(std::uint32_t window) {
  Display* d = D(display_);
  const unsigned long now = ServerTime();
  Window target = NamedWindow(d, window, "_NET_WM_USER_TIME_WINDOW");
  if (target == 0) target = window;
  XChangeProperty(d, target, Intern(d, "_NET_WM_USER_TIME"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&now), 1);
  Sync();
}

void XCalls::SetState(std::uint32_t window, bool add, const char* state, const char* second) {
  Display* d = D(display_);
  const auto first = static_cast<long>(Intern(d, state));
  const long other = second ? static_cast<long>(Intern(d, second)) : 0;
  // Action 1 adds and 0 removes; the last value is the source indication, 2 as in Activate. Two
  // states in one message change together, which Show uses to maximise in both directions at once.
  SendRootMessage(d, window, "_NET_WM_STATE", add ? 1 : 0, first, other, 2);
  Sync();
}

void XCalls::SetFullScreenMonitor(std::uint32_t window, int monitor) {
  // The four values stand for the top, bottom, left and right edges; the same index in each keeps
  // the window on one monitor.
  SendRootMessage(D(display_), window, "_NET_WM_FULLSCREEN_MONITORS", monitor, monitor, monitor,
                  monitor);
  Sync();
}

// Reads the property as it stands now. Right after SetState it may still hold the old states,
// until the window manager has handled the message.
bool XCalls::HasState(std::uint32_t window, const char* state) {
  Display* d = D(display_);
  const Atom wanted = Intern(d, state);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d, window, Intern(d, "_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type,
                         &format, &items, &after, &data) == Success &&
      data) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < items; ++i)
      found = found || atoms[i] == wanted;
  }
  if (data) XFree(data);
  return found;
}

void XCalls::Show(std::uint32_t window, bool maximise, bool activate) {
  // Mapped before the messages below, since EWMH has a client change the state by message only
  // while the window is mapped.
  Map(window);
  // A full-screen window stays so: maximising it would at best change nothing, and a
  // window manager that honours both leaves a maximised window behind the full screen.
  if (maximise && !HasState(window, "_NET_WM_STATE_FULLSCREEN"))
    SetState(window, true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
  if (activate) Activate(window);
}

void XCalls::Activate(std::uint32_t window) {
  SendRootMessage(D(display_), window, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0, 0);
  Sync();
}

std::uint32_t XCalls::ActiveWindow() {
  Display* d = D(display_);
  return static_cast<std::uint32_t>(NamedWindow(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW"));
}

void XCalls::SetWindowGroupAlone(std::uint32_t window, bool alone) {
  Display* d = D(display_);
  Window group = window;
  if (!alone) {
    group = NamedWindow(d, window, "WM_CLIENT_LEADER");
    if (group == 0) return;
  }
  // A window without hints yet gets hints that name the group alone.
  XWMHints* hints = XGetWMHints(d, window);
  XWMHints fresh{};
  XWMHints* use = hints ? hints : &fresh;
  if (!hints || !(use->flags & WindowGroupHint) || use->window_group != group) {
    use->flags |= WindowGroupHint;
    use->window_group = group;
    XSetWMHints(d, window, use);
  }
  if (hints) XFree(hints);
  Sync();
}

void XCalls::SetTransientFor(std::uint32_t window, std::uint32_t owner) {
  Display* d = D(display_);
  // The property is removed, not set to 0, because a hint that is present but names no window can
  // still mark the window as transient.
  if (owner == 0)
    XDeleteProperty(d, window, XA_WM_TRANSIENT_FOR);
  else
    XSetTransientForHint(d, window, owner);
  Sync();
}

void XCalls::ClearStates(std::uint32_t window) {
  Display* d = D(display_);
  XDeleteProperty(d, window, Intern(d, "_NET_WM_STATE"));
  Sync();
}

void XCalls::RewriteSizeHints(std::uint32_t window) {
  Display* d = D(display_);
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  long supplied = 0;
  if (XGetWMNormalHints(d, window, hints, &supplied)) {
    // Even identical contents raise a PropertyNotify, and that is what makes the window manager
    // read the hints again. A window without the hints gets none.
    XSetWMNormalHints(d, window, hints);
    Sync();
  }
  XFree(hints);
}

void XCalls::PutWindowTypeFirst(std::uint32_t window, const char* type) {
  Display* d = D(display_);
  const Atom property = Intern(d, "_NET_WM_WINDOW_TYPE");
  const Atom wanted = Intern(d, type);
  // The wanted type goes first and is skipped when the old list is appended, so it appears once.
  // With TOOLBAR wanted, UTILITY, NORMAL becomes TOOLBAR, UTILITY, NORMAL, and a second call
  // leaves that unchanged. The elements are longs because XChangeProperty takes format 32 data so.
  std::vector<unsigned long> types{wanted};
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, window, property, 0, 64, False, XA_ATOM, &actual, &format, &count,
                         &after, &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i)
      if (atoms[i] != wanted) types.push_back(atoms[i]);
  }
  if (data) XFree(data);
  XChangeProperty(d, window, property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(types.data()),
                  static_cast<int>(types.size()));
  Sync();
}

std::uint32_t XCalls::TransientFor(std::uint32_t window) {
  Window owner = 0;
  if (!XGetTransientForHint(D(display_), window, &owner)) return 0;
  return static_cast<std::uint32_t>(owner);
}

std::vector<std::uint32_t> XCalls::Stacking() {
  Display* d = D(display_);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<std::uint32_t> windows;
  // At most 1024 windows are read, counted from the bottom of the stack.
  if (XGetWindowProperty(d, DefaultRootWindow(d), Intern(d, "_NET_CLIENT_LIST_STACKING"), 0, 1024,
                         False, XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
      data) {
    const auto* list = reinterpret_cast<const Window*>(data);
    for (unsigned long i = 0; i < items; ++i)
      windows.push_back(static_cast<std::uint32_t>(list[i]));
  }
  if (data) XFree(data);
  return windows;
}

std::string XCalls::TypeKeys(const std::string& keys) {
  Display* d = D(display_);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor)) return "no XTest on this display";
  // The whole text is parsed before any key is sent, so an unclosed brace or an unknown name types
  // nothing.
  std::vector<KeyStroke> strokes;
  KeyStroke next;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const char c = keys[i];
    if (c == '%') {
      // Modifiers gather on the next stroke until a key completes it: "%^a" is one stroke with Alt
      // and Ctrl held. The reset after each push keeps them off the following key.
      next.alt = true;
      continue;
    }
    if (c == '^') {
      next.ctrl = true;
      continue;
    }
    if (c == '+') {
      next.shift = true;
      continue;
    }
    if (c == '{') {
      const std::size_t end = keys.find('}', i + 1);
      if (end == std::string::npos) return "unclosed { in keys";
      next.key = BraceKey(keys.substr(i + 1, end - i - 1));
      i = end;
    } else {
      const unsigned char u = static_cast<unsigned char>(c);
      // A capital becomes Shift and the lower-case key, so "A" and "+a" give the same stroke. For
      // ASCII letters and digits the keysym equals the character code.
      if (std::isupper(u)) next.shift = true;
      next.key = static_cast<KeySym>(std::tolower(u));
    }
    if (next.key == NoSymbol) return "unknown key in \"" + keys + "\"";
    strokes.push_back(next);
    next = KeyStroke{};
  }
  // XTest works with key codes, the physical keys, so each keysym is looked up in the current
  // keyboard mapping.
  const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
  const KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L);
  const KeyCode alt = XKeysymToKeycode(d, XK_Alt_L);
  for (const KeyStroke& stroke : strokes) {
    const KeyCode code = XKeysymToKeycode(d, stroke.key);
    if (code == 0) return "no key on the keyboard for \"" + keys + "\"";
    // Modifiers go down before the key and come up after it in reverse order, so none stays held.
    // "%a" sends Alt down, A down, A up, Alt up.
    if (stroke.alt) XTestFakeKeyEvent(d, alt, True, CurrentTime);
    if (stroke.ctrl) XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
    if (stroke.shift) XTestFakeKeyEvent(d, shift, True, CurrentTime);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    if (stroke.shift) XTestFakeKeyEvent(d, shift, False, CurrentTime);
    if (stroke.ctrl) XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
    if (stroke.alt) XTestFakeKeyEvent(d, alt, False, CurrentTime);
  }
  Sync();
  return {};
}

std::uint32_t XCalls::ClientAt(int x, int y) {
  Display* d = D(display_);
  const Window root = DefaultRootWindow(d);
  int tx = 0, ty = 0;
  Window child = 0;
  // Translating from the root to itself leaves the point as it is; the call serves to get the
  // root's child under it, usually a frame. No child means the bare root.
  if (!XTranslateCoordinates(d, root, root, x, y, &tx, &ty, &child) || child == 0) return 0;
  const Window client = FindClient(d, child);
  // A window that bypasses the manager, such as a menu, has no WM_STATE, so the root's child
  // itself is returned.
  return static_cast<std::uint32_t>(client ? client : child);
}

}  // namespace jorv::qt
