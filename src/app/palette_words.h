// The words of the palette's controls, written once: what a screen reader calls each
// control and the hover tip it shows. The palette's form and its hover tips both read
// them from here; the words of the toolbar's buttons are in their rows
// (palette/palette_commands.h).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/controls.h"

namespace jorv::app {

struct ControlWords {
  std::string_view control;  // the control's name in the palette's form
  std::string_view name;     // what a screen reader calls it
  std::string_view tip;      // its hover tip and description; empty: none
  // The tip while the browser is full screen, where it differs.
  std::string_view tip_full_screen;
};

// In the order the hover tips look a window up: the first control whose window it is
// gives the tip.
inline constexpr std::array<ControlWords, 8> kPaletteWords = {{
    {"Toolbar1", "Toolbar", "Toolbar", {}},
    {"cmdHelp", "Help", "Help", {}},
    {"cmdSetup", "Options", "Setup options", {}},
    {"cmdMin", "Minimize", "Minimize toolbar and browser", {}},
    {"cmdMax", "Max / Restore", "Fullscreen browser window", "Normal browser window"},
    {"cmdExit", "Exit", "Exit this app", {}},
    {"lblStatus", "Status", "MSIE status bar", {}},
    {"txtLocation", "Location", "Current URL", {}},
}};

inline std::string_view TipOf(const ControlWords& words, bool full_screen) {
  return full_screen && !words.tip_full_screen.empty() ? words.tip_full_screen : words.tip;
}

// The words of a control of the palette; nullptr for a control without any.
inline const ControlWords* PaletteWordsOf(std::string_view control) {
  for (const auto& words : kPaletteWords)
    if (words.control == control) return &words;
  return nullptr;
}

// Shows the full-screen button's glyph, "v" while the browser is full screen and "^"
// while it is not, with the words read for it.
inline void SetMaxCaption(platform::Control& cmdMax, const std::string& caption) {
  cmdMax.SetCaption(caption);
  if (const ControlWords* words = PaletteWordsOf("cmdMax"))
    cmdMax.SetDescription(std::string(TipOf(*words, caption == "v")));
}

}  // namespace jorv::app
