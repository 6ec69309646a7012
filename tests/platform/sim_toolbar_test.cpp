#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "sim_fixture.h"

namespace jorv::sim {
namespace {

using platform::ControlKind;

platform::WindowForm PaletteLike() {
  auto form =
      testing::Window("frmMain", platform::WindowKind::kToolWindow,
                      {testing::Control("Toolbar1", ControlKind::kToolbar, {0, 0, 3285, 405})});
  const std::vector<std::string> keys = {"back", "shrink"};
  form.image_lists = {{"ImageList1(0)", 16, keys}};
  platform::ToolbarForm toolbar;
  toolbar.control = "Toolbar1";
  toolbar.image_list = "ImageList1(0)";
  toolbar.buttons = {{"shrink", true, "shrink", "shrink", {}, {}, false},
                     {"Back", false, "back", "", {}, {}, false},
                     {"MSIE", false, "msie", "MSIE", {}, {}, false}};
  form.toolbars = {toolbar};
  return form;
}

class ToolbarTest : public ::testing::Test {
 protected:
  SimPlatform sim;
  std::unique_ptr<platform::Window> window = sim.desktop().CreateWindow(PaletteLike());
  // Both references are taken from the window, so they have to be declared after it.
  platform::Toolbar& toolbar = window->GetToolbar("Toolbar1");
  SimToolbar& sim_toolbar = AsSim(*window).SimBar("Toolbar1");

  platform::ToolbarButton& Button(int index) { return *toolbar.Button(index).value(); }
};

TEST_F(ToolbarTest, ClickingACheckButtonTogglesItsValueBeforeTheEvent) {
  std::vector<std::string> clicks;
  toolbar.on_button_click = [&](platform::ToolbarButton& b) {
    clicks.push_back(b.Key() + "=" + std::to_string(b.Value()));
  };
  EXPECT_FALSE(sim_toolbar.ClickButton("shrink")) << "hidden window";
  window->Show();
  EXPECT_TRUE(sim_toolbar.ClickButton("shrink"));
  EXPECT_TRUE(sim_toolbar.ClickButton(2));
  Button(3).SetVisible(false);
  EXPECT_FALSE(sim_toolbar.ClickButton("MSIE"));
  // shrink went from 0 to 1 before the handler read it, while Back has nothing to toggle and stays
  // 0. The clicks on the hidden window and the hidden button left no entry.
  EXPECT_EQ(clicks, (std::vector<std::string>{"shrink=1", "Back=0"}));

  std::vector<int> presses;
  toolbar.on_mouse_down = [&](int button, int, float, float) { presses.push_back(button); };
  EXPECT_TRUE(sim_toolbar.MouseDown(platform::kRightButton, 0, 10, 10));
  EXPECT_EQ(presses, std::vector<int>{platform::kRightButton});
}

TEST_F(ToolbarTest, CustomiseChangesRaiseChangeAndWhatItShowsIsSaved) {
  int changes = 0;
  toolbar.on_change = [&] { ++changes; };
  EXPECT_FALSE(sim_toolbar.CustomizeHide("Back")) << "dialog not open";
  EXPECT_FALSE(toolbar.RestoreToolbar("1", "JORVToolBar", "Settings")) << "nothing saved";
  toolbar.Customize();
  EXPECT_TRUE(sim_toolbar.CustomizeOpen());
  EXPECT_TRUE(sim_toolbar.CustomizeHide("Back"));
  EXPECT_FALSE(sim_toolbar.CustomizeHide("Back"));  // already hidden
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(toolbar.SaveToolbar("1", "JORVToolBar", "Settings"));
  EXPECT_TRUE(sim_toolbar.CustomizeShow("Back"));
  // Each accepted change in the dialog raises on_change once; the refused second hide raised none.
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(Button(2).Visible());

  // What the customise dialog left is what a restore gives back.
  ASSERT_TRUE(toolbar.RestoreToolbar("1", "JORVToolBar", "Settings"));
  // The save was made while Back was hidden, so the restore hides it again and undoes the
  // CustomizeShow made in between.
  EXPECT_FALSE(Button(2).Visible());
}

}  // namespace
}  // namespace jorv::sim
