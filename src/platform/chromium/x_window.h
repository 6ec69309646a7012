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

// Whether the window manager on the display lists the atom in _NET_SUPPORTED: i3 lists
// neither _NET_WM_ACTION_MINIMIZE (it answers a request to minimise by writing the normal
// state back) nor _NET_WM_STATE_MAXIMIZED_VERT. True when there is no display or no
// window manager's list to ask.
bool WindowManagerSupports(const char* atom);

// Whether the window is mapped and viewable (the window manager has shown it).
bool WindowViewable(std::uint32_t window);

// Withdraws the window as its own program would (ICCCM 4.1.4): unmapped, and the window
// manager told, which lets go of it. A withdrawn window is nowhere the user looks: not on
// the screen, not in a task bar or a window switcher, not in a compositor's previews (a
// minimised one stays in those).
void WithdrawWindow(std::uint32_t window);

// Whether the window manager has let go of the window: unmapped, a child of the root, its
// WM_STATE gone or Withdrawn. True for a window that is gone.
bool WindowWithdrawn(std::uint32_t window);

// When the pointer is on the window's own part of the screen (PointerOnWindow), tells the
// window's program that it has come in: a LeaveNotify, then an EnterNotify where it is.
void CrossPointerInto(std::uint32_t window);

// Maps a withdrawn window in the state it is to have from its first frame: full screen,
// else maximised (_NET_WM_STATE, which the window manager reads as it takes the window on).
void MapInState(std::uint32_t window, bool full_screen);

// For a program whose own X calls are these alone (a benchmark's watcher): an X error,
// such as one about a window that went away while the tree was walked, is passed over
// instead of ending the program (Xlib's default), as the palette's X calls pass it over.
void PassOverXErrors();

// Whether the window manager holds the window full screen (_NET_WM_STATE_FULLSCREEN).
bool WindowFullScreen(std::uint32_t window);

// Whether the pointer is on the window's own part of the screen: over it, and not over
// another top-level window stacked above it there. True when there is no display to ask.
bool PointerOnWindow(std::uint32_t window);

}  // namespace jorv::chromium
