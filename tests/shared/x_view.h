// The tests' own connection to the X desktop, apart from the program's and the browser's:
// another program's windows (this connection is another client to the server and the
// window manager), what the window manager made of any window, and the user's mouse and
// keys through XTest. Shared by the desktop suite, the browsers' suite and the journeys.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace jorv::testing {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// How the window manager holds a shown window: its states, the client area's place and the
// screen's.
struct OnScreen {
  bool full_screen = false;
  bool maximized = false;
  PixelRect client;
  PixelRect screen;
};

class XView {
 public:
  // Nothing when there is no display, no window manager or no XTest.
  static std::unique_ptr<XView> Open();
  ~XView();
  XView(const XView&) = delete;
  XView& operator=(const XView&) = delete;

  // A plain top-level window of this client, mapped; full_screen asks the window manager
  // for full-screen mode from the start, kept_above to keep it above others.
  std::uint32_t CreateWindow(PixelRect place, bool full_screen, bool kept_above = false);
  // Such a window, 100 pixels square, around the pointer and kept above the others (as
  // the palette is), once the window manager shows it there; 0 if it does not within 5 s.
  std::uint32_t CoverPointer();

  // A window inside a frame of this client's own, as a window manager frames a client,
  // with as many wrapper windows between them as asked: the frame is kept from the window
  // manager (override-redirect), the window carries the pid (_NET_WM_PID) and a class, and
  // all are mapped. Returns the window.
  std::uint32_t CreateFramedWindow(int wrappers, long pid);
  bool Viewable(std::uint32_t window) const;
  // Where the window's client area is on the screen.
  PixelRect Geometry(std::uint32_t window) const;
  // The same while the window is mapped and viewable; nothing otherwise.
  std::optional<PixelRect> ViewablePlace(std::uint32_t window) const;
  PixelRect Screen() const;
  // Whether the screen shows the window's own pixels over a patch of it (in window
  // coordinates): a compositing window manager draws a window mapped or moved a moment
  // ago only with its next frame, and until then the screen can show something else
  // there. Nothing where the screen cannot be read back (under XWayland the root window
  // reads black) or the patch is not inside the window.
  std::optional<bool> ScreenShows(std::uint32_t window, PixelRect patch) const;
  // The RandR monitors as xrandr lists them, the primary first (empty without xrandr).
  std::vector<PixelRect> Monitors();
  // The part of the monitor the window manager leaves to windows (what a maximised window
  // fills): the monitor within _NET_WORKAREA of the current desktop; where the window
  // manager names none, the monitor less the struts of the docks (i3's bar).
  PixelRect WorkArea(PixelRect monitor) const;
  // Whether the window manager lists the atom in _NET_SUPPORTED.
  bool Supports(const char* atom) const;
  bool HasState(std::uint32_t window, const char* state) const;
  // The window's title (WM_NAME).
  std::string Name(std::uint32_t window) const;
  // The title the window manager shows (_NET_WM_NAME, in UTF-8), else WM_NAME.
  std::string Title(std::uint32_t window) const;
  // The widths of the window's icons (_NET_WM_ICON) that show something, each one
  // with a pixel that is not transparent; empty when it has none.
  std::vector<int> IconSizes(std::uint32_t window) const;
  // The shown window as the window manager holds it once its state has held for a
  // while (it answers in its own time); nothing if the window is not shown.
  std::optional<OnScreen> Settled(std::uint32_t window) const;
  // The atoms of _NET_WM_ALLOWED_ACTIONS, by name.
  std::vector<std::string> AllowedActions(std::uint32_t window);
  std::uint32_t ActiveWindow();
  // The managed windows, bottom first.
  std::vector<std::uint32_t> Stacking();

  // The height of the caption bar the window manager drew over the window: the top of
  // its frame (0 for no frame).
  int CaptionBar(std::uint32_t window);
  // _NET_FRAME_EXTENTS: left, right, top, bottom (all 0 for no frame); where the window
  // manager publishes none (i3), the frame window's reach past the client.
  std::array<int, 4> FrameExtents(std::uint32_t window);

  // What the close box and the minimise box ask of the window manager.
  void RequestClose(std::uint32_t window);
  // What every window manager sends a window for its close box or Alt+F4:
  // WM_DELETE_WINDOW.
  void SendDelete(std::uint32_t window);
  // The left button pressed at a point, the pointer moved by dx, dy in steps, released.
  void Drag(int x, int y, int dx, int dy);
  void RequestIconify(std::uint32_t window);
  // The type the window manager goes by: the first of _NET_WM_WINDOW_TYPE (empty for none).
  std::string WindowType(std::uint32_t window) const;
  // Grabs keys (as SendKeys writes them: "^%j") on the root window for this connection,
  // as another program holding them would. False when the server refused.
  bool GrabKey(const std::string& keys);

  // Mouse buttons 1 (left), 2 (middle), 3 (right) at a point of the screen.
  void Click(int x, int y, unsigned button, int times);
  void MovePointer(int x, int y);
  // Presses and releases a key, by its keysym name ("Return"), into the focused window;
  // AltKey with Alt held.
  void PressKey(const char* key);
  void AltKey(const char* key);
  // Raises the window and gives it the keyboard, as a click on it would.
  void Focus(std::uint32_t window);

 private:
  explicit XView(void* display) : display_(display) {}
  PixelRect MonitorLessStruts(PixelRect monitor) const;
  void* display_;  // Display*
  std::vector<unsigned long> made_;
};

}  // namespace jorv::testing
