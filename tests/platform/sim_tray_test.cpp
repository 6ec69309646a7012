/*
 * Checks which icons the simulated tray keeps, what it logs for each call and when a click reaches
 * a handler. An icon is removed by its owner's handle and its id, and the owner here is a picture
 * box on a window that is never shown. The fixture fills one record, which the tests pass to
 * AddIcon after any changes of their own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/sim_platform.h"
#include "sim_fixture.h"

namespace jorv::sim {
namespace {

using platform::ControlKind;

class TrayTest : public ::testing::Test {
 protected:
  TrayTest() {
    auto form =
        testing::Window("frmMain", platform::WindowKind::kToolWindow,
                        {testing::Control("pichook", ControlKind::kPictureBox, {0, 0, 855, 555})});
    // The owner has to exist but need not be visible for its icon to be added and clicked.
    form.controls[0].visible = false;
    form.has_icon = true;
    window = sim.desktop().CreateWindow(form);
    record.owner = window->GetControl("pichook").Handle();
    record.id = 1;
    record.picture = window->IconHandle();
    record.tip = "Vantorel";
  }

  SimPlatform sim;
  SimTray& tray = sim.tray();
  std::unique_ptr<platform::Window> window;
  platform::TrayIconForm record;
};

TEST_F(TrayTest, KeepsIconsAndRecordsEveryCall) {
  EXPECT_TRUE(tray.AddIcon(record));
  EXPECT_FALSE(tray.AddIcon(record)) << "already there";
  ASSERT_EQ(tray.Icons().size(), 1u);
  EXPECT_EQ(SimTray::ShownTip(tray.Icons()[0]), "Vantorel");
  EXPECT_NE(tray.Icons()[0].picture, 0u);
  EXPECT_TRUE(tray.RemoveIcon(record.owner, record.id));
  EXPECT_FALSE(tray.RemoveIcon(record.owner, record.id)) << "nothing to remove";
  tray.SetRefuse(true);
  EXPECT_FALSE(tray.AddIcon(record)) << "refused";
  EXPECT_TRUE(tray.Icons().empty());
  // Failed calls are logged too: add, add again, remove, remove again, and the add that was
  // refused. Index 2 is the removal that worked and index 4 the refused add.
  ASSERT_EQ(tray.Calls().size(), 5u);
  EXPECT_EQ(tray.Calls()[2].call, "RemoveIcon");
  EXPECT_EQ(tray.Calls()[2].icon.owner, record.owner);
  EXPECT_TRUE(tray.Calls()[2].result);
  EXPECT_FALSE(tray.Calls()[4].result);
}

TEST_F(TrayTest, AClickReachesTheIconsHandlerWhileItsOwnerIsThere) {
  std::vector<platform::TrayClick> clicks;
  record.on_click = [&](platform::TrayClick click) { clicks.push_back(click); };
  EXPECT_FALSE(tray.Press(platform::TrayClick::kPress)) << "no icon";
  ASSERT_TRUE(tray.AddIcon(record));
  EXPECT_TRUE(tray.Press(platform::TrayClick::kPress));
  EXPECT_TRUE(tray.Press(platform::TrayClick::kMenu));
  EXPECT_EQ(clicks, (std::vector<platform::TrayClick>{platform::TrayClick::kPress,
                                                      platform::TrayClick::kMenu}));
  // This destroys pichook along with the window. No RemoveIcon was made, yet the press is turned
  // down and the handler is not called.
  window.reset();
  EXPECT_FALSE(tray.Press(platform::TrayClick::kPress)) << "its owner is gone";
  EXPECT_EQ(clicks.size(), 2u);
}

}  // namespace
}  // namespace jorv::sim
