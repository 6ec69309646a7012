// The form the window and desktop tests build their windows from.
#pragma once

#include "platform/form.h"

namespace jorv::testing {

// A form at 100, 100 pixels with 300 x 200 pixels of client area (15 twips a pixel),
// with a control of each kind the checks below use.
inline platform::WindowForm TestForm(platform::WindowKind kind) {
  platform::WindowForm form;
  form.name = "frmTest";
  form.kind = kind;
  form.caption = "Test form";
  form.place = platform::Rect{1500, 1500, 4500, 3000};
  form.controls.push_back(platform::MakeControl("cmdOk", platform::ControlKind::kPushButton,
                                                {150, 150, 1200, 450}, "OK"));
  form.controls.back().default_button = true;
  form.controls.push_back(platform::MakeControl("chkIn", platform::ControlKind::kCheckBox,
                                                {1500, 150, 1500, 300}, "In"));
  // Two option buttons of one group.
  form.controls.push_back(platform::MakeControl("optA", platform::ControlKind::kOptionButton,
                                                {1500, 600, 1200, 300}, "A"));
  form.controls.push_back(platform::MakeControl("optB", platform::ControlKind::kOptionButton,
                                                {1500, 900, 1200, 300}, "B"));
  form.controls[form.controls.size() - 2].group = form.controls.back().group = "size";
  form.controls.push_back(platform::MakeControl("lblNote", platform::ControlKind::kLabel,
                                                {150, 900, 1200, 300}, "Note"));
  form.controls.push_back(
      platform::MakeControl("txtWhere", platform::ControlKind::kComboBox, {150, 1500, 4000, 330}));
  form.controls.back().font = platform::Arial(8.25f);
  // Three buttons of 24 px side by side fill it: its centre is on the middle button.
  form.controls.push_back(
      platform::MakeControl("Toolbar1", platform::ControlKind::kToolbar, {150, 2250, 1080, 330}));
  form.controls.push_back(
      platform::MakeControl("pichook", platform::ControlKind::kPictureBox, {3000, 2250, 600, 450}));
  form.controls.back().visible = false;
  form.image_lists.push_back(platform::ImageListForm{"Images", 16, {"back", "forward", "stop"}});
  form.image_lists.push_back(platform::ImageListForm{"Images32", 32, {"back", "forward", "stop"}});
  form.image_lists.push_back(platform::ImageListForm{"Images48", 48, {"back", "forward", "stop"}});
  form.image_lists.push_back(platform::ImageListForm{"Empty", 16, {}});
  form.toolbars.push_back(
      platform::ToolbarForm{"Toolbar1",
                            "Images",
                            {{"Back", false, "back", "Back", {}, {}, false},
                             {"Forward", false, "forward", "Forward", {}, {}, false},
                             {"Stop", true, "stop", "Stop", {}, {}, false}}});
  form.menus.push_back(platform::MenuForm{"mnuPOP", "", {{"mnuGrow", "Grow"}}});
  return form;
}

}  // namespace jorv::testing
