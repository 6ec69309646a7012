// A key that reaches the program whichever window has the keyboard: a passive grab of the
// key on the root window, on a connection of its own to the X server, so that its presses
// come in here and nowhere else. Kept free of Xlib's headers, like XCalls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace jorv::qt {

class XGlobalKey {
 public:
  enum class Outcome : std::uint8_t { kGrabbed, kTakenByAnother, kUnavailable };

  // A connection of its own to the display (DISPLAY), or null when there is none.
  static std::unique_ptr<XGlobalKey> Open();
  ~XGlobalKey();
  XGlobalKey(const XGlobalKey&) = delete;
  XGlobalKey& operator=(const XGlobalKey&) = delete;

  // Grabs keys written as for SendKeys ("^%j": Ctrl+Alt+J), with Caps Lock and Num Lock
  // on or off. Another program's grab of the same key is kTakenByAnother (then nothing
  // is held); a key the keyboard has no key for, kUnavailable. One key at a time: a new
  // grab lets the last one go.
  Outcome Grab(const std::string& keys);
  void Release();
  // The connection's file descriptor, readable when events have come.
  int Fd() const;
  // Reads what has come: the number of times the key was pressed and let go since the
  // last call (a key held down counts once, when it is let go: the keyboard is the
  // program's until then, and the window to have it next can take it).
  int TakePresses();

 private:
  explicit XGlobalKey(void* display) : display_(display) {}
  void* display_;  // Display*
  unsigned keycode_ = 0;
  unsigned modifiers_ = 0;
  bool down_ = false;
};

}  // namespace jorv::qt
