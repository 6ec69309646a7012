// A browser under test for the automation conformance suite: the automation object,
// plus the means to watch what its members did and to make it fail in the ways a real
// browser can. One harness per browser; the suite is the same for all.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/automation.h"
#include "shared/page_processes.h"
#include "shared/x_view.h"

namespace jorv::testing {

// Three pages of the browser's own: the home page, and the two pages its links lead to.
// first is the page under the home page's first link.
struct Pages {
  std::string home;
  std::string first;
  std::string second;
};

// A place on the screen, in pixels; OnScreen (shared/x_view.h) is how the desktop holds the
// browser's shown window.
using ScreenRect = PixelRect;

class BrowserHarness {
 public:
  virtual ~BrowserHarness() = default;

  virtual platform::AutomationObject& object() = 0;
  virtual Pages pages() const = 0;
  // The status text once a page has finished loading.
  virtual std::string DoneText() const = 0;
  // Why this browser shows no menu bar, toolbar or status bar (its bar members keep
  // their value and change nothing); nothing when it has them.
  virtual const char* LacksBars() const { return nullptr; }

  // Lets the browser work until done() holds or a generous deadline passes; returns
  // done(). A simulated browser that does everything at once just asks.
  virtual bool RunUntil(const std::function<bool()>& done) = 0;
  // What the user sees, whatever the property holds: whether the window, menu bar,
  // toolbar or status bar is shown (a bar of a hidden window: would be, once the window
  // shows), or the window is in full-screen mode (property: "Visible", "MenuBar",
  // "Toolbar", "StatusBar", "FullScreen"). Nothing if it cannot tell.
  virtual std::optional<bool> Shown(std::string_view property) = 0;
  // Shows the browser's window maximised as the program's desktop does, as the palette
  // does after reading hwnd; false if this browser has no desktop to do it on.
  virtual bool ShowMaximized() = 0;
  // The shown window as the desktop holds it, once the window manager has settled;
  // nothing if this browser has no desktop to look at or its window is not shown.
  virtual std::optional<OnScreen> WindowOnScreen() = 0;
  // Whether the window manager holds the shown window full screen at this moment: read
  // once, not waited for. Nothing if there is no desktop or the window is not shown.
  virtual std::optional<bool> HeldFullScreen() = 0;

  // The window manager takes the shown window out of full-screen mode of its own accord
  // (as "wmctrl -b remove,fullscreen" asks it to); false if there is no desktop to ask.
  virtual bool LeaveFullScreenByWindowManager() = 0;

  // Whether the browser loads pages from a web server (the simulated one loads none).
  virtual bool LoadsWebPages() const { return true; }
  // Puts the mouse over the home page's first link; false if this browser cannot.
  virtual bool HoverFirstLink() = 0;
  // Puts the mouse in the screen's top left corner, where no page of the browser's has a
  // link; false if this browser cannot.
  virtual bool PointerToTheCorner() = 0;
  // Shows another program's window under the pointer, above the browser's; false if this
  // browser has no desktop to show it on.
  virtual bool CoverThePointer() = 0;
  // Types Alt+A into the browser's window, as the palette's bookmarks command does, and
  // says whether the favourites menu opened (closing it again). Nothing if this browser
  // has no keyboard.
  virtual std::optional<bool> AltAOpensFavorites() = 0;
  // Ends the browser abruptly, as a crash or a kill would.
  virtual void Kill() = 0;
  // Ends the process that draws the browser's page, as its crash would, the browser
  // itself going on; false if this browser has no such process.
  virtual bool CrashPage() { return false; }
  // Makes the browser stop answering, as a stopped process would; false if it cannot.
  virtual bool Freeze() = 0;
  // Keeps the browser's user-interface thread busy for the time given, starting now;
  // false if this browser has no such thread.
  virtual bool BlockUserInterface(std::chrono::milliseconds how_long) = 0;
};

struct BrowserEntry {
  std::string name;  // shown in every test name: says which browser disagreed
  std::function<std::unique_ptr<BrowserHarness>()> make;
  friend void PrintTo(const BrowserEntry& entry, std::ostream* out) { *out << entry.name; }
};

}  // namespace jorv::testing
