// Every option the program reads from the settings store, each in one record of
// kOptionTable: its key, how its stored text is read, the text that stands in when the
// key is absent, the bounds a number is read within, the options dialog's box that shows
// it, the AppState field it fills and when the program reads it. Loading, the exit's
// saving, the dialog's boxes and their handlers all walk the table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "app/app_state.h"
#include "app/option_value.h"

namespace jorv::app {

// Where the options live in the store.
inline constexpr const char* kAppName = "JORV";
inline constexpr const char* kSection = "Options";

enum class OptionId : std::uint8_t {
  kDefaultLaunch,
  kFullScreenOn,
  kStatusBarOn,
  kMenuOn,
  kToolTips,
  kExitBoth,
  kMinBoth,
  kUseBarsShown,
  kButtonSize,
  kMenuFull,
  kBrowser,
  kLastX,
  kLastY,
  kBarsShown,
  kShowSplash,
  kChromiumProgram,
  kChromiumProfile,
};

enum class OptionType : std::uint8_t {
  kBoolean,       // "True"/"-1" on, "False"/"0" off; anything else takes the default
  kSmallInteger,  // a number rounded to a whole one within the bounds; else the default
  kPosition,      // a single in twips within the bounds; no number, or outside them, is 0
  kChoice,        // the default or the other word (letter case ignored); else the default
  kText,          // the text as stored; absent is the default
};

// When the program reads the option.
enum class OptionReadAt : std::uint8_t {
  kLoad,          // LoadOptions: the palette's load and each opening of the dialog
  kStartup,       // once, by Main, before the palette loads
  kBrowserStart,  // by the Chromium class each time it starts a browser; no AppState field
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

// The AppState field an option fills: a boolean is held as its text or as -1/0, a
// number as a 16-bit integer or a single, a choice as its word. None for an option the
// state does not hold.
using OptionField = std::variant<std::monostate, OptionValue AppState::*, std::int16_t AppState::*,
                                 float AppState::*, std::string AppState::*>;

// NOLINTBEGIN(readability-identifier-naming)
struct OptionRecord {
  OptionId id;
  std::string_view key;  // as written to the store
  OptionType type;
  std::string_view default_text;  // read when the key is absent
  OptionBounds bounds = {};       // kSmallInteger and kPosition only
  // The options dialog's control: a check box for a kBoolean or a kChoice (ticked for the
  // other word), the group of option buttons for a kSmallInteger, one button a value,
  // named box(0), box(1), ... from the lowest value up. Empty when the dialog has none.
  std::string_view box = {};
  OptionField field = {};
  OptionReadAt read_at = OptionReadAt::kLoad;
  std::string_view read_as = {};       // the key as spelt when read, when it differs
  std::string_view other_choice = {};  // kChoice: the one word besides the default
  bool saved_at_exit = false;          // written from the state as the palette exits
  bool vertical = false;               // kPosition: down the desktop, not across it
};
// NOLINTEND(readability-identifier-naming)

inline constexpr OptionRecord kOptionTable[] = {
    {.id = OptionId::kDefaultLaunch,
     .key = "DefaultLaunch",
     .type = OptionType::kBoolean,
     .default_text = "False",
     .box = "chkLaunch",
     .field = &AppState::DefaultLaunch},
    {.id = OptionId::kFullScreenOn,
     .key = "FullScreenOn",
     .type = OptionType::kBoolean,
     .default_text = "True",
     .box = "chkFullScreen",
     .field = &AppState::FullScreenOn},
    {.id = OptionId::kStatusBarOn,
     .key = "StatusBarOn",
     .type = OptionType::kBoolean,
     .default_text = "True",
     .box = "chkStatusbar",
     .field = &AppState::StatusBarOn},
    {.id = OptionId::kMenuOn,
     .key = "MenuOn",
     .type = OptionType::kBoolean,
     .default_text = "True",
     .box = "chkMenuBar",
     .field = &AppState::MenuOn},
    {.id = OptionId::kToolTips,
     .key = "ToolTips",
     .type = OptionType::kBoolean,
     .default_text = "True",
     .box = "chkToolTips",
     .field = &AppState::ToolTips},
    {.id = OptionId::kExitBoth,
     .key = "ExitBoth",
     .type = OptionType::kBoolean,
     .default_text = "True",
     .box = "chkExitBoth",
     .field = &AppState::ExitBoth},
    {.id = OptionId::kMinBoth,
     .key = "MinBoth",
     .type = OptionType::kBoolean,
     .default_text = "True",
     .box = "chkMinBoth",
     .field = &AppState::MinBoth},
    {.id = OptionId::kUseBarsShown,
     .key = "UseBarsShown",
     .type = OptionType::kBoolean,
     .default_text = "False",
     .box = "chkUseBarsShown",
     .field = &AppState::UseBarsShown},
    // One option button per size: 1 small, 2 medium, 3 large.
    {.id = OptionId::kButtonSize,
     .key = "ButtonSize",
     .type = OptionType::kSmallInteger,
     .default_text = "1",
     .bounds = {1, 3},
     .box = "optButtonSize",
     .field = &AppState::ButtonSize},
    {.id = OptionId::kMenuFull,
     .key = "MenuFull",
     .type = OptionType::kBoolean,
     .default_text = "False",
     .box = "chkMenuFull",
     .field = &AppState::MenuFull},
    // Which browser the launch starts and steers: "webshell", the program's own, or
    // "Chromium", the user's. The dialog's box is ticked for Chromium.
    {.id = OptionId::kBrowser,
     .key = "Browser",
     .type = OptionType::kChoice,
     .default_text = "webshell",
     .box = "chkChromium",
     .field = &AppState::BrowserChoice,
     .other_choice = "Chromium"},
    {.id = OptionId::kLastX,
     .key = "LastX",
     .type = OptionType::kPosition,
     .default_text = "0",
     .bounds = kPositionBounds,
     .field = &AppState::LastX,
     .saved_at_exit = true},
    {.id = OptionId::kLastY,
     .key = "LastY",
     .type = OptionType::kPosition,
     .default_text = "0",
     .bounds = kPositionBounds,
     .field = &AppState::LastY,
     .saved_at_exit = true,
     .vertical = true},
    // The shrink stages: 4 the full palette down to 1, collapsed to one button.
    {.id = OptionId::kBarsShown,
     .key = "BarsShown",
     .type = OptionType::kSmallInteger,
     .default_text = "4",
     .bounds = {1, 4},
     .field = &AppState::BarsShown,
     .saved_at_exit = true},
    // Written as "ShowSplash", read as "Showsplash": the store ignores letter case.
    {.id = OptionId::kShowSplash,
     .key = "ShowSplash",
     .type = OptionType::kBoolean,
     .default_text = "True",
     .box = "chkShowSplash",
     .field = &AppState::ShowSplash,
     .read_at = OptionReadAt::kStartup,
     .read_as = "Showsplash"},
    // Set by hand in the settings file: the Chromium program to start (by default
    // chromium or chromium-browser on PATH) and its profile folder (by default the
    // user's own).
    {.id = OptionId::kChromiumProgram,
     .key = "ChromiumProgram",
     .type = OptionType::kText,
     .default_text = "",
     .read_at = OptionReadAt::kBrowserStart},
    {.id = OptionId::kChromiumProfile,
     .key = "ChromiumProfile",
     .type = OptionType::kText,
     .default_text = "",
     .read_at = OptionReadAt::kBrowserStart},
};

constexpr const OptionRecord& Option(OptionId id) {
  return kOptionTable[static_cast<std::size_t>(id)];
}

inline constexpr std::string_view kBrowserWebshell = Option(OptionId::kBrowser).default_text;
inline constexpr std::string_view kBrowserChromium = Option(OptionId::kBrowser).other_choice;

// The options dialog's check boxes, in the table's order.
consteval std::size_t CheckBoxCount() {
  std::size_t count = 0;
  for (const OptionRecord& option : kOptionTable)
    if (!option.box.empty() &&
        (option.type == OptionType::kBoolean || option.type == OptionType::kChoice))
      ++count;
  return count;
}
consteval std::array<OptionId, CheckBoxCount()> CheckBoxOptions() {
  std::array<OptionId, CheckBoxCount()> ids{};
  std::size_t next = 0;
  for (const OptionRecord& option : kOptionTable)
    if (!option.box.empty() &&
        (option.type == OptionType::kBoolean || option.type == OptionType::kChoice))
      ids[next++] = option.id;
  return ids;
}
inline constexpr auto kCheckBoxOptions = CheckBoxOptions();

// The table's rows are in OptionId order, and each row is whole for its type: a number
// has bounds, a choice its other word, a field of a type it can hold, and only a
// kSmallInteger's box is a group of option buttons.
consteval bool TableIsWhole() {
  for (std::size_t i = 0; i < std::size(kOptionTable); ++i) {
    const OptionRecord& option = kOptionTable[i];
    if (static_cast<std::size_t>(option.id) != i || option.key.empty()) return false;
    const bool has_field = option.field.index() != 0;
    if (has_field != (option.read_at != OptionReadAt::kBrowserStart)) return false;
    switch (option.type) {
      case OptionType::kBoolean:
        if (option.field.index() != 1 && option.field.index() != 2) return false;
        break;
      case OptionType::kSmallInteger:
        if (!(option.bounds.lowest < option.bounds.highest) || option.field.index() != 2)
          return false;
        break;
      case OptionType::kPosition:
        if (!(option.bounds.lowest < option.bounds.highest) || option.field.index() != 3 ||
            !option.box.empty())
          return false;
        break;
      case OptionType::kChoice:
        if (option.other_choice.empty() || option.field.index() != 4) return false;
        break;
      case OptionType::kText:
        if (!option.box.empty()) return false;
        break;
    }
  }
  return true;
}
static_assert(TableIsWhole(), "a row of kOptionTable is out of order or incomplete");

}  // namespace jorv::app
