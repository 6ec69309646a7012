// Every option the program keeps in the settings store, each written once: its key, how
// its stored text is read, the text that stands in when the key is absent, and the
// options dialog's check box that shows it. Load, save, the dialog and the kept-unsaved
// texts all go through these.
#pragma once

#include <string_view>

namespace jorv::app {

enum class OptionType {
  kBoolean,       // "True"/"-1" on, "False"/"0" off; anything else takes the default
  kSmallInteger,  // a number rounded to a whole 16-bit one; anything else the default
  kPosition,      // a single in twips; text that is no number is 0
  kChoice,        // one of a few words (letter case ignored); anything else the default
};

struct OptionKey {
  std::string_view key;  // as written to the store
  OptionType type;
  std::string_view default_text;  // read when the key is absent
  std::string_view check_box;     // the options dialog's box; empty when it has none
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
inline constexpr OptionKey kBarsShown{"BarsShown", OptionType::kSmallInteger, "4", ""};
inline constexpr OptionKey kUseBarsShown{"UseBarsShown", OptionType::kBoolean, "False",
                                         "chkUseBarsShown"};
// Shown by the dialog's group of option buttons, one per size.
inline constexpr OptionKey kButtonSize{"ButtonSize", OptionType::kSmallInteger, "1", ""};
inline constexpr OptionKey kMenuFull{"MenuFull", OptionType::kBoolean, "False", "chkMenuFull"};
inline constexpr OptionKey kLastX{"LastX", OptionType::kPosition, "0", ""};
inline constexpr OptionKey kLastY{"LastY", OptionType::kPosition, "0", ""};
// Start-up reads it as "Showsplash"; the store ignores letter case.
inline constexpr OptionKey kShowSplash{"ShowSplash", OptionType::kBoolean, "True", "chkShowSplash"};
// Which browser the launch starts and steers: "webshell", the program's own, or
// "Chromium", the user's. The dialog's box is ticked for Chromium.
inline constexpr OptionKey kBrowser{"Browser", OptionType::kChoice, "webshell", "chkChromium"};
inline constexpr std::string_view kBrowserWebshell = "webshell";
inline constexpr std::string_view kBrowserChromium = "Chromium";

}  // namespace jorv::app
