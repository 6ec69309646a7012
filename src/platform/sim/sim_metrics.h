// Every pixel metric of the simulated desktop, in one place. Each value says what the
// Qt 6 / X11 backend (openbox decorations, Fusion style, 96 dpi) is expected to give, so
// the real backend can confirm or correct it; a behaviour test that depends on a value
// here depends on it through these names only.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/form_spec.h"
#include "platform/geometry.h"

namespace jorv::sim::metrics {

// --- screen ------------------------------------------------------------------------

// A 1280 x 1024 screen at 96 dpi: 1440 twips per inch / 96 = 15 twips per pixel.
inline constexpr int kScreenWidthPixels = 1280;
inline constexpr int kScreenHeightPixels = 1024;
inline constexpr int kTwipsPerPixel = 15;

// --- window frames -----------------------------------------------------------------

// What a window kind adds around its client area: a caption bar on top and a border on
// every side. Outer width = client + 2 * border; outer height = client + caption +
// 2 * border.
struct Frame {
  int caption_pixels = 0;
  int border_pixels = 0;
};

// Tool window (Qt::Tool with a title): openbox draws its small-title theme at about
// 18 px and a 3 px border (Windows 9x: 15 px small caption + 3 px dialog frame).
inline constexpr Frame kToolWindowFrame{18, 3};
// Fixed dialog (Qt::Dialog, fixed size): a full 22 px title bar, 3 px border.
inline constexpr Frame kFixedDialogFrame{22, 3};
// Sizable (Qt::Window): 22 px title bar, 4 px border (the resize grip).
inline constexpr Frame kSizableFrame{22, 4};
// Fixed single, no caption (Qt::FramelessWindowHint with a 1 px QFrame box).
inline constexpr Frame kFixedSingleFrame{0, 1};
// Borderless (Qt::FramelessWindowHint): nothing.
inline constexpr Frame kBorderlessFrame{0, 0};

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

// Font sizes below this are drawn at this size (the control still reports the size it
// was given).
inline constexpr float kSmallestDrawnPoints = 1.0f;

// QFontMetrics::height() (ascent + descent) of Arial is about 1.15 em.
inline constexpr double kLineHeightPerEm = 1.15;
// Average advance of Arial: about 0.5 em; bold about 0.55 em. A simple per-character
// metric: every character (byte) advances by the average.
inline constexpr double kCharWidthPerEm = 0.5;
inline constexpr double kBoldCharWidthPerEm = 0.55;

// Font size actually drawn.
inline float DrawnPoints(float points) {
  return std::max(points, kSmallestDrawnPoints);
}

// The em in pixels: points * dpi / 72, with dpi = 1440 / twips per pixel.
inline double EmPixels(float points, float twips_per_pixel) {
  return static_cast<double>(DrawnPoints(points)) * 20.0 / static_cast<double>(twips_per_pixel);
}

// Line height in whole pixels (QFontMetrics::height()).
inline int LineHeightPixels(const platform::Font& font, float twips_per_pixel) {
  return static_cast<int>(std::ceil(EmPixels(font.size, twips_per_pixel) * kLineHeightPerEm));
}

// Width of one character in pixels (not rounded).
inline double CharWidthPixels(const platform::Font& font, float twips_per_pixel) {
  return EmPixels(font.size, twips_per_pixel) * (font.bold ? kBoldCharWidthPerEm : kCharWidthPerEm);
}

// Width of a one-line text in whole pixels.
inline int TextWidthPixels(const std::string& text, const platform::Font& font,
                           float twips_per_pixel) {
  return static_cast<int>(
      std::ceil(static_cast<double>(text.size()) * CharWidthPixels(font, twips_per_pixel)));
}

// --- combo box ---------------------------------------------------------------------

// An editable QComboBox (Fusion) is its font's line height plus about 8 px of frame and
// padding: 13 + 8 = 21 px (315 twips) for Arial 8.25 pt. Its height follows its font;
// the height given to Move is ignored.
inline constexpr int kComboExtraPixels = 8;

inline int ComboHeightPixels(const platform::Font& font, float twips_per_pixel) {
  return LineHeightPixels(font, twips_per_pixel) + kComboExtraPixels;
}

// --- toolbar -----------------------------------------------------------------------

// A QToolButton showing only an icon is the icon plus 8 px across and 6 px down
// (Fusion's button margins and frame): 24 x 22 px for 16 px images, the toolbar's
// design button size (360 x 330 twips at 15 twips per pixel).
inline constexpr int kToolButtonExtraWidthPixels = 8;
inline constexpr int kToolButtonExtraHeightPixels = 6;
// The design button size, before any metric is set.
inline constexpr int kDesignToolButtonWidthPixels = 24;
inline constexpr int kDesignToolButtonHeightPixels = 22;

}  // namespace jorv::sim::metrics
