// Window utilities every window uses, and the busy pointer.
#pragma once

#include "platform/desktop.h"
#include "platform/window.h"

namespace jorv::app {

// Centres the window on the screen (the primary monitor); its size stays.
void CenterForm(platform::Desktop& desktop, platform::Window& window);

// Puts the window into the topmost band (on) or out of it, and shows it without
// activating it. Position and size stay.
void SetTopmost(platform::Desktop& desktop, platform::Window& window, bool on);

// A window call made on the browser's window, as the routine that made it reports it: a
// window that is gone is the browser's window gone; any other failure keeps its reason.
platform::Status OnBrowserWindow(platform::Status call);

// The busy pointer for the extent of a scope: on at construction, off at destruction,
// so it goes off on every way out. The pointer is one program-wide setting and not
// counted: an inner scope ending turns it off for everyone.
class BusyPointer {
 public:
  explicit BusyPointer(platform::Desktop& desktop) : desktop_(desktop) {
    desktop_.SetBusyPointer(true);
  }
  ~BusyPointer() { desktop_.SetBusyPointer(false); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  platform::Desktop& desktop_;
};

}  // namespace jorv::app
