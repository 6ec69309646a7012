// Before the toolkit starts: is there an X display to run on, and a window manager on
// it? The toolkit itself would abort without a display; this says what is missing.
#pragma once

#include <string>

namespace jorv::qt {

struct DisplayCheck {
  // Empty when the X display named by DISPLAY can be opened; otherwise one line
  // (without a newline) saying what is missing.
  std::string problem;
  // A window manager has announced itself on the display's root window
  // (_NET_SUPPORTING_WM_CHECK naming a live window). False without a display.
  bool window_manager = false;
};

// Both answers over one connection to the display, opened and closed here.
DisplayCheck CheckDisplay();

}  // namespace jorv::qt
