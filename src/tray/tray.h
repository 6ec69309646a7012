// Minimising the palette (and by option the browser) to one tray icon, and the tray
// icon's callback that brings the palette back.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tray.h"

namespace jorv::tray {

inline constexpr std::uint32_t kTrayIconId = 1;
inline constexpr const char* kTrayTip = "Vantorel";

// The tip field as handed to the shell: the tip, one NUL, then spaces up to 64 characters.
std::string TrayTipField();

}  // namespace jorv::tray
