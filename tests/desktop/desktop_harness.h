// A desktop under test for the desktop conformance suite: the Desktop and Tray the core
// uses, plus the test's own view of the window system (what is shown, active, topmost,
// full screen; what the window manager offers on a frame), another program's windows,
// and the user's mouse. One harness per desktop; the suite is the same for all.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/toolbar.h"
#include "platform/tray.h"

namespace jorv::testing {

// The boxes the window manager draws on a window's frame (and the actions it offers
// through them).
struct FrameBoxes {
  bool minimise = false;
  bool maximise = false;
  bool close = false;
  bool resize = false;  // the border's resize handles
  // The window manager offers maximise on every window the user can resize.
  bool maximise_with_resize = false;
};

struct FramePixels {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// A monitor's place on the desktop in pixels, as the window system reports it.
struct MonitorPixels {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const MonitorPixels&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const MonitorPixels& m) {
    return out << m.width << "x" << m.height << "+" << m.x << "+" << m.y;
  }
};

class DesktopHarness {
 public:
  virtual ~DesktopHarness() = default;

  virtual platform::Desktop& desktop() = 0;
  virtual platform::Tray& tray() = 0;

  // Lets the desktop work until done() holds or a generous deadline passes; returns
  // done(). A desktop that does everything at once just asks.
  virtual bool RunUntil(const std::function<bool()>& done) = 0;
  // Lets the window system finish what it was asked to do before a check that nothing
  // (more) happened.
  virtual void Settle() = 0;

  // Another program's top-level window, shown (and activated) at a place in pixels, or
  // full screen.
  virtual platform::WindowHandle AddForeignWindow(platform::Rect pixels, bool full_screen) = 0;

  // The window system's own view of a top-level window.
  virtual bool Shown(platform::WindowHandle window) = 0;
  virtual bool Topmost(platform::WindowHandle window) = 0;
  virtual bool Maximised(platform::WindowHandle window) = 0;
  virtual bool FullScreen(platform::WindowHandle window) = 0;
  // The window of any program that has the activation (0 for none).
  virtual platform::WindowHandle ActiveWindow() = 0;
  // True when window a is stacked above window b.
  virtual bool Above(platform::WindowHandle a, platform::WindowHandle b) = 0;
  // The frame's boxes, or nothing when this desktop draws no frames to ask about.
  virtual std::optional<FrameBoxes> Boxes(platform::WindowHandle window) = 0;

  // The frame the window manager drew around one of the program's shown windows, in
  // pixels (all 0 for none).
  virtual FramePixels FrameAround(platform::WindowHandle window) = 0;

  // The height in pixels of the caption bar the window manager draws over a window (0 for
  // none), or nothing when this desktop draws no frames to ask about.
  virtual std::optional<int> CaptionBar(platform::WindowHandle window) = 0;

  // Toolbars keep their arrangements in a fresh, empty store from now on (the settings
  // file, on a real desktop).
  virtual void FreshToolbarStore() = 0;

  // The monitors as the window system reports them, the primary first.
  virtual std::vector<MonitorPixels> Monitors() = 0;

  // The centre of a window or control on the screen, in pixels.
  virtual platform::Point CentreOf(platform::WindowHandle handle) = 0;

  // The user, with the mouse: a press and release of a button, a double click (left).
  virtual void Click(platform::Control& control, int button) = 0;
  virtual void DoubleClick(platform::Control& control) = 0;
  // The user opens the combo box's list and picks its entry at index (from 0).
  virtual void PickFromList(platform::ComboBox& combo, int index) = 0;
  // A left click on a toolbar's button, numbered from 1.
  virtual void ClickButton(platform::Toolbar& toolbar, int index) = 0;
  // The user presses Enter on the keyboard while the window is the active one.
  virtual void PressEnter(platform::Window& window) = 0;
  // The user drags a window by its caption bar by dx, dy pixels. Empty when done, else
  // why the test's mouse cannot do that on this desktop.
  virtual std::string DragByCaption(platform::WindowHandle window, int dx, int dy) = 0;
  // The user closes or minimises the window through the window manager (its close
  // box, its minimise box or the keyboard).
  virtual void CloseByUser(platform::WindowHandle window) = 0;
  virtual void MinimiseByUser(platform::WindowHandle window) = 0;

  // Whether a task bar (and a window switcher) lists the window: an ordinary window the
  // window manager manages that does not ask to be left out.
  virtual bool InTaskBar(platform::WindowHandle window) = 0;
  // The user picks the window in the task bar, as its button there asks for it.
  virtual void PickInTaskBar(platform::WindowHandle window) = 0;
  // The user presses keys (as SendKeys writes them), whichever window has the keyboard.
  virtual void PressKeys(const std::string& keys) = 0;
  // Another program holds the key for itself, until the harness goes.
  virtual void HoldKeyElsewhere(const std::string& keys) = 0;

  // Whether the desktop has a tray to show icons in.
  virtual bool HasTray() = 0;
  // The user clicks the program's tray icon in the tray, as the click says: a press of the
  // left button, of the right one (kMenu), or a double click, whose first press comes as
  // a press. Empty when done; else why it cannot be done here (no icon of the program's
  // in the tray, or a tray that has no such click).
  virtual std::string ClickTrayIcon(platform::TrayClick click) = 0;
};

struct DesktopEntry {
  std::string name;  // shown in every test name: says which desktop disagreed
  // Null when this desktop cannot run here (no display).
  std::function<std::unique_ptr<DesktopHarness>()> make;
  friend void PrintTo(const DesktopEntry& entry, std::ostream* out) { *out << entry.name; }
};

DesktopEntry SimDesktopEntry();
DesktopEntry QtDesktopEntry();

}  // namespace jorv::testing
