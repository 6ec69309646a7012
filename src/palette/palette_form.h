// The palette's form: the window, its controls at their design places, the toolbar with
// its buttons, the three image lists and the popup menu, as a table the platform builds.
#pragma once

#include <string>

#include "platform/form.h"

namespace jorv::palette {

// The toolbar arrangement is kept by the toolbar under these three strings.
inline constexpr const char* kToolbarSaveKey1 = "1";
inline constexpr const char* kToolbarSaveKey2 = "JORVToolBar";
inline constexpr const char* kToolbarSaveKey3 = "Settings";

// Name of the image list for a button size (1 small, 2 medium, 3 large).
std::string ImageListName(int button_size);

platform::WindowForm PaletteForm();

}  // namespace jorv::palette
