// A browser under test for the automation conformance suite: the automation object,
// plus the means to watch what its members did and to make it fail in the ways a real
// browser can. One harness per browser; the suite is the same for all.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/automation.h"

namespace jorv::testing {

// Three pages of the browser's own: the home page, and the two pages its links lead to.
// first is the page under the home page's first link.
struct Pages {
  std::string home;
  std::string first;
  std::string second;
};

class BrowserHarness {
 public:
  virtual ~BrowserHarness() = default;

  virtual platform::AutomationObject& object() = 0;
  virtual Pages pages() const = 0;
  // The status text once a page has finished loading.
  virtual std::string DoneText() const = 0;

  // Lets the browser work until done() holds or a generous deadline passes; returns
  // done(). A simulated browser that does everything at once just asks.
  virtual bool RunUntil(const std::function<bool()>& done) = 0;
  // Whether the window, menu bar, toolbar or status bar is shown, or the window full
  // screen, as the browser itself shows it (property: "Visible", "MenuBar", "Toolbar",
  // "StatusBar", "FullScreen"). Nothing if it cannot tell.
  virtual std::optional<bool> Shown(std::string_view property) = 0;

  // Puts the mouse over the home page's first link; false if this browser cannot.
  virtual bool HoverFirstLink() = 0;
  // Types Alt+A into the browser's window, as the palette's bookmarks command does, and
  // says whether the favourites menu opened (closing it again). Nothing if this browser
  // has no keyboard.
  virtual std::optional<bool> AltAOpensFavorites() = 0;
  // Ends the browser abruptly, as a crash or a kill would.
  virtual void Kill() = 0;
  // Makes the browser stop answering, as a stopped process would; false if it cannot.
  virtual bool Freeze() = 0;
};

struct BrowserEntry {
  std::string name;  // shown in every test name: says which browser disagreed
  std::function<std::unique_ptr<BrowserHarness>()> make;
  friend void PrintTo(const BrowserEntry& entry, std::ostream* out) { *out << entry.name; }
};

}  // namespace jorv::testing
