// The splash window shown while the palette loads.
#pragma once

#include <memory>

#include "app/session.h"
#include "platform/window.h"

namespace jorv::app {

class SplashWindow {
 public:
  // Builds the window (hidden) and sizes and centres it on the panel.
  explicit SplashWindow(Session& session);
  void Show();  // an ordinary show, painted at once
  platform::Window& window() { return *window_; }

 private:
  [[maybe_unused]] Session& session_;
  std::unique_ptr<platform::Window> window_;
  // The window's one control, found once when the window is built.
  platform::Label& label1_;
};

}  // namespace jorv::app
