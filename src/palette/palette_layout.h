// The palette's geometry: the four layout names and the scale of the caption buttons
// and fonts for a button size. The routines themselves are members of PaletteWindow.
#pragma once

#include <cstdint>

namespace jorv::palette {

// Layout names, compared exactly.
inline constexpr const char* kFullWidth = "FullWidth";  // toolbar, location box, status line
inline constexpr const char* kNoStatus = "NoStatus";    // without the status line
inline constexpr const char* kNoBars = "NoBars";        // the toolbar row only
inline constexpr const char* kNarrow = "Narrow";        // the caption bar and the first button

// The scale k of the caption buttons and fonts: 1 below size 2, else ButtonSize x 0.7.
inline double ButtonScale(std::int16_t button_size) {
  return button_size < 2 ? 1.0 : button_size * 0.7;
}

}  // namespace jorv::palette
