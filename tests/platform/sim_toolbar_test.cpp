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
  form.image_lists = {{"ImageList1(0)", 16, keys},
                      {"ImageList1(1)", 32, keys},
                      {"ImageList1(2)", 48, keys},
                      {"Empty", 16, {}}};
  platform::ToolbarForm toolbar;
  toolbar.control = "Toolbar1";
  toolbar.image_list = "ImageList1(0)";
  toolbar.buttons = {{"shrink", true, "shrink", "shrink", {}, {}},
                     {"Back", false, "back", "", {}, {}},
                     {"MSIE", false, "msie", "MSIE", {}, {}}};
  form.toolbars = {toolbar};
  return form;
}

class ToolbarTest : public ::testing::Test {
 protected:
  SimPlatform sim;
  std::unique_ptr<platform::Window> window = sim.desktop().CreateWindow(PaletteLike());
  platform::Toolbar& toolbar = window->GetToolbar("Toolbar1");
  SimToolbar& sim_toolbar = AsSim(*window).SimBar("Toolbar1");

  platform::ToolbarButton& Button(int index) { return *toolbar.Button(index).value(); }
};

TEST_F(ToolbarTest, ButtonsComeFromTheForm) {
  ASSERT_EQ(toolbar.ButtonCount(), 3);
  EXPECT_FALSE(toolbar.Button(0).ok());
  EXPECT_FALSE(toolbar.Button(4).ok());
  EXPECT_EQ(Button(1).Key(), "shrink");
  EXPECT_EQ(Button(2).Description(), "");
  EXPECT_EQ(Button(3).Image(), "msie");
  EXPECT_TRUE(Button(3).Visible());
  EXPECT_EQ(Button(3).Value(), 0);
  EXPECT_EQ(toolbar.ImageList(), "ImageList1(0)");
  EXPECT_EQ(toolbar.ButtonWidth(), 360);
  EXPECT_EQ(toolbar.ButtonHeight(), 330);
}

TEST_F(ToolbarTest, RefreshGrowsTheButtonsToTheirImages) {
  struct Case {
    const char* list;
    float width;
    float height;
  } cases[] = {{"ImageList1(0)", 24 * 15, 22 * 15},
               {"ImageList1(1)", 40 * 15, 38 * 15},
               {"ImageList1(2)", 56 * 15, 54 * 15},
               {"ImageList1(0)", 24 * 15, 22 * 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    ASSERT_TRUE(toolbar.SetImageList(c.list));
    toolbar.SetButtonHeight(329.953f);
    toolbar.SetButtonWidth(360);
    EXPECT_EQ(toolbar.ButtonHeight(), 330);  // asked, in whole pixels, until the refresh
    toolbar.Refresh();
    EXPECT_EQ(toolbar.ButtonWidth(), c.width);
    EXPECT_EQ(toolbar.ButtonHeight(), c.height);
    // The toolbar keeps at least the button height and its edges, 2 px above and 3 below.
    toolbar.SetWidth(toolbar.ButtonWidth() * 2);
    toolbar.SetHeight(100);
    EXPECT_EQ(toolbar.Width(), c.width * 2);
    EXPECT_EQ(toolbar.Height(), c.height + 5 * 15);
  }
  // A larger size asked for is kept.
  toolbar.SetButtonWidth(900);
  toolbar.Refresh();
  EXPECT_EQ(toolbar.ButtonWidth(), 900);
}

TEST_F(ToolbarTest, ImageListAndImageKeysAreChecked) {
  EXPECT_FALSE(toolbar.SetImageList("ImageList1(3)"));
  EXPECT_EQ(toolbar.ImageList(), "ImageList1(0)");
  EXPECT_TRUE(Button(2).SetImage("shrink"));
  EXPECT_FALSE(Button(2).SetImage("msie"));
  EXPECT_EQ(Button(2).Image(), "shrink");
  ASSERT_TRUE(toolbar.SetImageList("Empty"));
  EXPECT_FALSE(Button(2).SetImage("back"));
}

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
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(Button(2).Visible());

  // What the customise dialog left is what a restore gives back.
  ASSERT_TRUE(toolbar.RestoreToolbar("1", "JORVToolBar", "Settings"));
  EXPECT_FALSE(Button(2).Visible());
}

}  // namespace
}  // namespace jorv::sim
