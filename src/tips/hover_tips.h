// The hover tips of the palette: which control gets which tip, and how long a tip stays.
#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry.h"

namespace jorv::palette {
class PaletteWindow;
}

namespace jorv::tips {

// Time a tip stays on the screen once shown.
inline constexpr int kTipShownMs = 1500;
// Timer2's interval while a tick is handled, and at rest.
inline constexpr int kBusyIntervalMs = 5;
inline constexpr int kRestIntervalMs = 1000;

// The tip of the palette control whose window is `window`, or the empty text when the
// window is none of the listed controls. The cmdMax tip follows FullScreenState.
std::string TipTextFor(palette::PaletteWindow& palette, std::int16_t full_screen_state,
                       platform::WindowHandle window);

}  // namespace jorv::tips
