// Every pixel metric of the simulated desktop, in one place. Each value says what the
// Qt 6 / X11 backend (openbox decorations, Fusion style, 96 dpi) is expected to give, so
// the real backend can confirm or correct it; a behaviour test that depends on a value
// here depends on it through these names only.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/form.h"
#include "platform/geometry.h"

namespace jorv::sim::metrics {

// --- screen ------------------------------------------------------------------------

// A 1280 x 1024 screen at 96 dpi: 1440 twips per inch / 96 = 15 twips per pixel.
inline constexpr int kScreenWidthPixels = 1280;
inline constexpr int kScreenHeightPixels = 1024;
inline constexpr int kTwipsPerPixel = 15;

// --- window frames -----------------------------------------------------------------

// What the window manager puts around a window's client area, in pixels, as
// _NET_FRAME_EXTENTS gives it: left, top (border and title bar together), right, bottom.
struct Frame {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Measured under openbox 3.6 (Debian 12, its default theme) around Qt 6.4 windows:
// Qt::Tool and Qt::Dialog windows of fixed size get a 1 px border and a 19 px title bar
// (top 20); a resizable Qt::Window gets a 4 px resize handle at the bottom as well
// (bottom 5). openbox draws tool windows with the same title bar as any other.
inline constexpr Frame kToolWindowFrame{1, 20, 1, 1};
inline constexpr Frame kFixedDialogFrame{1, 20, 1, 1};
inline constexpr Frame kSizableFrame{1, 20, 1, 5};
// No caption, a fixed single line: Qt::FramelessWindowHint with the backend's own 1 px
// box line.
inline constexpr Frame kFixedSingleFrame{1, 1, 1, 1};
// Qt::FramelessWindowHint: nothing (measured 0 on every side).
inline constexpr Frame kBorderlessFrame{0, 0, 0, 0};

constexpr Frame FrameOf(platform::WindowKind kind) {
  switch (kind) {
    case platform::WindowKind::kToolWindow:
      return kToolWindowFrame;
    case platform::WindowKind::kFixedDialog:
      return kFixedDialogFrame;
    case platform::WindowKind::kSizable:
      return kSizableFrame;
    case platform::WindowKind::kFixedSingle:
      return kFixedSingleFrame;
    case platform::WindowKind::kBorderless:
      return kBorderlessFrame;
  }
  return kBorderlessFrame;
}

// --- text --------------------------------------------------------------------------

// Measured with Qt 6.4 at 96 dpi, where "Arial" resolves to Nimbus Sans (URW):
//
//   points  pixel size  QFontMetrics ascent+descent=height  "Setup options" regular/bold
//   8.25    11          12 + 4 = 16                         67 / 73 (QLabel 68 / 74)
//   9       12          13 + 4 = 17                         73 / 80
//   11.2    15          17 + 5 = 22                         92 / 100
//   16.8    22          24 + 7 = 31                         134 / 147
//
// The model: pixel size P = points * dpi / 72 rounded (dpi = 1440 / twips per pixel);
// ascent = P * 1.1 rounded, descent = P * 0.3 rounded up, which gives all four heights;
// every character advances 0.475 P (bold 0.515 P), which gives the widths of
// "Setup options" within a pixel (short texts such as "Help", 23 px, come out a little
// narrower: 21 px).

// Font sizes below this are drawn at this size (the control still reports the size it
// was given).
inline constexpr float kSmallestDrawnPoints = 1.0f;

// Font size actually drawn.
inline float DrawnPoints(float points) {
  return std::max(points, kSmallestDrawnPoints);
}

// The pixel size of a font (at least 1).
inline int PixelSize(const platform::Font& font, float twips_per_pixel) {
  const double pixels =
      static_cast<double>(DrawnPoints(font.size)) * 20.0 / static_cast<double>(twips_per_pixel);
  return std::max(1, static_cast<int>(std::lround(pixels)));
}

// Line height in pixels (QFontMetrics::height()).
inline int LineHeightPixels(const platform::Font& font, float twips_per_pixel) {
  const int p = PixelSize(font, twips_per_pixel);
  const int ascent = (11 * p + 5) / 10;
  const int descent = (3 * p + 9) / 10;
  return ascent + descent;
}

// Advance of one character in thousandths of a pixel.
inline long CharWidthMilliPixels(const platform::Font& font, float twips_per_pixel) {
  return static_cast<long>(PixelSize(font, twips_per_pixel)) * (font.bold ? 515 : 475);
}

// Width of a one-line text in whole pixels; every character (byte) counts the same.
inline int TextWidthPixels(const std::string& text, const platform::Font& font,
                           float twips_per_pixel) {
  const long milli = static_cast<long>(text.size()) * CharWidthMilliPixels(font, twips_per_pixel);
  return static_cast<int>((milli + 999) / 1000);
}

// --- combo box ---------------------------------------------------------------------

// An editable QComboBox (Fusion) is its font's line height plus 8 px, measured for the
// four sizes above: 24, 25, 30 and 39 px. Arial 8.25 pt gives 24 px (360 twips). Its
// height follows its font; the height given to Move is ignored.
inline constexpr int kComboExtraPixels = 8;

inline int ComboHeightPixels(const platform::Font& font, float twips_per_pixel) {
  return LineHeightPixels(font, twips_per_pixel) + kComboExtraPixels;
}

// --- toolbar -----------------------------------------------------------------------

// Buttons are at least the image plus 8 px across and 6 px down: 24 x 22 px for 16 px
// images, the toolbar's design button size (360 x 330 twips at 15 twips per pixel).
// Qt 6.4 Fusion's QToolButton::sizeHint (icon only) is the icon plus 8 x 7 px (measured
// 24x23, 40x39, 56x55 for 16, 32 and 48 px icons): the real backend should size its
// buttons to these figures itself (setFixedSize) rather than take the size hint.
inline constexpr int kToolButtonExtraWidthPixels = 8;
inline constexpr int kToolButtonExtraHeightPixels = 6;
// The design button size, before any metric is set.
inline constexpr int kDesignToolButtonWidthPixels = 24;
inline constexpr int kDesignToolButtonHeightPixels = 22;
// The toolbar's own edges above and below its rows of buttons: setting its height keeps
// at least one row and these, 27 px for the design's 22 px buttons (its design height
// of 405 twips).
inline constexpr int kToolbarEdgeTopPixels = 2;
inline constexpr int kToolbarEdgeBottomPixels = 3;

}  // namespace jorv::sim::metrics
