#include "palette/palette_form.h"

#include <vector>

#include "app/palette_words.h"
#include "palette/palette_commands.h"

namespace jorv::palette {

namespace {

using platform::Align;
using platform::ControlForm;
using platform::ControlKind;
using platform::Font;
using platform::Rect;

using platform::Arial;

ControlForm CaptionButton(const char* name, Rect place, const char* caption, Font font) {
  return platform::MakeControl(name, ControlKind::kPushButton, place, caption, std::move(font));
}

}  // namespace

std::string ImageListName(int button_size) {
  // Sizes count from 1 but the names from 0, so size 3 gives "ImageList1(2)". SetButtonSize
  // selects lists through this same function.
  return "ImageList1(" + std::to_string(button_size - 1) + ")";
}

platform::WindowForm PaletteForm() {
  platform::WindowForm w;
  w.name = "frmMain";
  w.kind = platform::WindowKind::kToolWindow;
  w.close_button = "cmdExit";
  w.caption = "    JORV";
  w.place = Rect{1635, 1695, 7215, 2190};
  w.font = Arial(11.25f, true);
  w.show_in_taskbar = false;
  w.has_icon = true;

  ControlForm pichook;
  pichook.name = "pichook";
  pichook.kind = ControlKind::kPictureBox;
  pichook.place = Rect{3255, 1275, 855, 555};
  pichook.font = Font{"MS Sans Serif", 8.25f, false, false};
  pichook.visible = false;
  w.controls.push_back(pichook);

  ControlForm location;
  location.name = "txtLocation";
  location.kind = ControlKind::kComboBox;
  location.place = Rect{0, 435, 4020, 330};
  location.font = Arial(8.25f, false);
  w.controls.push_back(location);

  ControlForm status;
  status.name = "lblStatus";
  status.kind = ControlKind::kTextBox;
  status.place = Rect{0, 750, 4020, 315};
  status.font = Arial(8.25f, false);
  status.read_only = true;
  status.back = platform::kButtonFace;
  status.fore = 0x00000000;  // black: red 0, green 0, blue 0
  status.align = Align::kLeft;
  status.status_line = true;
  w.controls.push_back(status);

  ControlForm toolbar;
  toolbar.name = "Toolbar1";
  toolbar.kind = ControlKind::kToolbar;
  toolbar.place = Rect{0, 0, 3285, 405};
  w.controls.push_back(toolbar);

  w.controls.push_back(CaptionButton("cmdMin", Rect{3315, 0, 255, 210}, "-", Arial(15.75f, true)));
  w.controls.push_back(CaptionButton("cmdMax", Rect{3555, 0, 255, 210}, "^", Arial(12, true)));
  w.controls.push_back(CaptionButton("cmdExit", Rect{3795, 0, 255, 210}, "X", Arial(8.25f, true)));
  w.controls.push_back(CaptionButton("cmdHelp", Rect{3330, 210, 390, 240}, "?", w.font));
  w.controls.push_back(CaptionButton("cmdSetup", Rect{3660, 210, 390, 240}, "O", Arial(9, true)));

  // One picture per button in each size; light grey (red, green, blue 192) shows
  // through.
  std::vector<std::string> image_keys;
  image_keys.reserve(kToolbarRows.size());
  for (const ToolbarRow& row : kToolbarRows)
    image_keys.emplace_back(row.image);
  const int pixels[] = {16, 32, 48};
  for (int i = 0; i < 3; ++i) {
    w.image_lists.push_back(
        platform::ImageListForm{ImageListName(i + 1), pixels[i], image_keys, 0x00C0C0C0});
  }

  platform::ToolbarForm bar;
  bar.control = "Toolbar1";
  bar.image_list = ImageListName(1);
  for (const ToolbarRow& row : kToolbarRows) {
    bar.buttons.push_back({std::string(row.key), row.check_style, std::string(row.image),
                           std::string(row.description), std::string(row.name),
                           std::string(row.tip), row.toggle});
  }
  w.toolbars.push_back(bar);

  platform::MenuForm popup;
  popup.name = "mnuPOP";
  popup.caption = "popMenu";
  for (const PopupRow& row : kPopupRows)
    popup.items.push_back({std::string(row.name), std::string(row.caption)});
  w.menus.push_back(popup);

  // What a screen reader says of each control: the words its tip uses.
  for (auto& control : w.controls) {
    if (const app::ControlWords* words = app::PaletteWordsOf(control.name)) {
      control.accessible_name = words->name;
      control.description = app::TipOf(*words, control.caption == "v");
    }
  }
  return w;
}

}  // namespace jorv::palette
