// What the window manager holds a window of this process as, read from the X server
// through the toolkit's own connection (so the answer comes after every request the
// toolkit has made so far).
#pragma once

#include <optional>

class QWidget;

namespace webshell {

// Whether the window manager holds the top-level widget full screen
// (_NET_WM_STATE_FULLSCREEN on its native window). Nothing when there is no answer to
// wait for: not on X, no native window yet, or no window manager on the display.
std::optional<bool> WindowManagerFullScreen(const QWidget& window);

}  // namespace webshell
