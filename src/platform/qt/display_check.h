// Before the toolkit starts: is there an X display to run on, and a window manager on
// it? The toolkit itself would abort without a display; this says what is missing.
#pragma once

#include <string>

namespace jorv::qt {

// Empty when the X display named by DISPLAY can be opened; otherwise one line (without
// a newline) saying what is missing.
std::string DisplayProblem();

// True when a window manager has announced itself on the display's root window
// (_NET_SUPPORTING_WM_CHECK naming a live window). False without a display.
bool WindowManagerRunning();

}  // namespace jorv::qt
