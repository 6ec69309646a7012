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

// Whether the window manager on the display lists the atom in _NET_SUPPORTED: i3 lists
// neither _NET_WM_ACTION_MINIMIZE (it answers a request to minimise by writing the normal
// state back) nor _NET_WM_STATE_MAXIMIZED_VERT. True when there is no display or no
// window manager's list to ask.
bool WindowManagerSupports(const char* atom);

// Whether the window is mapped and viewable (the window manager has shown it).
bool WindowViewable(std::uint32_t window);

// Whether the window manager holds the window full screen (_NET_WM_STATE_FULLSCREEN).
bool WindowFullScreen(std::uint32_t window);

// Whether the pointer is on the window's own part of the screen: over it, and not over
// another top-level window stacked above it there. True when there is no display to ask.
bool PointerOnWindow(std::uint32_t window);

}  // namespace jorv::chromium
