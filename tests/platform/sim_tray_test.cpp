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
    form.controls[0].visible = false;
    form.has_icon = true;
    window = sim.desktop().CreateWindow(form);
    record.cbSize = platform::kNotifyIconDataSize;
    record.hWnd = window->GetControl("pichook").Handle();
    record.uID = 1;
    record.uFlags = platform::kNifMessage | platform::kNifIcon | platform::kNifTip;
    record.uCallbackMessage = platform::kWmMouseMove;
    record.hIcon = window->IconHandle();
    record.szTip = std::string("Vantorel") + '\0' + std::string(55, ' ');
  }

  SimPlatform sim;
  SimTray& tray = sim.tray();
  std::unique_ptr<platform::Window> window;
  platform::NotifyIconData record;
};

TEST_F(TrayTest, KeepsIconsAndRecordsEveryCall) {
  EXPECT_TRUE(tray.ShellNotifyIcon(platform::kNimAdd, record));
  EXPECT_FALSE(tray.ShellNotifyIcon(platform::kNimAdd, record)) << "already there";
  ASSERT_EQ(tray.Icons().size(), 1u);
  EXPECT_EQ(SimTray::ShownTip(tray.Icons()[0]), "Vantorel");
  EXPECT_NE(tray.Icons()[0].hIcon, 0u);
  EXPECT_TRUE(tray.ShellNotifyIcon(platform::kNimDelete, record));
  EXPECT_FALSE(tray.ShellNotifyIcon(platform::kNimDelete, record)) << "nothing to delete";
  record.cbSize = 0;
  EXPECT_FALSE(tray.ShellNotifyIcon(platform::kNimAdd, record)) << "wrong size";
  record.cbSize = platform::kNotifyIconDataSize;
  tray.SetRefuse(true);
  EXPECT_FALSE(tray.ShellNotifyIcon(platform::kNimAdd, record)) << "refused";
  EXPECT_TRUE(tray.Icons().empty());
  ASSERT_EQ(tray.Calls().size(), 6u);
  EXPECT_EQ(tray.Calls()[2].message, platform::kNimDelete);
  EXPECT_EQ(tray.Calls()[4].data.cbSize, 0u);
}

TEST_F(TrayTest, APressReachesTheHiddenPictureBoxAsAMouseMove) {
  std::vector<float> xs;
  window->GetControl("pichook").on_mouse_move = [&](int button, int shift, float x, float y) {
    EXPECT_EQ(button, 0);
    EXPECT_EQ(shift, 0);
    EXPECT_EQ(y, 0);
    xs.push_back(x);
  };
  EXPECT_FALSE(tray.Press(platform::kWmLButtonDown)) << "no icon";
  ASSERT_TRUE(tray.ShellNotifyIcon(platform::kNimAdd, record));
  EXPECT_TRUE(tray.Press(platform::kWmLButtonDown));
  EXPECT_TRUE(tray.Press(platform::kWmRButtonUp));
  EXPECT_EQ(xs, (std::vector<float>{513 * 15, 517 * 15}));
}

TEST(InstanceTest, TwoLocksOnOneRegistryConflictUntilTheFirstGoes) {
  auto first = std::make_unique<SimPlatform>();
  EXPECT_TRUE(first->instance().Acquire());
  SimPlatform second(first->instance_registry());
  EXPECT_FALSE(second.instance().Acquire());
  SimPlatform elsewhere;  // another machine
  EXPECT_TRUE(elsewhere.instance().Acquire());
  first.reset();  // the first program ended
  EXPECT_TRUE(second.instance().Acquire());
}

}  // namespace
}  // namespace jorv::sim
