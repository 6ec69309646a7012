// The words of the palette's controls, written once: what a screen reader calls each
// control, the hover tip it shows, and the tooltips of the toolbar's buttons. The
// palette's form, its hover tips and its toolbar texts all read them from here.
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

struct ButtonWords {
  std::string_view key;   // the toolbar button's key
  std::string_view name;  // what a screen reader calls it
  std::string_view tip;   // its tooltip with tips on, and its description
};

// The toolbar's buttons 1..8 (element 0 is button 1).
inline constexpr std::array<ButtonWords, 8> kToolbarWords = {{
    {"shrink", "Shrink", "Shrink JORV"},
    {"Back", "Back", "Go Back"},
    {"Forward", "Forward", "Go Forward"},
    {"Stop", "Stop", "Stop"},
    {"Home", "Home", "Go Home"},
    {"Reload", "Reload", "Reload current page"},
    {"BookMark", "Bookmarks", "Open Bookmarks"},
    {"MSIE", "MSIE", "Launch MSIE"},
}};

// Shows the full-screen button's glyph, "v" while the browser is full screen and "^"
// while it is not, with the words read for it.
inline void SetMaxCaption(platform::Control& cmdMax, const std::string& caption) {
  cmdMax.SetCaption(caption);
  if (const ControlWords* words = PaletteWordsOf("cmdMax"))
    cmdMax.SetDescription(std::string(TipOf(*words, caption == "v")));
}

}  // namespace jorv::app
