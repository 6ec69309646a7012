// The test's own view of the X desktop the browser runs on: where a window is, what
// the window manager made of it, and real pointer and key input through XTest.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "browser_harness.h"

namespace jorv::testing {

class XDesktop {
 public:
  // Nothing when there is no display or no window manager on it.
  static std::unique_ptr<XDesktop> Open();
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  ScreenRect Screen() const;
  // The window's place on the screen while it is mapped and viewable.
  std::optional<ScreenRect> Viewable(std::uint32_t window) const;
  bool HasNetWmState(std::uint32_t window, const char* state) const;
  std::string Name(std::uint32_t window) const;
  // The shown window as the window manager holds it once its state has held for a
  // while (it answers in its own time); nothing if the window is not shown.
  std::optional<OnScreen> Settled(std::uint32_t window) const;

  void MovePointer(int x, int y);
  // Presses and releases key (a keysym name such as "a") with Alt held.
  void AltKey(const char* key);
  void Focus(std::uint32_t window);

 private:
  explicit XDesktop(void* display) : display_(display) {}
  void* display_;  // Display*, kept out of the header
};

}  // namespace jorv::testing
