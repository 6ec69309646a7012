// Every option the program keeps in the settings store, each written once: its key, how
// its stored text is read, the text that stands in when the key is absent, the options
// dialog's check box that shows it, and for a number the bounds it is read within. Load,
// save, the dialog and the kept-unsaved texts all go through these.
#pragma once

#include <string_view>

namespace jorv::app {

enum class OptionType {
  kBoolean,       // "True"/"-1" on, "False"/"0" off; anything else takes the default
  kSmallInteger,  // a number rounded to a whole one within the bounds; else the default
  kPosition,      // a single in twips within the bounds; no number, or outside them, is 0
  kChoice,        // one of a few words (letter case ignored); anything else the default
};

// The whole range a number option is read within (both ends included); a stored number
// outside it takes the option's default. Unused by the other types, whose texts are
// bounded by the few words they know.
struct OptionBounds {
  double lowest = 0;
  double highest = 0;
  constexpr bool Holds(double number) const { return number >= lowest && number <= highest; }
};

// A palette position in twips: the reach of a 16-bit pixel coordinate at 15 twips a
// pixel, so that no stored position, however far off, overflows the desktop's pixels.
// (The screen's far edge less 200 twips limits it further when it is read.)
inline constexpr OptionBounds kPositionBounds{-32767.0 * 15, 32767.0 * 15};

struct OptionKey {
  std::string_view key;  // as written to the store
  OptionType type;
  std::string_view default_text;  // read when the key is absent
  std::string_view check_box;     // the options dialog's box; empty when it has none
  OptionBounds bounds = {};       // kSmallInteger and kPosition only
};

inline constexpr OptionKey kDefaultLaunch{"DefaultLaunch", OptionType::kBoolean, "False",
                                          "chkLaunch"};
inline constexpr OptionKey kFullScreenOn{"FullScreenOn", OptionType::kBoolean, "True",
                                         "chkFullScreen"};
inline constexpr OptionKey kStatusBarOn{"StatusBarOn", OptionType::kBoolean, "True",
                                        "chkStatusbar"};
inline constexpr OptionKey kMenuOn{"MenuOn", OptionType::kBoolean, "True", "chkMenuBar"};
inline constexpr OptionKey kToolTips{"ToolTips", OptionType::kBoolean, "True", "chkToolTips"};
inline constexpr OptionKey kExitBoth{"ExitBoth", OptionType::kBoolean, "True", "chkExitBoth"};
inline constexpr OptionKey kMinBoth{"MinBoth", OptionType::kBoolean, "True", "chkMinBoth"};
// The shrink stages: 4 the full palette down to 1, collapsed to one button.
inline constexpr OptionKey kBarsShown{"BarsShown", OptionType::kSmallInteger, "4", "", {1, 4}};
inline constexpr OptionKey kUseBarsShown{"UseBarsShown", OptionType::kBoolean, "False",
                                         "chkUseBarsShown"};
// Shown by the dialog's group of option buttons, one per size: 1 small, 2 medium, 3 large.
inline constexpr OptionKey kButtonSize{"ButtonSize", OptionType::kSmallInteger, "1", "", {1, 3}};
inline constexpr OptionKey kMenuFull{"MenuFull", OptionType::kBoolean, "False", "chkMenuFull"};
inline constexpr OptionKey kLastX{"LastX", OptionType::kPosition, "0", "", kPositionBounds};
inline constexpr OptionKey kLastY{"LastY", OptionType::kPosition, "0", "", kPositionBounds};
// Start-up reads it as "Showsplash"; the store ignores letter case.
inline constexpr OptionKey kShowSplash{"ShowSplash", OptionType::kBoolean, "True", "chkShowSplash"};
// Which browser the launch starts and steers: "webshell", the program's own, or
// "Chromium", the user's. The dialog's box is ticked for Chromium.
inline constexpr OptionKey kBrowser{"Browser", OptionType::kChoice, "webshell", "chkChromium"};
inline constexpr std::string_view kBrowserWebshell = "webshell";
inline constexpr std::string_view kBrowserChromium = "Chromium";

// The table itself, in the order LoadOptions reads them; ShowSplash last, read by Main.
inline constexpr const OptionKey* kOptionTable[] = {
    &kDefaultLaunch, &kFullScreenOn, &kStatusBarOn, &kMenuOn,       &kToolTips,
    &kExitBoth,      &kMinBoth,      &kBarsShown,   &kUseBarsShown, &kButtonSize,
    &kMenuFull,      &kBrowser,      &kLastX,       &kLastY,        &kShowSplash,
};

// A number option is read within bounds, or it is not read at all.
consteval bool EveryNumberIsBounded() {
  for (const OptionKey* option : kOptionTable) {
    const bool number =
        option->type == OptionType::kSmallInteger || option->type == OptionType::kPosition;
    if (number && !(option->bounds.lowest < option->bounds.highest)) return false;
  }
  return true;
}
static_assert(EveryNumberIsBounded(), "a number option in kOptionTable has no bounds");

}  // namespace jorv::app
