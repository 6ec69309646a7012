/*
 * Runs the whole program against a simulated browser, desktop and tray, and follows the palette
 * into the tray and back. The minimise command does its work before it returns: icon added,
 * palette hidden, browser hidden if the option says so. A press on the icon brings the palette
 * back at once, but the browser returns only through the poll, so tests that look at it after a
 * restore advance the clock first. The failure cases check that a refused icon or an overlapping
 * callback leaves the palette where it was.
 */
#include <gtest/gtest.h>

#include "shared/running_program.h"
#include "tips/tip_window.h"

namespace jorv::testing {
namespace {

using platform::TrayClick;

// Started with the browser launched in its normal window; minimise-both as stored.
struct InTray : RunningProgram {
  explicit InTray(const char* min_both = "-1")
      : RunningProgram({{"DefaultLaunch", "-1"}, {"FullScreenOn", "0"}, {"MinBoth", min_both}}) {}
  // Needs a launched browser: sim.browser() is null when none was started, which is why the test
  // without a browser uses RunningProgram directly.
  sim::SimBrowser& browser() { return *sim.browser(); }
  bool PaletteShown() { return palette().window().Visible(); }
  // Lets the browser poll run a few times.
  void Poll() { desktop().AdvanceMs(600); }
};

TEST(TrayTest, MinimiseAddsTheIconAndHidesPaletteAndBrowser) {
  InTray p;
  ASSERT_TRUE(p.browser().WindowVisible());
  p.palette().cmdMin_Click();

  // An assertion that stops the test, since the next line takes element 0.
  ASSERT_EQ(p.sim.tray().Icons().size(), 1u);
  const platform::TrayIconForm& icon = p.sim.tray().Icons()[0];
  EXPECT_EQ(icon.owner, p.palette().pichook().Handle());
  EXPECT_EQ(icon.id, 1u);
  EXPECT_EQ(icon.picture, p.palette().window().IconHandle());
  EXPECT_NE(icon.picture, 0u);
  EXPECT_EQ(icon.tip, "Vantorel");
  EXPECT_EQ(sim::SimTray::ShownTip(icon), "Vantorel");

  EXPECT_FALSE(p.PaletteShown());
  EXPECT_TRUE(p.state().InTray);
  EXPECT_FALSE(p.browser().WindowVisible());
  EXPECT_FALSE(p.desktop().BusyPointer());
  // Exactly two entries: the pointer turned busy once and was set back once.
  EXPECT_EQ(p.desktop().BusyLog(), (std::vector<bool>{true, false}));

  // In the tray the poll leaves the browser hidden.
  p.Poll();
  EXPECT_FALSE(p.browser().WindowVisible());
}

TEST(TrayTest, OnlyThePressOfTheLeftButtonRestores) {
  InTray p;
  p.palette().cmdMin_Click();
  // A double click and the right button do nothing.
  for (TrayClick click : {TrayClick::kDoubleClick, TrayClick::kMenu}) {
    SCOPED_TRACE(static_cast<int>(click));
    ASSERT_TRUE(p.sim.tray().Press(click));
    // The click is recorded even when it leads to nothing, so TrayMessage alone is no sign of a
    // restore.
    EXPECT_EQ(p.palette().tray().TrayMessage, click);
    EXPECT_FALSE(p.PaletteShown());
    EXPECT_TRUE(p.state().InTray);
    EXPECT_EQ(p.sim.tray().Icons().size(), 1u);
  }

  ASSERT_TRUE(p.sim.tray().Press(TrayClick::kPress));
  EXPECT_TRUE(p.PaletteShown());
  EXPECT_TRUE(p.desktop().IsTopmost(p.palette().window().Handle()));
  EXPECT_FALSE(p.state().InTray);
  EXPECT_TRUE(p.sim.tray().Icons().empty());
  EXPECT_EQ(p.desktop().FocusedControl(), &p.palette().cmdHelp());
  EXPECT_EQ(p.palette().tray().InTrayEvent, 0);

  // The poll brings the browser back at its next tick.
  p.Poll();
  EXPECT_TRUE(p.browser().WindowVisible());
}

TEST(TrayTest, MinimiseBothOffLeavesTheBrowserAlone) {
  InTray p("0");
  // Drops what the launch itself logged, so the count of "Visible" sets below covers the minimise
  // alone.
  p.browser().ClearLog();
  p.palette().cmdMin_Click();
  EXPECT_FALSE(p.PaletteShown());
  EXPECT_TRUE(p.browser().WindowVisible());
  EXPECT_EQ(p.browser().ValuesSet("Visible").size(), 0u);
}

TEST(TrayTest, MinimiseBothSwitchedOffInTheTrayLeavesTheBrowserHiddenAfterTheRestore) {
  InTray p;
  p.palette().cmdMin_Click();
  ASSERT_FALSE(p.browser().WindowVisible());
  // The option is read again after the minimise, not remembered from it: left at -1, the same
  // press and poll would show the browser again.
  p.state().MinBoth = app::OptionValue::FromInteger(0);  // as the options dialog sets it

  ASSERT_TRUE(p.sim.tray().Press(TrayClick::kPress));
  p.Poll();
  EXPECT_TRUE(p.PaletteShown());
  EXPECT_FALSE(p.browser().WindowVisible());
}

TEST(TrayTest, WithoutABrowserThePaletteStillGoesToTheTray) {
  RunningProgram p;
  ASSERT_EQ(p.sim.browser(), nullptr);
  p.palette().cmdMin_Click();
  EXPECT_FALSE(p.palette().window().Visible());
  EXPECT_TRUE(p.state().InTray);
  EXPECT_EQ(p.sim.tray().Icons().size(), 1u);
  EXPECT_FALSE(p.desktop().BusyPointer());
}

TEST(TrayTest, AShownTipGoesWithThePalette) {
  RunningProgram p;
  p.program.frmMain->tips().TipWindowOf().ShowTip("Help");
  // Checked before minimising, so that the null pointer below is known to come from the minimise.
  ASSERT_TRUE(p.program.frmMain->tips().frmHelp->window().Visible());
  p.palette().cmdMin_Click();
  EXPECT_EQ(p.program.frmMain->tips().frmHelp, nullptr);
}

TEST(TrayTest, ARefusedIconKeepsThePaletteOnTheScreen) {
  InTray p;
  // Without an icon there would be nothing to press to get the palette back, so the refusal must
  // leave palette, state and browser as they were.
  p.sim.tray().SetRefuse(true);
  p.palette().cmdMin_Click();
  EXPECT_TRUE(p.PaletteShown());
  EXPECT_FALSE(p.state().InTray);
  EXPECT_TRUE(p.browser().WindowVisible());
  EXPECT_FALSE(p.desktop().BusyPointer());

  // Once the shell takes the icon again, minimising works as usual.
  p.sim.tray().SetRefuse(false);
  p.palette().cmdMin_Click();
  EXPECT_FALSE(p.PaletteShown());
  EXPECT_EQ(p.sim.tray().Icons().size(), 1u);
}

TEST(TrayTest, ACallbackWhileAnotherIsHandledDoesNothing) {
  InTray p;
  p.palette().cmdMin_Click();
  // The first press is swallowed but still resets the flag to 0, so the second one restores. If
  // the flag stayed at -1, the palette could not be brought back by its icon.
  p.palette().tray().InTrayEvent = -1;  // an earlier callback is still being handled
  ASSERT_TRUE(p.sim.tray().Press(TrayClick::kPress));
  EXPECT_FALSE(p.PaletteShown());
  EXPECT_EQ(p.palette().tray().InTrayEvent, 0);  // cleared on the way out

  ASSERT_TRUE(p.sim.tray().Press(TrayClick::kPress));
  EXPECT_TRUE(p.PaletteShown());
}

}  // namespace
}  // namespace jorv::testing
