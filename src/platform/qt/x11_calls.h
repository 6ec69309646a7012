// The window calls the program makes on any top-level X window, its own or another
// program's: EWMH client messages to the window manager, mapping, and typed keys through
// XTest. Kept free of Xlib's headers, whose macros clash with the rest of the program.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace jorv::qt {

class XCalls {
 public:
  // A connection of its own to the display (DISPLAY), or null when there is none. The
  // calls here check foreign windows that may vanish at any moment; on a connection of
  // their own such a window's BadWindow is a quiet false, not a toolkit warning.
  static std::unique_ptr<XCalls> Open();
  ~XCalls();
  XCalls(const XCalls&) = delete;
  XCalls& operator=(const XCalls&) = delete;

  // True while the window exists.
  bool Exists(std::uint32_t window);
  bool Viewable(std::uint32_t window);
  void Map(std::uint32_t window);
  void Raise(std::uint32_t window);
  // Sets the window's _NET_WM_USER_TIME (on the window the toolkit keeps it on, where it
  // names one) to the server's time now: the user has just acted on the window.
  void StampUserTime(std::uint32_t window);
  // _NET_WM_STATE: adds or removes one or two states ("_NET_WM_STATE_ABOVE").
  void SetState(std::uint32_t window, bool add, const char* state, const char* second = nullptr);
  bool HasState(std::uint32_t window, const char* state);
  // Removes _NET_WM_STATE from a window that is not mapped: it is mapped next with the
  // states its program asks for alone.
  void ClearStates(std::uint32_t window);
  // _NET_WM_FULLSCREEN_MONITORS: in full-screen mode the window covers the one monitor of
  // that Xinerama index.
  void SetFullScreenMonitor(std::uint32_t window, int monitor);
  // _NET_ACTIVE_WINDOW with source indication 2 (a pager: the user's own request).
  void Activate(std::uint32_t window);
  // The window manager's idea of the active window (0 for none).
  std::uint32_t ActiveWindow();
  // WM_TRANSIENT_FOR (0 removes it).
  void SetTransientFor(std::uint32_t window, std::uint32_t owner);
  std::uint32_t TransientFor(std::uint32_t window);
  // The window group of WM_HINTS: the window itself (alone: it leads a group of its own),
  // or the group of the program's leader window (WM_CLIENT_LEADER), as the toolkit wrote
  // it. Written only when it changes.
  void SetWindowGroupAlone(std::uint32_t window, bool alone);
  // Writes WM_NORMAL_HINTS again as they are: the window manager reads them anew.
  void RewriteSizeHints(std::uint32_t window);
  // Puts a type ("_NET_WM_WINDOW_TYPE_TOOLBAR") at the head of _NET_WM_WINDOW_TYPE, the
  // one the window manager goes by; the others stay behind it.
  void PutWindowTypeFirst(std::uint32_t window, const char* type);
  // The managed windows, bottom first (_NET_CLIENT_LIST_STACKING).
  std::vector<std::uint32_t> Stacking();
  // Presses and releases keys, as "%a" (Alt+A), "^c", "+x", "{ENTER}". Empty on success,
  // else why not.
  std::string TypeKeys(const std::string& keys);
  // The top-level client window under a point of the screen (0 for none).
  std::uint32_t ClientAt(int x, int y);
  // Shows another program's top-level window: maps it, maximises it when asked unless it
  // is in full-screen mode (there it is only shown, and the mode stays), and activates
  // it when asked.
  void Show(std::uint32_t window, bool maximise, bool activate);
  // True when a window manager has announced itself on the root window
  // (_NET_SUPPORTING_WM_CHECK naming a live window).
  bool WindowManagerRunning();
  // The name the running window manager announces ("Openbox", "Mutter", "KWin"), or empty
  // when none runs.
  std::string WindowManagerName();
  // The frame the window manager draws around the window (_NET_FRAME_EXTENTS: left,
  // right, top, bottom), once it has said; nothing before.
  std::optional<std::array<int, 4>> FrameExtents(std::uint32_t window);
  // The frame the window manager will draw around a window not yet mapped, as it goes by
  // the window's type and hints now: asked for with _NET_REQUEST_FRAME_EXTENTS and
  // waited for until it is set, at most wait_ms. Nothing when no window manager that
  // answers such a request runs.
  std::optional<std::array<int, 4>> RequestFrameExtents(std::uint32_t window, int wait_ms);
  // Waits, at most wait_ms, until the window manager has let go of a window the program
  // unmapped: the window is a child of the root again and its WM_STATE is gone or
  // Withdrawn. True once it has (at once where no window manager had taken it on).
  bool AwaitWithdrawn(std::uint32_t window, int wait_ms);
  // Asks the window manager to minimise a mapped window (WM_CHANGE_STATE, Iconic).
  void Iconify(std::uint32_t window);
  // Waits, at most wait_ms, until the window manager has taken a window on as minimised
  // (its WM_STATE is Iconic). True once it has.
  bool AwaitIconic(std::uint32_t window, int wait_ms);
  // Where the window's top-left corner is on the screen.
  std::array<int, 2> Origin(std::uint32_t window);
  // Moves an unmapped window's top-left corner to a point of the screen.
  void MoveTo(std::uint32_t window, int x, int y);
  // Withdraws a mapped window (ICCCM: an unmap and its synthetic UnmapNotify), waits at
  // most wait_ms until the window manager has let go of it, and maps it again: the
  // window manager takes it on anew, as it reads its hints now.
  void MapAnew(std::uint32_t window, int wait_ms);
  // One round trip: every request sent so far has reached the server.
  void Sync();

 private:
  explicit XCalls(void* display) : display_(display) {}
  // The server's time now, read from a property change on a window of this connection.
  unsigned long ServerTime();
  void* display_;            // Display*
  unsigned long clock_ = 0;  // Window: unmapped, for ServerTime
};

}  // namespace jorv::qt
