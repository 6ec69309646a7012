// The window system as the core sees it: building windows, the screen, focus and
// activation, the cursor, the busy pointer, the event loop, and the window calls the
// program makes on its own and on foreign windows (the browser's).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/geometry.h"
#include "platform/result.h"
#include "platform/window.h"

namespace jorv::platform {

class Desktop {
 public:
  virtual ~Desktop() = default;
  Desktop() = default;
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Builds a window, hidden, at the form's place.
  virtual std::unique_ptr<Window> CreateWindow(const WindowForm& form) = 0;

  // The screen in twips, and the twips of one pixel. With several monitors the screen
  // is the primary monitor.
  virtual Twips ScreenWidth() const = 0;
  virtual Twips ScreenHeight() const = 0;
  // Every monitor's place on the desktop, in twips, the primary first. Window places are
  // taken from the desktop's origin, so a monitor left of or above the primary one has
  // negative edges only when the window system puts it there.
  virtual std::vector<Rect> Monitors() const = 0;
  virtual Twips TwipsPerPixelX() const = 0;
  virtual Twips TwipsPerPixelY() const = 0;

  // One program-wide setting, not counted: on shows the hourglass over all of the
  // program's windows, off restores the normal pointer.
  virtual void SetBusyPointer(bool on) = 0;
  virtual bool BusyPointer() const = 0;

  // Lets the pending events of the user-interface thread run once, then returns.
  virtual void DoEvents() = 0;
  // Returns once the given time has passed, running events all the while.
  virtual void WaitProcessingEvents(int milliseconds) = 0;
  // Milliseconds on a monotonic clock.
  virtual std::int64_t NowMs() const = 0;

  // Leaves the event loop; the program ends once the current handler returns.
  virtual void Quit() = 0;

  // --- window calls, on any top-level window, the program's or a foreign one (the
  // browser's). Only ShowMaximized changes the window's place. Each fails with why:
  // kGone when the window does not exist, kNotSupported when this desktop cannot reach
  // a window not the program's, kRefused when the window manager did not do it (a window
  // on the screen that BringToFront could not make active). ---

  // Shows the window without taking the keyboard from whichever window has it, kept
  // above every ordinary window when above is true, back among them when false.
  virtual Status ShowKeptAbove(WindowHandle window, bool above) = 0;
  // To the front of the windows it is stacked with, neither shown nor activated.
  virtual Status RaiseWithoutActivating(WindowHandle window) = 0;
  // Shows the window; whichever window has the keyboard keeps it.
  virtual Status ShowWithoutActivating(WindowHandle window) = 0;
  // Shows the window maximised on its monitor and makes it the active window. A window
  // in full-screen mode is only shown and activated: it stays full screen.
  virtual Status ShowMaximized(WindowHandle window) = 0;
  // To the front, and the active window: keys typed next reach it.
  virtual Status BringToFront(WindowHandle window) = 0;
  // Types keys into the foreground window and returns once they have been processed.
  // "%a" is Alt+A ("%" Alt, "^" Ctrl, "+" Shift before a key).
  virtual Status SendKeys(const std::string& keys) = 0;

  // A key that reaches the program whichever window has the keyboard, while the program
  // runs: on_press runs as an event of the user-interface thread at each press. keys as
  // for SendKeys ("^%j" is Ctrl+Alt+J). A key grabbed stays so until it is grabbed
  // again with no on_press, which lets it go (and answers kGrabbed).
  enum class GlobalKey : std::uint8_t {
    kGrabbed,
    kTakenByAnother,  // another program holds that key: the press goes to it
    kUnavailable,     // this desktop lets no program hold a key for itself
  };
  virtual GlobalKey GrabGlobalKey(const std::string& keys, std::function<void()> on_press) = 0;

  // The program's active window (0 when another program is active).
  virtual WindowHandle GetActiveWindow() const = 0;
  // The cursor in screen pixels.
  virtual Point GetCursorPos() const = 0;
  // The window or control under a point in screen pixels (0 for none).
  virtual WindowHandle WindowFromPoint(Point point) const = 0;
};

}  // namespace jorv::platform
