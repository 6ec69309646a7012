// The palette's commands and the two ways the user reaches them: the toolbar, one row
// per button, and the popup menu, one row per item. The form builds the buttons and the
// items from these rows, the tooltips and the images are read from them, and a click on
// either is looked up here and dispatched by its command (palette_commands.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace jorv::palette {

// What a toolbar button or a popup item does. PaletteWindow::RunCommand handles each in
// a switch without a default, so a command added here and not there does not compile.
enum class PaletteCommand : std::uint8_t {
  kNone,         // a separator of the popup menu: nothing to do
  kShrink,       // the shrink button: one stage smaller, or collapsed and back
  kGrow,         // "Grow": back to the full palette (or the stage's layout)
  kBack,         // stop, then back
  kForward,      // stop, then forward
  kStop,         // stop loading
  kHome,         // stop, then the home page
  kReload,       // stop, then reload
  kBookmarks,    // the browser's favourites
  kMsie,         // launch a browser (or keep the button pressed), then bring it forward
  kMsieLaunch,   // launch a browser, or keep the button pressed; nothing brought forward
  kMsieToFront,  // bring a running browser to the front
  kMinimize,     // to the tray, as cmdMin
  kMaxRestore,   // full screen or back, as cmdMax
  kOptions,      // the options dialog, as cmdSetup
  kExit,         // the exit command, as cmdExit
  kCount,        // not a command: the number of the enumerators above
};

struct ToolbarRow {
  std::string_view key;          // the button's key, compared exactly
  std::string_view image;        // its picture: the key into each size's image list
  std::string_view description;  // shown in the toolbar's customise dialog
  std::string_view name;         // what a screen reader calls the button
  std::string_view tip;          // its tooltip with tips on, and its description
  PaletteCommand command;
  bool check_style = false;  // a check-style button (the program unpresses it)
  // Pressed while its browser runs: a toggle button to a screen reader.
  bool toggle = false;
};

// The toolbar's buttons 1..8 (row 0 is button 1).
inline constexpr std::array<ToolbarRow, 8> kToolbarRows = {{
    {"shrink", "shrink", "shrink", "Shrink", "Shrink JORV", PaletteCommand::kShrink, true},
    {"Back", "back", "", "Back", "Go Back", PaletteCommand::kBack},
    {"Forward", "forward", "Forward", "Forward", "Go Forward", PaletteCommand::kForward},
    {"Stop", "stop", "Stop", "Stop", "Stop", PaletteCommand::kStop},
    {"Home", "home", "Home", "Home", "Go Home", PaletteCommand::kHome},
    {"Reload", "reload", "Reload", "Reload", "Reload current page", PaletteCommand::kReload},
    {"BookMark", "bookmark", "BookMark", "Bookmarks", "Open Bookmarks", PaletteCommand::kBookmarks},
    {"MSIE", "msie", "MSIE", "MSIE", "Launch MSIE", PaletteCommand::kMsie, false, true},
}};

struct PopupRow {
  std::string_view name;     // the item's name in the form
  std::string_view caption;  // "-" is a separator
  PaletteCommand command;    // kNone for a separator
};

// The popup menu's items, in order.
inline constexpr std::array<PopupRow, 15> kPopupRows = {{
    {"mnuShrink", "Grow", PaletteCommand::kGrow},
    {"mnuBack", "Back", PaletteCommand::kBack},
    {"mnuForward", "Forward", PaletteCommand::kForward},
    {"mnuStop", "Stop", PaletteCommand::kStop},
    {"mnuHome", "Home", PaletteCommand::kHome},
    {"mnuReload", "Reload", PaletteCommand::kReload},
    {"mnubookmark", "Bookmark", PaletteCommand::kBookmarks},
    {"mnuMSIE", "MSIE", PaletteCommand::kMsieLaunch},
    {"mnuMin", "Minimize", PaletteCommand::kMinimize},
    {"mnuMax", "Max / Restore", PaletteCommand::kMaxRestore},
    {"mnuOptions", "Options", PaletteCommand::kOptions},
    {"mnuspacer", "-", PaletteCommand::kNone},
    {"mnuPopMSIE", "Popup MSIE", PaletteCommand::kMsieToFront},
    {"mnusep", "-", PaletteCommand::kNone},
    {"mnuExit", "Exit", PaletteCommand::kExit},
}};

// The toolbar row with this key; nullptr when no button has it.
constexpr const ToolbarRow* ToolbarRowOf(std::string_view key) {
  for (const ToolbarRow& row : kToolbarRows)
    if (row.key == key) return &row;
  return nullptr;
}

// The index (1..8) of the button that runs the command; 0 when none does.
consteval int ButtonIndexOf(PaletteCommand command) {
  for (std::size_t i = 0; i < kToolbarRows.size(); ++i)
    if (kToolbarRows[i].command == command) return static_cast<int>(i) + 1;
  return 0;
}

// The shrink button, unpressed after each use, and the launch button, pressed while its
// browser runs.
inline constexpr int kShrinkButton = ButtonIndexOf(PaletteCommand::kShrink);
inline constexpr int kMsieButton = ButtonIndexOf(PaletteCommand::kMsie);

// The faults a row can bring that nothing else would show before a user met them: two
// buttons or two items under one name (a click finds the first, the second does
// nothing), a command that no button and no item runs, a command twice on the one
// control, a separator that runs something or an item that runs nothing, a button
// without a picture.
consteval bool RowsAreWhole() {
  std::array<bool, static_cast<std::size_t>(PaletteCommand::kCount)> reached{};
  reached[static_cast<std::size_t>(PaletteCommand::kNone)] = true;
  for (std::size_t i = 0; i < kToolbarRows.size(); ++i) {
    const ToolbarRow& row = kToolbarRows[i];
    if (row.key.empty() || row.image.empty() || row.command == PaletteCommand::kNone ||
        row.command == PaletteCommand::kCount)
      return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (kToolbarRows[j].key == row.key || kToolbarRows[j].image == row.image ||
          kToolbarRows[j].command == row.command)
        return false;
    }
    reached[static_cast<std::size_t>(row.command)] = true;
  }
  for (std::size_t i = 0; i < kPopupRows.size(); ++i) {
    const PopupRow& row = kPopupRows[i];
    const bool separator = row.caption == "-";
    if (row.name.empty() || row.command == PaletteCommand::kCount ||
        separator != (row.command == PaletteCommand::kNone))
      return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (kPopupRows[j].name == row.name) return false;
      if (!separator && kPopupRows[j].command == row.command) return false;
    }
    reached[static_cast<std::size_t>(row.command)] = true;
  }
  for (const bool r : reached)
    if (!r) return false;
  return true;
}
static_assert(RowsAreWhole(), "a toolbar or popup row repeats a name or a command is unreached");
static_assert(kShrinkButton == 1 && kMsieButton != 0,
              "the shrink button is the first, the one the collapsed palette keeps");

}  // namespace jorv::palette
