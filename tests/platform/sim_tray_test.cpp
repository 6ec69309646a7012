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

}  // namespace
}  // namespace jorv::sim
