// Units shared by the core and the platform: twips for geometry, handles, fonts and colours.
#pragma once

#include <cstdint>
#include <string>

namespace jorv::platform {

// Window geometry is in twips (1/1440 inch) as single-precision numbers. Only the
// platform converts to pixels.
using Twips = float;

// A top-level or child window handle, 32 bits wide as the automation contract passes it.
// 0 is "no window".
using WindowHandle = std::uint32_t;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct Rect {
  Twips left = 0;
  Twips top = 0;
  Twips width = 0;
  Twips height = 0;
};

struct Font {
  std::string name = "Arial";
  float size = 8.25f;  // points
  bool bold = false;
  bool italic = false;
};

// A colour as 0x00BBGGRR.
using Colour = std::uint32_t;
constexpr Colour kDefaultColour = 0xFFFFFFFFu;  // "leave the control's own colour"
constexpr Colour kButtonFace = 0xFFFFFFFEu;     // the system button-face colour

}  // namespace jorv::platform
