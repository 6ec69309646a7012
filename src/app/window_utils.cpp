#include "app/window_utils.h"

#include <cmath>
#include <vector>

namespace jorv::app {

void CenterForm(platform::Desktop& desktop, platform::Window& window) {
  // On the primary monitor, wherever it lies on the desktop.
  const std::vector<platform::Rect> monitors = desktop.Monitors();
  const platform::Twips origin_x = monitors.empty() ? 0 : monitors.front().left;
  const platform::Twips origin_y = monitors.empty() ? 0 : monitors.front().top;
  // Widths first, then heights; round half to even, then halve toward zero.
  const float screen_width = desktop.ScreenWidth();
  const float window_width = window.Width();
  const auto dx = static_cast<long>(std::nearbyint(screen_width - window_width));
  const float screen_height = desktop.ScreenHeight();
  const float window_height = window.Height();
  const auto dy = static_cast<long>(std::nearbyint(screen_height - window_height));
  // Whole twips: the halves are taken toward zero.
  const long left = dx / 2;
  const long top = dy / 2;
  window.Move(origin_x + static_cast<float>(left), origin_y + static_cast<float>(top), window_width,
              window_height);
}

void SetTopmost(platform::Desktop& desktop, platform::Window& window, bool on) {
  static_cast<void>(desktop.ShowKeptAbove(window.Handle(), on));
}

platform::Status OnBrowserWindow(platform::Status call) {
  if (!call.ok() && call.error().kind == platform::ErrorKind::kGone)
    return platform::Fail(platform::ErrorKind::kGone, "the browser's window is gone");
  return call;
}

}  // namespace jorv::app
