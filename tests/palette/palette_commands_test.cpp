// The palette's commands: what reaches the browser, the pointer, the focus, the store.
#include <map>
#include <string>
#include <vector>

#include "app/options.h"
#include "options/options_dialog.h"
#include "palette_fixture.h"
#include "tips/tip_window.h"

namespace jorv::palette {
namespace {

class CommandsTest : public PaletteTest {
 protected:
  // The program started without a browser.
  void SetUp() override {
    Store("DefaultLaunch", "0");
    Start();
  }

  // A browser started with the MSIE button.
  void Launch() {
    ASSERT_TRUE(bar().ClickButton("MSIE"));
    ASSERT_NE(browser(), nullptr);
    browser()->ClearLog();
    desktop().ClearWindowCalls();
    desktop().ClearBusyLog();
  }

  int WindowCallsNamed(const std::string& call) {
    int count = 0;
    for (const auto& c : desktop().WindowCalls())
      count += c.call == call ? 1 : 0;
    return count;
  }

  // What the browser was told to navigate to, in order.
  std::vector<std::string> Navigated() {
    std::vector<std::string> urls;
    for (const auto& call : browser()->Log())
      if (call.member == "Navigate" && !call.values.empty())
        urls.push_back(std::get<std::string>(call.values[0]));
    return urls;
  }

  platform::Control* Focused() { return desktop().FocusedControl(); }
};

// --- toolbar and popup commands ---

TEST_F(CommandsTest, WithoutBrowserTheCommandsDoNothingAndRestoreThePointer) {
  for (const char* key : {"Back", "Forward", "Stop", "Home", "Reload", "BookMark"}) {
    SCOPED_TRACE(key);
    desktop().ClearBusyLog();
    ASSERT_TRUE(bar().ClickButton(key));
    EXPECT_EQ(desktop().BusyLog(), (std::vector<bool>{true, false}));
  }
  ASSERT_TRUE(bar().ClickButton("shrink"));
  for (const char* item :
       {"mnuBack", "mnuForward", "mnuStop", "mnuHome", "mnuReload", "mnubookmark", "mnuPopMSIE"}) {
    SCOPED_TRACE(item);
    desktop().ClearBusyLog();
    ASSERT_TRUE(Choose(item));
    EXPECT_TRUE(desktop().BusyLog().empty());
  }
  // Nothing was started, nothing brought forward, no keystroke typed.
  EXPECT_TRUE(sim_.browsers().empty());
  EXPECT_EQ(WindowCallsNamed("BringToFront"), 0);
  EXPECT_EQ(WindowCallsNamed("SendKeys"), 0);
  EXPECT_FALSE(state().Launched);
}

TEST_F(CommandsTest, BrowserCommandsFromToolbarAndPopup) {
  Launch();
  // Three pages, the third shown: back twice, then forward twice, is possible.
  for (const char* page : {"http://a/", "http://b/", "http://c/"})
    ASSERT_TRUE(state().Browser.Call<platform::BrowserMemberId::kNavigate>(page).ok());
  const struct {
    const char* key;
    const char* item;
    std::vector<std::string> calls;
  } rows[] = {
      {"Back", "mnuBack", {"call Stop()", "call GoBack()"}},
      {"Forward", "mnuForward", {"call Stop()", "call GoForward()"}},
      {"Stop", "mnuStop", {"call Stop()"}},
      {"Home", "mnuHome", {"call Stop()", "call GoHome()"}},
      {"Reload", "mnuReload", {"call Stop()", "call Refresh2(0s)"}},
  };
  // From the toolbar, within the busy pointer.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    browser()->ClearLog();
    desktop().ClearBusyLog();
    ASSERT_TRUE(bar().ClickButton(row.key));
    EXPECT_EQ(browser()->LogLines(), row.calls);
    EXPECT_EQ(desktop().BusyLog(), (std::vector<bool>{true, false}));
  }
  // From the popup menu, without it.
  ASSERT_TRUE(bar().ClickButton("shrink"));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.item);
    browser()->ClearLog();
    desktop().ClearBusyLog();
    ASSERT_TRUE(Choose(row.item));
    EXPECT_EQ(browser()->LogLines(), row.calls);
    EXPECT_TRUE(desktop().BusyLog().empty());
  }
  ASSERT_TRUE(bar().ClickButton("shrink"));

  EXPECT_EQ(browser()->Location(), "http://jorv.home/");

  // A failing Stop ends the command before it goes anywhere.
  browser()->ClearLog();
  desktop().ClearBusyLog();
  browser()->FailMember("Stop", sim::SimBrowser::FailMode::kOnce);
  ASSERT_TRUE(bar().ClickButton("Home"));
  EXPECT_EQ(browser()->LogLines(), (std::vector<std::string>{"call Stop() (failed)"}));
  EXPECT_EQ(desktop().BusyLog(), (std::vector<bool>{true, false}));
}

// Alt+A opens the favourites in the full-screen window, which has no menu bar with the
// default options, and in the normal window (MenuOn on), which has one.
TEST_F(CommandsTest, BookmarksTypeAltAIntoTheBrowser) {
  Launch();
  const auto other = desktop().CreateForeignWindow("editor", {0, 0, 3000, 3000});
  desktop().ActivateWindow(other);
  ASSERT_TRUE(bar().ClickButton("BookMark"));
  EXPECT_EQ(state().BrowserHwnd, browser()->Hwnd());
  EXPECT_EQ(desktop().ActiveWindow(), browser()->Hwnd());
  EXPECT_EQ(browser()->KeysReceived(), (std::vector<std::string>{"%a"}));
  EXPECT_EQ(browser()->FavouritesOpened(), 1) << "full screen, no menu bar";

  ASSERT_TRUE(sim::AsSim(palette().cmdMax()).Click());  // to the normal window
  ASSERT_TRUE(bar().ClickButton("BookMark"));
  EXPECT_EQ(browser()->FavouritesOpened(), 2);
  ASSERT_TRUE(Choose("mnubookmark"));
  EXPECT_EQ(browser()->FavouritesOpened(), 3);
}

// The user's Chromium has no key for its bookmarks: the command asks it to open them and
// types nothing, for as long as that browser runs, whatever the option says meanwhile.
TEST_F(CommandsTest, BookmarksAskTheUsersChromiumToShowItsOwn) {
  state().BrowserChoice = app::kBrowserChromium;
  Launch();
  ASSERT_TRUE(bar().ClickButton("BookMark"));
  state().BrowserChoice = app::kBrowserWebshell;
  ASSERT_TRUE(Choose("mnubookmark"));
  EXPECT_EQ(browser()->LogLines(),
            (std::vector<std::string>{"call ShowFavorites()", "call ShowFavorites()"}));
  EXPECT_TRUE(browser()->KeysReceived().empty());
  EXPECT_EQ(browser()->FavouritesOpened(), 2);
}

// --- MSIE ---

TEST_F(CommandsTest, MsieButtonLaunchesOnceThenBringsTheBrowserForward) {
  ASSERT_TRUE(bar().ClickButton("MSIE"));
  ASSERT_EQ(sim_.browsers().size(), 1u);
  EXPECT_TRUE(state().Launched);
  EXPECT_EQ(ButtonValue(8), 1);
  EXPECT_FALSE(palette().mnuMSIE().Enabled());
  EXPECT_EQ(Focused(), &palette().cmdHelp());
  EXPECT_EQ(desktop().ActiveWindow(), browser()->Hwnd());
  EXPECT_FALSE(desktop().BusyPointer());

  // Another window in front; the pressed button brings the same browser back.
  const auto other = desktop().CreateForeignWindow("editor", {0, 0, 3000, 3000});
  desktop().ActivateWindow(other);
  desktop().ClearWindowCalls();
  ASSERT_TRUE(bar().ClickButton("MSIE"));
  EXPECT_EQ(sim_.browsers().size(), 1u);
  EXPECT_EQ(WindowCallsNamed("BringToFront"), 1);
  EXPECT_EQ(desktop().ActiveWindow(), browser()->Hwnd());
  EXPECT_EQ(ButtonValue(8), 1);
}

// A browser slow to start: the palette's events run while it starts (poll ticks, a
// second click on the MSIE button, the menu item). None of them starts a second browser
// or takes the launch back; once it has started the browser is shown and polled.
TEST_F(CommandsTest, EventsThatRunWhileTheBrowserStartsStartNoSecondOne) {
  bool starting = false;
  sim_.on_browser_created = [&](sim::SimBrowser&) {
    if (starting) return;
    starting = true;
    desktop().AdvanceMs(1000);  // five poll ticks
    EXPECT_TRUE(bar().ClickButton("MSIE"));
    static_cast<void>(Choose("mnuMSIE"));  // the item may be disabled by now
    desktop().AdvanceMs(400);
  };
  ASSERT_TRUE(bar().ClickButton("MSIE"));
  EXPECT_EQ(sim_.browsers().size(), 1u);
  EXPECT_TRUE(state().Launched);
  EXPECT_EQ(ButtonValue(8), 1);
  ASSERT_NE(browser(), nullptr);
  EXPECT_TRUE(browser()->WindowVisible());
  browser()->SetLocation("http://jorv.test/later");
  desktop().AdvanceMs(200);
  EXPECT_EQ(location().Text(), " http://jorv.test/later") << "polled once started";
}

TEST_F(CommandsTest, MsieMenuItemLaunchesWithoutBringingForward) {
  ASSERT_TRUE(Choose("mnuMSIE"));
  ASSERT_EQ(sim_.browsers().size(), 1u);
  EXPECT_TRUE(state().Launched);
  EXPECT_EQ(ButtonValue(8), 1);
  EXPECT_FALSE(palette().mnuMSIE().Enabled());
  EXPECT_FALSE(Choose("mnuMSIE"));
  EXPECT_EQ(WindowCallsNamed("BringToFront"), 0);

  // "Popup MSIE" is what brings a running browser forward from the menu.
  const auto other = desktop().CreateForeignWindow("editor", {0, 0, 3000, 3000});
  desktop().ActivateWindow(other);
  (*palette().Toolbar1().Button(8))->SetValue(0);
  ASSERT_TRUE(Choose("mnuPopMSIE"));
  EXPECT_EQ(desktop().ActiveWindow(), browser()->Hwnd());
  EXPECT_EQ(ButtonValue(8), 1);
  EXPECT_EQ(sim_.browsers().size(), 1u);
}

// The full-screen toggle is reached from its caption button and from the popup.
TEST_F(CommandsTest, MaxRestoreFromButtonAndPopup) {
  ASSERT_EQ(state().FullScreenState, -1);
  ASSERT_TRUE(sim::AsSim(palette().cmdMax()).Click());
  EXPECT_EQ(state().FullScreenState, 0);
  ASSERT_TRUE(Choose("mnuMax"));
  EXPECT_EQ(state().FullScreenState, -1);
}

// The items that repeat a caption button do what the button does: "Options" opens the
// dialog as "O" does, "Minimize" puts the palette in the tray as "-" does.
TEST_F(CommandsTest, OptionsAndMinimizeFromThePopup) {
  ASSERT_TRUE(Choose("mnuOptions"));
  EXPECT_NE(palette().options().frmOptions, nullptr);
  EXPECT_NE(desktop().FindWindow("frmOptions"), nullptr);
  EXPECT_FALSE(state().InTray);
  ASSERT_TRUE(Choose("mnuMin"));
  EXPECT_TRUE(state().InTray);
  EXPECT_FALSE(palette().window().Visible());
}

// --- the location box ---

TEST_F(CommandsTest, EnterNavigatesTrimmedTextWhateverTheShiftState) {
  Launch();
  const struct {
    int key;
    int shift;
    bool navigates;
  } keys[] = {
      {13, 0, true},
      {13, platform::kShift, true},
      {13, platform::kCtrl, true},
      {13, platform::kAlt, true},
      {13, platform::kShift | platform::kCtrl | platform::kAlt, true},
      {10, 0, false},
      {27, 0, false},
      {9, platform::kShift, false},
      {65, platform::kCtrl, false},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE("key " + std::to_string(k.key) + " shift " + std::to_string(k.shift));
    browser()->ClearLog();
    ASSERT_TRUE(location().Focus());
    EXPECT_TRUE(state().EditingLocation);
    location().SetText("  http://example.org/a b  ");
    ASSERT_TRUE(location().KeyDown(k.key, k.shift));
    if (k.navigates) {
      EXPECT_EQ(Navigated(), (std::vector<std::string>{"http://example.org/a b"}));
      EXPECT_EQ(Focused(), &palette().cmdHelp());
      EXPECT_FALSE(state().EditingLocation);
    } else {
      EXPECT_TRUE(Navigated().empty());
      EXPECT_EQ(Focused(), &palette().txtLocation());
      EXPECT_TRUE(state().EditingLocation);
    }
  }
}

TEST_F(CommandsTest, PickingAnEntryNavigatesWithoutItsLeadingSpace) {
  Launch();
  location().AddItem(" http://jorv.home/", 0);
  location().AddItem(" http://example.org/", 0);
  ASSERT_TRUE(location().PickEntry(1));
  EXPECT_EQ(Navigated(), (std::vector<std::string>{"http://jorv.home/"}));
  EXPECT_EQ(Focused(), &palette().cmdHelp());
  EXPECT_FALSE(state().EditingLocation);
}

TEST_F(CommandsTest, FailedNavigateLeavesTheUserInTheBox) {
  Launch();
  browser()->FailMember("Navigate");
  ASSERT_TRUE(location().Focus());
  location().SetText("http://nowhere/");
  ASSERT_TRUE(location().KeyDown(13, 0));
  EXPECT_EQ(Focused(), &palette().txtLocation());
  EXPECT_TRUE(state().EditingLocation);
}

TEST_F(CommandsTest, EnterWithoutBrowserDoesNothing) {
  ASSERT_TRUE(location().Focus());
  location().SetText("http://example.org/");
  ASSERT_TRUE(location().KeyDown(13, 0));
  EXPECT_TRUE(sim_.browsers().empty());
  EXPECT_EQ(Focused(), &palette().txtLocation());
  EXPECT_TRUE(state().EditingLocation);
}

TEST_F(CommandsTest, DoubleClickSelectsTheWholeText) {
  location().SetText(" http://example.org/");
  ASSERT_TRUE(location().DoubleClick());
  EXPECT_EQ(location().SelStart(), 0);
  EXPECT_EQ(location().SelLength(), 20);
  ASSERT_TRUE(palette().cmdHelp().SetFocus().ok());
  EXPECT_FALSE(state().EditingLocation);
}

// --- exit ---

class ExitTest : public CommandsTest {
 protected:
  void ExpectEnded() {
    EXPECT_TRUE(program_.Ended());
    EXPECT_TRUE(desktop().QuitRequested());
    EXPECT_FALSE(desktop().BusyPointer());
    EXPECT_FALSE(palette().window().Visible());
    EXPECT_FALSE(palette().Timer3().Enabled());
    ASSERT_FALSE(sim_.tray().Calls().empty());
    EXPECT_EQ(sim_.tray().Calls().back().call, "RemoveIcon");
  }
};

TEST_F(ExitTest, SavesPlaceAndStageAndClosesTheOtherWindows) {
  palette().window().Move(1635, 720.5f, palette().window().Width(), palette().window().Height());
  ASSERT_TRUE(bar().ClickButton("shrink"));  // "Narrow"
  ASSERT_TRUE(Choose("mnuShrink"));          // "Grow": stage 3
  program_.frmMain->options().frmOptions =
      std::make_unique<options::OptionsDialog>(program_, program_.frmMain->options());
  program_.frmMain->tips().frmHelp = std::make_unique<tips::TipWindow>(program_);
  desktop().ClearBusyLog();

  ASSERT_TRUE(sim::AsSim(palette().cmdExit()).Click());
  EXPECT_EQ(Stored("LastX"), "1635");
  EXPECT_EQ(Stored("LastY"), "720.5");
  EXPECT_EQ(Stored("BarsShown"), "3");
  EXPECT_FLOAT_EQ(state().LastX, 1635);
  EXPECT_EQ(program_.frmMain->options().frmOptions, nullptr);
  EXPECT_EQ(program_.frmMain->tips().frmHelp, nullptr);
  EXPECT_EQ(desktop().BusyLog().front(), true);
  ExpectEnded();
}

// A close box the window manager draws on the palette anyway, or Alt+F4, is its exit.
TEST_F(ExitTest, TheWindowManagersCloseIsTheExit) {
  ASSERT_TRUE(sim::AsSim(palette().window()).CloseByUser());
  EXPECT_FALSE(Stored("LastX").empty());
  ExpectEnded();
}

TEST_F(ExitTest, PlaceAndStageReachTheStoreInOneCommit) {
  // A crash between two commits must not leave a new place with an old stage: every
  // durable state the exit passes through holds all three new values or none of them.
  Store("LastX", "1");
  Store("LastY", "2");
  Store("BarsShown", "4");
  palette().window().Move(1635, 720, palette().window().Width(), palette().window().Height());
  ASSERT_TRUE(bar().ClickButton("shrink"));
  ASSERT_TRUE(Choose("mnuShrink"));  // stage 3
  std::vector<std::map<std::string, std::string>> seen;
  sim_.settings().OnCommit([&] { seen.push_back(sim_.settings().Section("JORV", "Options")); });

  palette().cmdExit_Click();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["LastX"], "1635");
  EXPECT_EQ(seen[0]["LastY"], "720");
  EXPECT_EQ(seen[0]["BarsShown"], "3");
  ExpectEnded();
}

TEST_F(ExitTest, SavesTheStageInEveryLayout) {
  Store("UseBarsShown", "-1");
  state().UseBarsShown = app::OptionValue::FromText("-1");
  ASSERT_TRUE(bar().ClickButton("shrink"));
  ASSERT_TRUE(bar().ClickButton("shrink"));  // "NoBars"
  ASSERT_TRUE(bar().ClickButton("shrink"));  // "Narrow"
  ASSERT_TRUE(bar().MouseDown(platform::kRightButton, 0, 10, 10));
  ASSERT_TRUE(popup().Choose("mnuExit"));
  EXPECT_EQ(Stored("BarsShown"), "1");
  EXPECT_EQ(Stored("LastX"), app::SingleToText(palette().window().Left()));
  ExpectEnded();
}

// What the exit does to a launched browser, by the ExitBoth option and by whether the tray's
// minimise left the browser hidden.
struct ExitCase {
  const char* name;
  const char* exit_both;  // the option's stored text
  bool hidden;
  std::vector<std::string> calls;  // what the browser is asked, in order
  bool ends_browser;
};

class ExitBrowserTest : public ExitTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitBrowserTest, LeavesTheBrowserAsTheOptionSays) {
  const ExitCase& c = GetParam();
  state().ExitBoth = app::OptionValue::FromText(c.exit_both);
  Launch();
  if (c.hidden) {
    // as the tray minimise leaves it
    ASSERT_TRUE(state().Browser.Set<platform::BrowserMemberId::kVisible>(false).ok());
  }
  browser()->ClearLog();
  palette().cmdExit_Click();
  EXPECT_EQ(browser()->LogLines(), c.calls);
  EXPECT_EQ(browser()->Exited(), c.ends_browser);
  if (c.ends_browser) {
    EXPECT_FALSE(state().Browser.HasObject());
  } else {
    EXPECT_TRUE(browser()->WindowVisible());
  }
  ExpectEnded();
}

INSTANTIATE_TEST_SUITE_P(
    ExitBoth, ExitBrowserTest,
    ::testing::Values(
        ExitCase{"QuitsTheBrowser", "-1", false, {"call Quit()"}, true},
        ExitCase{"ShowsAHiddenBrowser", "0", true, {"get Visible", "set Visible = True"}, false},
        ExitCase{"LeavesAVisibleBrowserAlone", "False", false, {"get Visible"}, false}),
    [](const auto& p) { return std::string(p.param.name); });

// What the program goes on after is not lost: each failure is recorded with the routine
// that absorbed it, and the user still sees no message.
TEST_F(ExitTest, FailuresItGoesOnAfterAreRecordedWithTheRoutine) {
  Launch();
  browser()->CloseByUser();  // gone, and not yet noticed by the poll
  sim_.diagnostics().Clear();
  ASSERT_TRUE(bar().ClickButton("Back"));
  ASSERT_EQ(sim_.diagnostics().absorbed().size(), 1u);
  EXPECT_EQ(sim_.diagnostics().absorbed()[0].where, "PaletteWindow::Toolbar1_ButtonClick");
  EXPECT_FALSE(sim_.diagnostics().absorbed()[0].why.empty());
  // From the popup, under the item's own handler.
  for (const char* item : {"mnuHome", "mnubookmark", "mnuPopMSIE"}) {
    SCOPED_TRACE(item);
    sim_.diagnostics().Clear();
    ASSERT_TRUE(Choose(item));
    ASSERT_EQ(sim_.diagnostics().absorbed().size(), 1u);
    EXPECT_EQ(sim_.diagnostics().absorbed()[0].where,
              "PaletteWindow::" + std::string(item) + "_Click");
  }

  sim_.diagnostics().Clear();
  sim_.settings().SetWritable(false);
  palette().cmdExit_Click();
  ExpectEnded();
  bool store_refusal_recorded = false;
  for (const auto& entry : sim_.diagnostics().absorbed())
    store_refusal_recorded |= entry.where == "PaletteWindow::cmdExit_Click";
  EXPECT_TRUE(store_refusal_recorded);
}

TEST_F(ExitTest, EndsWithoutBrowserOrAfterItHasGone) {
  palette().cmdExit_Click();
  ExpectEnded();

  sim::SimPlatform sim;
  startup::Program program(sim.platform());
  ASSERT_TRUE(sim.settings().Write("JORV", "Options", "DefaultLaunch", "-1").ok());
  ASSERT_TRUE(startup::Main(program));
  ASSERT_NE(sim.browser(), nullptr);
  sim.browser()->CloseByUser();
  program.frmMain->cmdExit_Click();
  EXPECT_TRUE(program.Ended());
  EXPECT_FALSE(sim.desktop().BusyPointer());
}

}  // namespace
}  // namespace jorv::palette
