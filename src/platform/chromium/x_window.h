// The X side of a Chromium window: which top-level window a process shows.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace jorv::chromium {

// The client window (the one the window manager frames) that the process pid shows as
// its browser window, on the X display the environment names; nothing if there is no
// display or no such window yet.
std::optional<std::uint32_t> FindBrowserWindow(pid_t pid);

// Asks the window manager to leave the window out of the task bar and the pager, or to
// list it again.
void SetLeftOutOfTaskBar(std::uint32_t window, bool left_out);

// Whether the window manager on the display can minimise a window (see
// jorv::qt::HasIconicState); true when there is no display to ask.
bool WindowManagerMinimises();
// Whether it has a maximised state (see jorv::qt::HasMaximisedState); true when there is
// no display to ask.
bool WindowManagerMaximises();

// Whether the window is mapped and viewable (the window manager has shown it).
bool WindowViewable(std::uint32_t window);

// Whether the window manager holds the window full screen (_NET_WM_STATE_FULLSCREEN).
bool WindowFullScreen(std::uint32_t window);

// Whether the pointer is on the window's own part of the screen: over it, and not over
// another top-level window stacked above it there. True when there is no display to ask.
bool PointerOnWindow(std::uint32_t window);

}  // namespace jorv::chromium
