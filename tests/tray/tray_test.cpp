#include <gtest/gtest.h>

#include <functional>
#include <string>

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

// A tray that refuses the icon (or no tray at all): the pair goes to the task bar
// instead, the palette listed there as an ordinary window, and comes back from there.
TEST(TrayTest, ARefusedIconSendsThePairToTheTaskBarInstead) {
  InTray p;
  p.sim.tray().SetRefuse(true);
  p.palette().cmdMin_Click();
  const platform::WindowHandle palette = p.palette().window().Handle();
  EXPECT_FALSE(p.PaletteShown());
  EXPECT_TRUE(p.palette().window().MinimizedToTaskBar());
  EXPECT_TRUE(p.state().InTray);
  EXPECT_EQ(p.palette().tray().Hidden(), tray::HiddenIn::kTaskBar);
  EXPECT_FALSE(p.browser().WindowVisible());
  EXPECT_TRUE(p.sim.tray().Icons().empty());
  EXPECT_FALSE(p.desktop().BusyPointer());
  p.Poll();
  EXPECT_FALSE(p.browser().WindowVisible()) << "the poll showed the browser of a hidden pair";

  ASSERT_TRUE(p.desktop().RestoreFromTaskBar(palette));
  EXPECT_TRUE(p.PaletteShown());
  EXPECT_FALSE(p.palette().window().MinimizedToTaskBar());
  EXPECT_FALSE(p.state().InTray);
  EXPECT_EQ(p.desktop().FocusedControl(), &p.palette().cmdHelp());
  p.Poll();
  EXPECT_TRUE(p.browser().WindowVisible());

  // Once the shell takes the icon again, minimising goes to the tray as usual.
  p.sim.tray().SetRefuse(false);
  p.palette().cmdMin_Click();
  EXPECT_FALSE(p.PaletteShown());
  EXPECT_FALSE(p.palette().window().MinimizedToTaskBar());
  EXPECT_EQ(p.sim.tray().Icons().size(), 1u);
}

// With neither a tray nor a task bar, hiding would lose the pair: it stays, and the
// status line says why nothing happened.
TEST(TrayTest, WithNowhereToGoThePairStaysAndTheStatusLineSaysSo) {
  InTray p;
  p.sim.tray().SetRefuse(true);
  p.desktop().SetTaskBar(false);
  p.palette().cmdMin_Click();
  EXPECT_TRUE(p.PaletteShown());
  EXPECT_FALSE(p.state().InTray);
  EXPECT_TRUE(p.browser().WindowVisible());
  EXPECT_EQ(p.palette().lblStatus().Text(), std::string(" ") + tray::kNowhereToMinimize);
  EXPECT_FALSE(p.desktop().BusyPointer());
}

// However the pair was hidden, each way back gives the same state: the palette shown with
// the focus on the help button, nothing left in the tray, and the browser back at the
// next poll. The ways of the keyboard leave the keyboard with the palette.
TEST(TrayTest, EveryWayBackRestoresThePairAsTheIconDoes) {
  struct WayBack {
    const char* name;
    bool tray;  // hidden in the tray, else in the task bar
    std::function<void(InTray&)> bring;
    bool keyboard = false;  // the palette keeps the keyboard once the browser is back
  };
  const auto global_key = [](InTray& p) {
    ASSERT_TRUE(p.desktop().PressGlobalKey(tray::kGlobalKey));
  };
  const auto second_start = [](InTray& p) {
    sim::SimPlatform second_machine(p.sim.instance_registry());
    startup::Program second(second_machine.platform());
    EXPECT_FALSE(startup::Main(second));
  };
  const WayBack ways[] = {
      {"the tray's icon", true,
       [](InTray& p) { ASSERT_TRUE(p.sim.tray().Press(TrayClick::kPress)); }},
      {"the tray going away", true, [](InTray& p) { p.sim.tray().EndTray(); }},
      {"the global key from the tray", true, global_key, true},
      {"a second start from the tray", true, second_start, true},
      {"the task bar", false,
       [](InTray& p) {
         ASSERT_TRUE(p.desktop().RestoreFromTaskBar(p.palette().window().Handle()));
       },
       true},
      {"the global key from the task bar", false, global_key, true},
      {"a second start from the task bar", false, second_start, true},
  };
  for (const WayBack& way : ways) {
    SCOPED_TRACE(way.name);
    InTray p;
    p.sim.tray().SetRefuse(!way.tray);
    p.palette().cmdMin_Click();
    ASSERT_TRUE(p.state().InTray);
    ASSERT_FALSE(p.browser().WindowVisible());
    way.bring(p);
    EXPECT_TRUE(p.PaletteShown());
    EXPECT_FALSE(p.palette().window().MinimizedToTaskBar());
    EXPECT_FALSE(p.state().InTray);
    EXPECT_EQ(p.palette().tray().Hidden(), tray::HiddenIn::kNowhere);
    EXPECT_TRUE(p.sim.tray().Icons().empty());
    EXPECT_TRUE(p.desktop().IsTopmost(p.palette().window().Handle()));
    EXPECT_EQ(p.desktop().ActiveWindow(), p.palette().window().Handle());
    EXPECT_EQ(p.desktop().FocusedControl(), &p.palette().cmdHelp());
    p.Poll();
    EXPECT_TRUE(p.browser().WindowVisible());
    if (way.keyboard) {
      EXPECT_EQ(p.desktop().ActiveWindow(), p.palette().window().Handle());
    }
  }
}

// A tray that goes away while the palette is on the screen, or while the pair is in the
// task bar, changes nothing.
TEST(TrayTest, ATrayGoingAwayLeavesAPairThatIsNotInItAlone) {
  InTray p;
  p.sim.tray().EndTray();
  EXPECT_TRUE(p.PaletteShown());
  // The pair now goes to the task bar, and stays there when the tray is gone.
  p.palette().cmdMin_Click();
  ASSERT_EQ(p.palette().tray().Hidden(), tray::HiddenIn::kTaskBar);
  p.sim.tray().EndTray();
  EXPECT_FALSE(p.PaletteShown());
  EXPECT_TRUE(p.state().InTray);
}

// The global key: from the full-screen browser to the palette, which takes the keyboard;
// from the palette back to the browser; with no browser running, it stays on the palette.
TEST(TrayTest, TheGlobalKeyGoesToThePaletteAndBackToThePage) {
  InTray p;
  const platform::WindowHandle palette = p.palette().window().Handle();
  const platform::WindowHandle browser = p.browser().Hwnd();
  p.desktop().ActivateWindow(browser);
  ASSERT_EQ(p.desktop().ActiveWindow(), browser);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(p.desktop().PressGlobalKey(tray::kGlobalKey));
    EXPECT_EQ(p.desktop().ActiveWindow(), palette);
    EXPECT_TRUE(p.desktop().IsTopmost(palette));
    ASSERT_TRUE(p.desktop().PressGlobalKey(tray::kGlobalKey));
    EXPECT_EQ(p.desktop().ActiveWindow(), browser);
    EXPECT_TRUE(p.browser().WindowVisible());
  }

  RunningProgram alone;
  const platform::WindowHandle foreign =
      alone.desktop().CreateForeignWindow("editor", {0, 0, 3000, 3000});
  alone.desktop().ActivateWindow(foreign);
  for (int press = 0; press < 2; ++press) {
    ASSERT_TRUE(alone.desktop().PressGlobalKey(tray::kGlobalKey));
    EXPECT_EQ(alone.desktop().ActiveWindow(), alone.palette().window().Handle()) << press;
  }
}

// The browser's window that cannot be brought forward, on the way back from the tray or
// from the palette to the page: the palette goes on with the keyboard, the browser stays
// launched, and why is recorded (a window that is gone as the browser's).
TEST(TrayTest, ABrowserWindowThatCannotComeForwardIsRecordedWithWhy) {
  using platform::ErrorKind;
  struct Case {
    ErrorKind kind;
    const char* why;
  } cases[] = {
      {ErrorKind::kGone, "the browser's window is gone"},
      {ErrorKind::kRefused, "the window manager refused"},
      {ErrorKind::kNotSupported, "this desktop makes no such window call"},
  };
  const auto fail_window_calls = [](InTray& p, ErrorKind kind) {
    if (kind == ErrorKind::kGone)
      p.desktop().DestroyForeignWindow(p.browser().Hwnd());
    else
      p.desktop().SetWindowCallsFail(kind);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // From the palette to the page.
    InTray p;
    const platform::WindowHandle palette = p.palette().window().Handle();
    ASSERT_TRUE(p.desktop().PressGlobalKey(tray::kGlobalKey));
    ASSERT_EQ(p.desktop().ActiveWindow(), palette);
    p.sim.diagnostics().Clear();
    fail_window_calls(p, c.kind);
    ASSERT_TRUE(p.desktop().PressGlobalKey(tray::kGlobalKey));
    EXPECT_EQ(p.desktop().ActiveWindow(), palette);
    EXPECT_TRUE(p.state().Launched);
    ASSERT_EQ(p.sim.diagnostics().absorbed().size(), 1u);
    EXPECT_EQ(p.sim.diagnostics().absorbed()[0].where, "Tray::GlobalKey_Press");
    EXPECT_EQ(p.sim.diagnostics().absorbed()[0].why, c.why);
    EXPECT_EQ(p.sim.diagnostics().absorbed()[0].kind, c.kind);

    // Back from the tray, the browser with the palette.
    InTray back;
    back.palette().cmdMin_Click();
    ASSERT_TRUE(back.state().InTray);
    back.sim.diagnostics().Clear();
    fail_window_calls(back, c.kind);
    ASSERT_TRUE(back.desktop().PressGlobalKey(tray::kGlobalKey));
    EXPECT_TRUE(back.PaletteShown());
    EXPECT_FALSE(back.state().InTray);
    EXPECT_EQ(back.desktop().FocusedControl(), &back.palette().cmdHelp());
    ASSERT_FALSE(back.sim.diagnostics().absorbed().empty());
    EXPECT_EQ(back.sim.diagnostics().absorbed()[0].where, "Tray::BringBack");
    EXPECT_EQ(back.sim.diagnostics().absorbed()[0].why, c.why);
  }
}

// A key another program holds is said in the status line; where no program can hold
// one, nothing is said. Either way the program runs on, and lets go of a key it holds
// when it ends.
TEST(TrayTest, TheGlobalKeyTakenOrUnavailableAndLetGoAtTheEnd) {
  {
    sim::SimPlatform sim;
    sim.desktop().TakeGlobalKey(tray::kGlobalKey);
    startup::Program program(sim.platform());
    ASSERT_TRUE(startup::Main(program));
    EXPECT_EQ(program.frmMain->lblStatus().Text(), std::string(" ") + tray::kGlobalKeyTaken);
    EXPECT_FALSE(sim.desktop().PressGlobalKey(tray::kGlobalKey));
  }
  {
    sim::SimPlatform sim;
    sim.desktop().SetGlobalKeysUnavailable(true);
    startup::Program program(sim.platform());
    ASSERT_TRUE(startup::Main(program));
    EXPECT_EQ(program.frmMain->lblStatus().Text(), "");
  }
  sim::SimPlatform sim;
  {
    startup::Program program(sim.platform());
    ASSERT_TRUE(startup::Main(program));
  }
  EXPECT_FALSE(sim.desktop().PressGlobalKey(tray::kGlobalKey)) << "the key outlived the program";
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
