/*
 * Ends the run by setting the flag first, then quitting the event loop.
 */
#include "app/session.h"

#include "app/splash_window.h"

namespace jorv::app {

Session::Session(platform::Platform& p) : platform(p), desktop(p.desktop) {}

// Defined here, where SplashWindow is complete, because destroying the unique_ptr needs the full
// type.
Session::~Session() = default;

void Session::End() {
  ended_ = true;
  desktop.Quit();
}

}  // namespace jorv::app
