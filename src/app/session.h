// What every room of the program shares: the platform it runs on, the one shared record,
// the splash window while start-up runs, and the end of the run. Each room owns its own
// windows; this holds none of theirs.
#pragma once

#include <memory>

#include "app/app_state.h"
#include "platform/platform.h"

namespace jorv::app {

class SplashWindow;

class Session {
 public:
  explicit Session(platform::Platform& platform);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  platform::Platform& platform;
  platform::Desktop& desktop;
  AppState state;

  // The splash window, from start-up until the palette has loaded.
  std::unique_ptr<SplashWindow> frmSplash;  // NOLINT(readability-identifier-naming)

  // Ends the program: leaves the event loop. The windows are destroyed by the owner of
  // the session after the current handler has returned, never from inside a handler.
  void End();
  // True once End() has run.
  bool Ended() const { return ended_; }

 private:
  bool ended_ = false;
};

}  // namespace jorv::app
