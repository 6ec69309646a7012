#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "help/help_window.h"
#include "options/options_dialog.h"
#include "shared/running_program.h"
#include "tips/tip_window.h"

namespace jorv::testing {
namespace {

using Store = std::map<std::string, std::string>;

// A started program with the options dialog open.
struct WithDialog : RunningProgram {
  explicit WithDialog(StoredOptions stored = {}) : RunningProgram(stored) { Open(); }
  void Open() {
    palette().cmdSetup_Click();
    ASSERT_NE(program.frmMain->options().frmOptions, nullptr);
  }
  options::OptionsDialog& dialog() { return *program.frmMain->options().frmOptions; }
  sim::SimWindow& window() { return Sim(dialog().window()); }
  // The user clicks a control of the dialog.
  void Click(const std::string& name) { ASSERT_TRUE(window().Sim(name).Click()) << name; }
  std::int16_t Box(const std::string& name) { return dialog().Box(name).Value(); }
};

// Launched in the browser's normal window.
constexpr StoredOptions kBrowserInNormalWindow = {{"DefaultLaunch", "-1"}, {"FullScreenOn", "0"}};

// Every check box the option table lists has its handler. (A compile-time check cannot
// hold this: a member function pointer compared in a constant expression is refused by
// the sanitizer build.)
TEST(OptionsDialogTest, EveryCheckBoxOfTheTableHasItsHandler) {
  for (app::OptionId id : app::kCheckBoxOptions)
    EXPECT_NE(options::OptionsDialog::HandlerOf(id), nullptr) << app::Option(id).key;
}

TEST(OptionsDialogTest, OpensCentredOnTopFilledFromTheStore) {
  WithDialog p({{"DefaultLaunch", "0"},
                {"FullScreenOn", "False"},
                {"StatusBarOn", "0"},
                {"MenuOn", "True"},
                {"ToolTips", "-1"},
                {"ExitBoth", "0"},
                {"MinBoth", "-1"},
                {"UseBarsShown", "True"},
                {"ButtonSize", "2"},
                {"MenuFull", "-1"},
                {"ShowSplash", "0"},
                {"Browser", "chromium"}});
  const Store before = p.Stored();
  sim::SimWindow& w = p.window();
  EXPECT_EQ(w.Caption(), "JORV Options");
  EXPECT_TRUE(w.Visible());
  EXPECT_TRUE(w.Topmost());
  const float screen_w = p.desktop().ScreenWidth(), screen_h = p.desktop().ScreenHeight();
  EXPECT_FLOAT_EQ(w.Left(), std::trunc(std::nearbyint(screen_w - w.Width()) / 2));
  EXPECT_FLOAT_EQ(w.Top(), std::trunc(std::nearbyint(screen_h - w.Height()) / 2));
  EXPECT_FLOAT_EQ(w.ClientWidth(), 4110);
  EXPECT_FLOAT_EQ(w.ClientHeight(), 6915);  // a line taller for the choice of browser

  const Store boxes = {{"chkLaunch", "0"},     {"chkFullScreen", "0"},    {"chkStatusbar", "0"},
                       {"chkMenuBar", "-1"},   {"chkToolTips", "-1"},     {"chkExitBoth", "0"},
                       {"chkMinBoth", "-1"},   {"chkUseBarsShown", "-1"}, {"chkMenuFull", "-1"},
                       {"chkShowSplash", "0"}, {"chkChromium", "-1"}};
  for (const auto& [box, value] : boxes)
    EXPECT_EQ(std::to_string(p.Box(box)), value) << box;
  EXPECT_FALSE(p.dialog().optButtonSize(0).Selected());
  EXPECT_TRUE(p.dialog().optButtonSize(1).Selected());
  EXPECT_FALSE(p.dialog().optButtonSize(2).Selected());

  EXPECT_TRUE(p.state().OptionsReady);
  EXPECT_EQ(p.desktop().FocusedControl(), &w.GetButton("cmdClose"));
  EXPECT_FALSE(p.desktop().BusyPointer());
  // Filling the boxes saved nothing.
  EXPECT_EQ(p.Stored(), before);
}

TEST(OptionsDialogTest, OpeningAgainChangesNothingButThePointer) {
  WithDialog p;
  const platform::WindowHandle first = p.window().Handle();
  p.Click("chkMinBoth");
  p.desktop().ClearBusyLog();
  p.palette().cmdSetup_Click();
  EXPECT_EQ(p.window().Handle(), first);
  EXPECT_EQ(p.Box("chkMinBoth"), 0);
  EXPECT_FALSE(p.desktop().BusyPointer());
  EXPECT_EQ(p.desktop().BusyLog(), (std::vector<bool>{true, false}));
}

TEST(OptionsDialogTest, EachChangeWritesItsKeyAndText) {
  // From an empty store: one click on each control, the store afterwards.
  const struct {
    const char* control;
    Store stored;
  } cases[] = {
      {"chkStatusbar", {{"StatusBarOn", "0"}}},    {"chkMenuBar", {{"MenuOn", "0"}}},
      {"chkMenuFull", {{"MenuFull", "-1"}}},       {"chkFullScreen", {{"FullScreenOn", "0"}}},
      {"chkToolTips", {{"ToolTips", "0"}}},        {"chkShowSplash", {{"ShowSplash", "0"}}},
      {"chkMinBoth", {{"MinBoth", "0"}}},          {"chkExitBoth", {{"ExitBoth", "0"}}},
      {"chkLaunch", {{"DefaultLaunch", "-1"}}},    {"chkUseBarsShown", {{"UseBarsShown", "-1"}}},
      {"chkChromium", {{"Browser", "Chromium"}}},  {"optButtonSize(0)", {}},
      {"optButtonSize(1)", {{"ButtonSize", "2"}}}, {"optButtonSize(2)", {{"ButtonSize", "3"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    WithDialog p;
    ASSERT_TRUE(p.Stored().empty());
    p.Click(c.control);
    EXPECT_EQ(p.Stored(), c.stored);
  }
}

TEST(OptionsDialogTest, ChangesReachTheStateAndTheStartUp) {
  WithDialog p;
  for (const char* box : {"chkStatusbar", "chkMinBoth", "chkExitBoth", "chkShowSplash", "chkLaunch",
                          "chkToolTips", "chkUseBarsShown"})
    p.Click(box);
  EXPECT_TRUE(p.state().StatusBarOn.IsOff());
  EXPECT_TRUE(p.state().MinBoth.IsOff());
  EXPECT_TRUE(p.state().ExitBoth.IsOff());
  EXPECT_TRUE(p.state().ShowSplash.IsOff());
  EXPECT_TRUE(p.state().UseBarsShown.IsOn());
  // The launch and tips options are read again only when the palette or the dialog loads.
  EXPECT_TRUE(p.state().DefaultLaunch.IsOff());
  EXPECT_TRUE(p.state().ToolTips.IsOn());

  // The next start reads what the dialog wrote: no splash window.
  sim::SimPlatform next;
  startup::Program again(next.platform());
  for (const auto& [key, text] : p.Stored())
    ASSERT_TRUE(next.settings().Write("JORV", "Options", key, text).ok());
  ASSERT_TRUE(startup::Main(again));
  EXPECT_EQ(next.desktop().FindWindow("frmSplash"), nullptr);
  EXPECT_TRUE(again.state.DefaultLaunch.IsOn());
  EXPECT_FALSE(again.frmMain->Timer2().Enabled());
}

TEST(OptionsDialogTest, StatusBarBoxSwitchesTheRunningBrowser) {
  WithDialog p(kBrowserInNormalWindow);
  p.Click("chkStatusbar");
  EXPECT_FALSE(p.sim.browser()->StatusBarShown());
  p.Click("chkStatusbar");
  EXPECT_TRUE(p.sim.browser()->StatusBarShown());
}

TEST(OptionsDialogTest, FullScreenBoxSwitchesTheBrowserAndTheCaptionButNotTheState) {
  WithDialog p(kBrowserInNormalWindow);
  ASSERT_EQ(p.palette().cmdMax().Caption(), "^");
  p.Click("chkFullScreen");
  EXPECT_TRUE(p.sim.browser()->FullScreen());
  EXPECT_EQ(p.palette().cmdMax().Caption(), "v");
  EXPECT_EQ(p.state().FullScreenState, 0);
  EXPECT_EQ(p.state().FullScreenOn, -1);

  // The toggle still takes the browser for being in its normal window: it enters
  // full-screen mode once more rather than leaving it.
  p.sim.browser()->ClearLog();
  p.palette().cmdMax_Click();
  EXPECT_EQ(p.state().FullScreenState, -1);
  EXPECT_TRUE(p.sim.browser()->FullScreen());
  EXPECT_EQ(p.sim.browser()->ValuesSet("FullScreen"), std::vector<platform::Value>{true});
}

TEST(OptionsDialogTest, WithoutABrowserOnlyTheStoreAndTheCaptionChange) {
  WithDialog p({{"FullScreenOn", "0"}});
  p.Click("chkFullScreen");
  p.Click("chkStatusbar");
  p.Click("chkMenuBar");
  p.Click("chkMenuFull");
  EXPECT_EQ(p.sim.browser(), nullptr);
  EXPECT_EQ(p.palette().cmdMax().Caption(), "v");
  EXPECT_EQ(
      p.Stored(),
      (Store{{"FullScreenOn", "-1"}, {"StatusBarOn", "0"}, {"MenuOn", "0"}, {"MenuFull", "-1"}}));
}

TEST(OptionsDialogTest, MenuBarBoxesApplyButDoNotSaveWhileNotInteractive) {
  WithDialog p(kBrowserInNormalWindow);
  p.sim.browser()->ClearLog();
  p.state().Interactive = false;  // as while the menu bar is re-applied
  p.Click("chkMenuBar");
  p.Click("chkMenuFull");
  EXPECT_TRUE(p.Stored().count("MenuOn") == 0 && p.Stored().count("MenuFull") == 0);
  EXPECT_TRUE(p.state().MenuOn.IsOn());
  EXPECT_TRUE(p.state().MenuFull.IsOff());
  // Normal window: the menu-bar option applies its value, the full-screen one hides it.
  EXPECT_EQ(p.sim.browser()->ValuesSet("MenuBar"),
            (std::vector<platform::Value>{std::int16_t{0}, false}));

  p.state().Interactive = true;
  p.Click("chkMenuBar");
  EXPECT_EQ(p.Stored().at("MenuOn"), "-1");
  EXPECT_TRUE(p.sim.browser()->MenuBarShown());
}

TEST(OptionsDialogTest, ProgressiveShrinkBoxResetsTheStageAndKeepsTheLayout) {
  WithDialog p({{"UseBarsShown", "-1"}, {"BarsShown", "2"}});
  ASSERT_EQ(p.state().BarsShown, 2);
  const platform::Rect before = p.palette().window().Place();
  p.Click("chkUseBarsShown");
  EXPECT_EQ(p.state().BarsShown, 4);
  EXPECT_TRUE(p.state().UseBarsShown.IsOff());
  p.Click("chkUseBarsShown");
  EXPECT_EQ(p.state().BarsShown, 4);
  const platform::Rect after = p.palette().window().Place();
  EXPECT_FLOAT_EQ(after.width, before.width);
  EXPECT_FLOAT_EQ(after.height, before.height);
}

TEST(OptionsDialogTest, OpeningReadsTheStoreAgain) {
  // Progressive shrink on, stage 3 stored: the shrink button goes on to stage 2 in
  // memory only; opening the dialog brings back the stored stage. Button size 1 presets
  // the collapsed layout until the next layout.
  WithDialog p({{"UseBarsShown", "-1"}, {"BarsShown", "3"}});
  p.Click("cmdClose");
  ASSERT_TRUE(p.Sim(p.palette().window()).SimBar("Toolbar1").ClickButton("shrink"));
  ASSERT_EQ(p.state().BarsShown, 2);
  p.state().NarrowLayout = false;
  p.Open();
  EXPECT_EQ(p.state().BarsShown, 3);
  EXPECT_TRUE(p.state().NarrowLayout);
}

TEST(OptionsDialogTest, AButtonSizeChosenWhileCollapsedLaysThePaletteOutFullWidth) {
  WithDialog p;
  sim::SimToolbar& toolbar = p.Sim(p.palette().window()).SimBar("Toolbar1");
  ASSERT_TRUE(toolbar.ClickButton("shrink"));
  ASSERT_TRUE(p.state().NarrowLayout);
  p.Click("optButtonSize(1)");
  EXPECT_FALSE(p.state().NarrowLayout);
  EXPECT_EQ(p.state().ButtonSize, 2);
  EXPECT_FALSE(p.desktop().BusyPointer());

  // The same palette as a start with that size.
  RunningProgram fresh({{"ButtonSize", "2"}});
  const platform::Rect expected = fresh.palette().window().Place();
  const platform::Rect got = p.palette().window().Place();
  EXPECT_FLOAT_EQ(got.width, expected.width);
  EXPECT_FLOAT_EQ(got.height, expected.height);
}

TEST(OptionsDialogTest, TipsSwitchedOffHideAShownTipAtOnceAndComeBackWithoutARestart) {
  WithDialog p;
  // The dialog stays above the palette: the palette is moved clear of it first.
  auto& palette = p.palette().window();
  palette.Move(0, 0, palette.Width(), palette.Height());
  p.desktop().ActivateWindow(palette.Handle());
  p.desktop().SetCursorPos(p.PointOn(p.palette().cmdHelp()));
  bool shown = false, gone = false;
  p.desktop().PostAt(1100, [&] {
    shown =
        p.program.frmMain->tips().frmHelp && p.program.frmMain->tips().frmHelp->window().Visible();
    p.Click("chkToolTips");
    gone = p.program.frmMain->tips().frmHelp == nullptr;
  });
  p.desktop().AdvanceMs(3000);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(gone);
  EXPECT_FALSE(p.palette().Timer2().Enabled());
  auto tooltip = [&](int index) { return (*p.palette().Toolbar1().Button(index))->ToolTipText(); };
  EXPECT_EQ(tooltip(2), "");

  p.Click("chkToolTips");
  EXPECT_TRUE(p.palette().Timer2().Enabled());
  EXPECT_EQ(tooltip(2), "Go Back");
  EXPECT_EQ(p.Stored().at("ToolTips"), "-1");
}

TEST(OptionsDialogTest, CloseAndTheMenuBarReapplicationCloseTheDialog) {
  WithDialog p({{"DefaultLaunch", "-1"}, {"FullScreenOn", "0"}, {"MenuFull", "-1"}});
  p.Click("cmdClose");
  EXPECT_EQ(p.program.frmMain->options().frmOptions, nullptr);
  EXPECT_FALSE(p.state().OptionsReady);
  EXPECT_EQ(p.desktop().FindWindow("frmOptions"), nullptr);

  // A close box the window manager draws anyway, or Alt+F4, presses Close.
  p.Open();
  ASSERT_TRUE(p.window().CloseByUser());
  EXPECT_EQ(p.program.frmMain->options().frmOptions, nullptr);
  EXPECT_FALSE(p.state().OptionsReady);

  // Escape from any of its boxes presses Close, and changes no box.
  p.Open();
  const std::int16_t tips = p.Box("chkToolTips");
  ASSERT_TRUE(p.window().Sim("chkToolTips").KeyDown(platform::kEscapeKey, 0));
  EXPECT_EQ(p.program.frmMain->options().frmOptions, nullptr);
  EXPECT_EQ(p.state().ToolTips.AsInteger(), tips);

  // Entering full-screen mode with the full-screen menu bar on re-applies it.
  p.Open();
  p.palette().cmdMax_Click();
  EXPECT_EQ(p.program.frmMain->options().frmOptions, nullptr);
  EXPECT_FALSE(p.state().OptionsReady);
  EXPECT_TRUE(p.state().Interactive);
  // Closing when none is open does nothing.
  p.program.frmMain->options().CloseOptionsIfOpen();
}

TEST(OptionsDialogTest, HelpButtonOpensTheHelpWindowWithoutTheBusyPointer) {
  WithDialog p;
  p.desktop().ClearBusyLog();
  p.Click("cndHelp");
  ASSERT_NE(p.program.frmMain->help().frmHelpTxt, nullptr);
  EXPECT_TRUE(p.program.frmMain->help().frmHelpTxt->window().Visible());
  EXPECT_EQ(p.desktop().FocusedControl(), &p.program.frmMain->help().frmHelpTxt->txtHelp());
  for (bool on : p.desktop().BusyLog())
    EXPECT_FALSE(on);
}

TEST(OptionsDialogTest, AChangeTheStoreRefusesStaysForTheRunAndIsWrittenLater) {
  WithDialog p;
  p.sim.settings().SetWritable(false);
  p.Click("chkMinBoth");
  EXPECT_TRUE(p.state().MinBoth.IsOff());
  EXPECT_TRUE(p.Stored().empty());

  // Opened again, the dialog shows the choice, and the state keeps it.
  p.Click("cmdClose");
  p.Open();
  EXPECT_EQ(p.Box("chkMinBoth"), 0);
  EXPECT_TRUE(p.state().MinBoth.IsOff());

  // Once the store takes writes again, the next opening writes it.
  p.sim.settings().SetWritable(true);
  p.Click("cmdClose");
  p.Open();
  EXPECT_EQ(p.Stored(), (Store{{"MinBoth", "0"}}));
  EXPECT_TRUE(p.program.frmMain->options().unsaved_options.empty());
}

TEST(OptionsDialogTest, TheDialogWorksWhileThePaletteIsInTheTray) {
  WithDialog p;
  p.palette().cmdMin_Click();
  ASSERT_TRUE(p.state().InTray);
  EXPECT_TRUE(p.window().Visible());
  p.Click("chkExitBoth");
  EXPECT_EQ(p.Stored().at("ExitBoth"), "0");
}

}  // namespace
}  // namespace jorv::testing
