#include <gtest/gtest.h>

#include "platform/sim/sim_metrics.h"
#include "platform/sim/sim_platform.h"
#include "sim_fixture.h"

namespace jorv::sim {
namespace {

using platform::ControlKind;
using platform::WindowKind;

class WindowTest : public ::testing::Test {
 protected:
  SimPlatform sim;
  SimDesktop& desktop = sim.desktop();
};

TEST_F(WindowTest, OuterSizeIsClientPlusTheFrameOfItsKind) {
  struct Case {
    WindowKind kind;
    float extra_width;
    float extra_height;
  } cases[] = {
      // openbox: 1 px borders, a 19 px title bar, a 4 px handle under sizable windows.
      {WindowKind::kToolWindow, 2 * 15, 21 * 15},
      {WindowKind::kFixedDialog, 2 * 15, 21 * 15},
      {WindowKind::kSizable, 2 * 15, 25 * 15},
      {WindowKind::kFixedSingle, 2 * 15, 2 * 15},
      {WindowKind::kBorderless, 0, 0},
  };
  // For a sizable window this gives a width of 3000 + 30 = 3030 and a height of 2000 + 375 = 2375
  // twips.
  for (const auto& c : cases) {
    auto window = desktop.CreateWindow(testing::Window("frm", c.kind));
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_FALSE(window->Visible());
    EXPECT_EQ(window->Left(), 1500);
    EXPECT_EQ(window->ClientWidth(), 3000);
    EXPECT_EQ(window->ClientHeight(), 2000);
    EXPECT_EQ(window->Width(), 3000 + c.extra_width);
    EXPECT_EQ(window->Height(), 2000 + c.extra_height);
    window->Move(10, 20, -5, 100);  // negative sizes are 0; the client never goes negative
    EXPECT_EQ(window->Width(), 0);
    EXPECT_EQ(window->ClientWidth(), 0);
    // A tool window's frame takes 315 twips, more than the 100 asked for, so its client height is
    // 0. A fixed single frame takes 30 and leaves 70, and a borderless window keeps all 100.
    EXPECT_EQ(window->ClientHeight(), std::max(0.0f, 100 - c.extra_height));
  }
}

TEST_F(WindowTest, ShowMaximisedFillsTheMonitorAndEveryCallIsLogged) {
  auto palette = desktop.CreateWindow(testing::Window("frmMain"));
  palette->Show();
  const auto browser = desktop.CreateForeignWindow("browser", {0, 0, 1500, 1500}, false);

  // (That it is shown, maximised and active is a desktop conformance case.)
  EXPECT_TRUE(desktop.ShowMaximized(browser));
  EXPECT_EQ(desktop.Find(browser)->place.width, desktop.ScreenWidth());
  EXPECT_EQ(desktop.Find(browser)->place.height, desktop.ScreenHeight());

  EXPECT_TRUE(desktop.BringToFront(palette->Handle()));
  EXPECT_EQ(desktop.GetActiveWindow(), palette->Handle());
  EXPECT_FALSE(desktop.ShowMaximized(0xdead));
  EXPECT_EQ(desktop.WindowCalls().size(), 3u);
}

// Full-screen mode, as the browser asks the window manager for it: showing it maximised
// only shows such a window, and leaving the mode gives back the place it entered from,
// maximised or not.
TEST_F(WindowTest, AFullScreenWindowIsShownNotMaximisedAndLeavesToItsOldPlace) {
  // Differs from the screen in all four values, so a place that was not given back cannot pass for
  // the right one.
  const platform::Rect normal{300, 300, 6000, 4500};
  const platform::Rect screen{0, 0, desktop.ScreenWidth(), desktop.ScreenHeight()};
  // Looks the window up again on each call to see its current place. The result of Find is used at
  // once, so the window must still exist.
  const auto place_is = [&](platform::WindowHandle window, const platform::Rect& r) {
    const platform::Rect& p = desktop.Find(window)->place;
    return p.left == r.left && p.top == r.top && p.width == r.width && p.height == r.height;
  };
  for (bool maximized_before : {false, true}) {
    SCOPED_TRACE(maximized_before ? "maximised before" : "normal before");
    const auto browser = desktop.CreateForeignWindow("browser", normal, false);
    if (maximized_before) {
      ASSERT_TRUE(desktop.ShowMaximized(browser));
    }
    desktop.SetFullScreen(browser, true);
    EXPECT_TRUE(desktop.IsFullScreen(browser));
    EXPECT_TRUE(place_is(browser, screen));

    ASSERT_TRUE(desktop.ShowMaximized(browser));
    EXPECT_TRUE(desktop.IsVisible(browser));
    EXPECT_EQ(desktop.ActiveWindow(), browser);
    EXPECT_TRUE(desktop.IsFullScreen(browser));
    // The call showed and activated the window but left its maximised state alone: still false in
    // the first pass, still true in the second.
    EXPECT_EQ(desktop.IsMaximized(browser), maximized_before);

    desktop.SetFullScreen(browser, false);
    EXPECT_FALSE(desktop.IsFullScreen(browser));
    // A window that was maximised before returns to the maximised place, which is the whole
    // screen, and not to its normal one.
    EXPECT_TRUE(place_is(browser, maximized_before ? screen : normal));
    // Out of full-screen mode the same call does maximise the window, also in the first pass.
    ASSERT_TRUE(desktop.ShowMaximized(browser));
    EXPECT_TRUE(desktop.IsMaximized(browser));
    // Goes back to the place from before maximising. In the second pass this shows that
    // full-screen mode did not overwrite it with the screen's size.
    desktop.RestoreWindow(browser);
    EXPECT_TRUE(place_is(browser, normal));
    desktop.DestroyForeignWindow(browser);
  }
}

TEST_F(WindowTest, HidingOrDestroyingTheActiveWindowPassesActivationOn) {
  auto palette = desktop.CreateWindow(testing::Window("frmMain"));
  auto splash = desktop.CreateWindow(testing::Window("frmSplash"));
  // Shows the palette without making it active, so it is there to take over when the splash goes.
  EXPECT_TRUE(desktop.ShowKeptAbove(palette->Handle(), true));
  splash->Show();
  EXPECT_EQ(desktop.GetActiveWindow(), splash->Handle());
  splash.reset();
  EXPECT_EQ(desktop.GetActiveWindow(), palette->Handle());
  EXPECT_EQ(desktop.FindWindow("frmSplash"), nullptr);
  palette->Hide();
  // No visible window of the program is left to take the activation.
  EXPECT_EQ(desktop.GetActiveWindow(), 0u);
}

// The simulated desktop's own hooks for the pointer: pointing at a control puts the
// cursor where WindowFromPoint finds it. (The window under a point itself is a desktop
// conformance case.)
TEST_F(WindowTest, PointAtPutsTheCursorWhereWindowFromPointFindsIt) {
  auto form =
      testing::Window("frmMain", WindowKind::kBorderless,
                      {testing::Control("cmdHelp", ControlKind::kPushButton, {100, 100, 600, 300}),
                       testing::Control("fraBox", ControlKind::kFrame, {900, 0, 900, 900}),
                       testing::Control("chkIn", ControlKind::kCheckBox, {150, 150, 300, 300})});
  form.controls[2].container = "fraBox";
  auto window = desktop.CreateWindow(form);
  // Covers the whole area of the program's window, so a point that misses that window finds the
  // browser.
  const auto below = desktop.CreateForeignWindow("browser", {0, 0, 15000, 15000});
  // Before the show the browser is under every point of the window.
  desktop.PointAt(window->GetControl("cmdHelp").Handle());
  // A control of a hidden window can still be pointed at, but the hit test passes through to what
  // is visible there.
  EXPECT_EQ(desktop.WindowFromPoint(desktop.GetCursorPos()), below);
  window->Show();
  // chkIn lies inside fraBox, so pointing at it must find the inner control and not the frame
  // around it, while the frame must still be found when it is pointed at itself.
  for (const char* name : {"cmdHelp", "chkIn", "fraBox"}) {
    desktop.PointAt(window->GetControl(name).Handle());
    EXPECT_EQ(desktop.WindowFromPoint(desktop.GetCursorPos()), window->GetControl(name).Handle())
        << name;
  }
  EXPECT_EQ(AsSim(*window).ControlByHandle(window->GetControl("cmdHelp").Handle())->Form().name,
            "cmdHelp");
  // An unknown handle has no centre, which is reported as an x of -1.
  EXPECT_EQ(desktop.CenterOf(0xdead).x, -1);
}

TEST_F(WindowTest, ResizeIsReportedWhenTheClientSizeChanges) {
  auto window = desktop.CreateWindow(testing::Window("frmHelpTxt", WindowKind::kSizable));
  int resized = 0;
  window->on_resize = [&] { ++resized; };
  // Changes the position but keeps the size, so no resize may be reported.
  window->Move(0, 0, window->Width(), window->Height());
  EXPECT_EQ(resized, 0);
  window->Move(0, 0, 6000, 4000);
  EXPECT_EQ(resized, 1);
  EXPECT_TRUE(desktop.ShowMaximized(window->Handle()));
  EXPECT_EQ(resized, 2);
  EXPECT_EQ(window->Width(), desktop.ScreenWidth());
}

TEST_F(WindowTest, DestroyingAWindowRaisesQueryUnloadAndClearsItsFocus) {
  auto window = desktop.CreateWindow(
      testing::Window("frmMain", WindowKind::kToolWindow,
                      {testing::Control("cmdHelp", ControlKind::kPushButton, {0, 0, 300, 300})}));
  window->Show();
  ASSERT_TRUE(window->GetControl("cmdHelp").SetFocus());
  int lost = 0;
  int unloads = 0;
  // Set after the control has gained the focus, to catch any focus event that the destruction
  // might raise.
  window->GetControl("cmdHelp").on_lost_focus = [&] { ++lost; };
  window->on_query_unload = [&] { ++unloads; };
  window.reset();
  EXPECT_EQ(unloads, 1);
  // Destroying the window drops the focus silently: the unload handler runs once, but no control
  // handler is called during the teardown.
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(desktop.FocusedControl(), nullptr);
  EXPECT_EQ(desktop.GetActiveWindow(), 0u);
  EXPECT_TRUE(desktop.ProgramWindows().empty());
}

TEST_F(WindowTest, ControlsByNameAreTypedAndUnknownNamesThrow) {
  auto window = desktop.CreateWindow(
      testing::Window("frmMain", WindowKind::kToolWindow,
                      {testing::Control("cmdHelp", ControlKind::kPushButton, {0, 0, 300, 300})}));
  EXPECT_NO_THROW(window->GetButton("cmdHelp"));
  // Asking for an existing control as the wrong kind throws the same error type as asking for an
  // unknown name.
  EXPECT_THROW(window->GetCheckBox("cmdHelp"), std::logic_error);
  EXPECT_THROW(window->GetControl("cmdNone"), std::logic_error);
  EXPECT_THROW(window->GetMenu("mnuPOP"), std::logic_error);
}

}  // namespace
}  // namespace jorv::sim

namespace jorv::sim {
namespace {

// A program declared before its platform is destroyed after it: its windows and timers
// must not reach back into the desktop that has gone.
TEST(WindowLifetimeTest, AWindowMayOutliveItsDesktop) {
  // Declared outside the block so that it is still alive when sim is destroyed at the block's end.
  std::unique_ptr<platform::Window> window;
  int unloads = 0;
  {
    SimPlatform sim;
    window = sim.desktop().CreateWindow(testing::Window("frmMain"));
    // An enabled timer leaves the window with something still running on the desktop when that
    // goes away.
    window->AddTimer("Timer3", 200).SetEnabled(true);
    window->on_query_unload = [&] { ++unloads; };
  }
  window.reset();
  // The handler was set, but with the desktop gone the window is destroyed without raising the
  // unload event.
  EXPECT_EQ(unloads, 0);
}

}  // namespace
}  // namespace jorv::sim

namespace jorv::sim {
namespace {

TEST(PopupMenuTest, ChosenItemsRunOnlyFromAShownMenuAndWhenEnabled) {
  SimPlatform sim;
  auto form = testing::Window("frmMain");
  form.menus = {
      {"mnuPOP", "popMenu", {{"mnuShrink", "Grow"}, {"mnuMSIE", "MSIE"}, {"mnusep", "-"}}}};
  auto window = sim.desktop().CreateWindow(form);
  auto& menu = window->GetMenu("mnuPOP");
  auto& sim_menu = AsSim(*window).SimPopup("mnuPOP");
  std::vector<std::string> chosen;
  menu.Item("mnuShrink").on_click = [&] { chosen.push_back("grow"); };
  menu.Item("mnuMSIE").on_click = [&] { chosen.push_back("msie"); };
  EXPECT_THROW(menu.Item("mnuNone"), std::logic_error);
  EXPECT_EQ(menu.Item("mnusep").Caption(), "-");

  EXPECT_FALSE(sim_menu.Choose("mnuShrink")) << "not shown";
  // The menu opens at the cursor, so the position has to be set before Popup.
  sim.desktop().SetCursorPos({300, 200});
  menu.Popup();
  EXPECT_TRUE(sim_menu.Shown());
  EXPECT_EQ(sim_menu.PopupPosition().x, 300);
  menu.Item("mnuMSIE").SetEnabled(false);
  // A refused choice, here a disabled item and then the separator, leaves the menu open, so the
  // valid choice below still works.
  EXPECT_FALSE(sim_menu.Choose("mnuMSIE"));
  EXPECT_FALSE(sim_menu.Choose("mnusep"));
  EXPECT_TRUE(sim_menu.Choose("mnuShrink"));
  // An accepted choice closes the menu, so a further one would need a new Popup.
  EXPECT_FALSE(sim_menu.Shown());
  EXPECT_EQ(chosen, std::vector<std::string>{"grow"});
}

}  // namespace
}  // namespace jorv::sim
