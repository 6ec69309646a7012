#include <gtest/gtest.h>

#include "browser_fixture.h"

namespace jorv::testing {
namespace {

using Strings = std::vector<std::string>;

struct LaunchCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> store;
  std::int16_t full_screen_state_before;
  Strings full_screen, status_bar, menu_bar;
  const char* caption;
  std::int16_t full_screen_state_after;
  bool menu_bar_shown;  // full screen: only when the re-application turned it on
};

void PrintTo(const LaunchCase& c, std::ostream* os) {
  *os << c.name;
}

class LaunchValuesTest : public BrowserTest, public ::testing::WithParamInterface<LaunchCase> {};

// The exact values sent, in order, for the option combinations that matter.
TEST_P(LaunchValuesTest, SendsTheConfiguredChromeInOrder) {
  const LaunchCase& c = GetParam();
  StoreOptions(c.store);
  LoadOptions();
  state().FullScreenState = c.full_screen_state_before;
  sim::SimBrowser* browser = Launch();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(Sent("FullScreen"), c.full_screen);
  EXPECT_EQ(Sent("Toolbar"), Strings{"False"});
  EXPECT_EQ(Sent("StatusBar"), c.status_bar);
  EXPECT_EQ(Sent("MenuBar"), c.menu_bar);
  EXPECT_EQ(Caption(), c.caption);
  EXPECT_EQ(state().FullScreenState, c.full_screen_state_after);
  // Shown with the busy timeout last: maximised, or full screen, where ShowWindow
  // maximised only shows the window.
  const bool full_screen = !c.full_screen.empty();
  EXPECT_TRUE(browser->WindowVisible());
  EXPECT_EQ(sim_.desktop().IsFullScreen(browser->Hwnd()), full_screen);
  EXPECT_EQ(sim_.desktop().IsMaximized(browser->Hwnd()), !full_screen);
  EXPECT_EQ(browser->MenuBarShown(), c.menu_bar_shown);
  EXPECT_FALSE(browser->ToolbarShown());
  EXPECT_EQ(state().BrowserHwnd, browser->Hwnd());
  EXPECT_EQ(browser->Log().back().Describe(), "set OleServerBusyTimeout = 20000s");
  EXPECT_EQ(browser->CountOf("GoHome"), 1);
  EXPECT_TRUE(state().Launched);
  EXPECT_FALSE(sim_.desktop().BusyPointer());
}

INSTANTIATE_TEST_SUITE_P(
    Options, LaunchValuesTest,
    ::testing::Values(
        // An empty store: full screen, status bar and menu bar on, no re-application.
        LaunchCase{"EmptyStore",
                   {},
                   0,
                   {"True"},
                   {"True", "\"True\""},
                   {"True", "\"True\""},
                   "v",
                   -1,
                   false},
        LaunchCase{"FullScreenWithMenuFull",
                   {{"MenuFull", "-1"}},
                   0,
                   {"True"},
                   {"True", "\"True\""},
                   {"True", "\"True\"", "False", "-1s", "False", "0s", "False", "-1s"},
                   "v",
                   -1,
                   true},
        // Normal window with MenuFull on: the last value is False, even with MenuOn on.
        LaunchCase{"NormalWindowWithMenuFull",
                   {{"FullScreenOn", "0"}, {"MenuFull", "-1"}, {"MenuOn", "-1"}},
                   0,
                   {},
                   {"True", "\"True\""},
                   {"True", "\"-1\"", "False", "False", "False"},
                   "^",
                   0,
                   false},
        // FullScreenOn 0 leaves the state and the caption as they were.
        LaunchCase{"NormalWindowKeepsState",
                   {{"FullScreenOn", "0"}, {"StatusBarOn", "0"}, {"MenuOn", "0"}},
                   -1,
                   {},
                   {"True", "\"0\""},
                   {"True", "\"0\""},
                   "^",
                   -1,
                   false}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(BrowserTest, CaptionShowsFullScreenBeforeTheBrowserIsVisible) {
  LoadOptions();
  sim_.on_browser_created = [this](sim::SimBrowser& browser) {
    // Visible is set only after every other step; fail it to stop the launch there.
    browser.FailMember("Visible");
  };
  sim::SimBrowser* browser = Launch();
  EXPECT_EQ(Caption(), "v");
  EXPECT_FALSE(browser->WindowVisible());
}

// The first failing step ends the launch: later steps are skipped, the pointer is off,
// Launched stays true.
TEST_F(BrowserTest, FirstFailingStepEndsTheLaunch) {
  struct Case {
    const char* failing;
    const char* last_call;  // the last call the browser received
  } cases[] = {
      {"FullScreen", "set FullScreen = True (failed)"},
      {"GoHome", "call GoHome() (failed)"},
      {"Toolbar", "set Toolbar = False (failed)"},
      {"StatusBar", "set StatusBar = True (failed)"},
      {"MenuBar", "set MenuBar = True (failed)"},
      {"Visible", "set Visible = True (failed)"},
      {"hwnd", "get hwnd (failed)"},
  };
  LoadOptions();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    sim_.on_browser_created = [&](sim::SimBrowser& browser) { browser.FailMember(c.failing); };
    sim::SimBrowser* browser = Launch();
    EXPECT_EQ(browser->LogLines().back(), c.last_call);
    EXPECT_EQ(browser->CountOf("OleServerBusyTimeout"), 0);
    EXPECT_FALSE(sim_.desktop().BusyPointer());
    EXPECT_TRUE(state().Launched);
  }
}

TEST_F(BrowserTest, FailingBusyTimeoutChangesNothing) {
  LoadOptions();
  sim_.on_browser_created = [](sim::SimBrowser& b) { b.FailMember("OleServerBusyTimeout"); };
  sim::SimBrowser* browser = Launch();
  EXPECT_TRUE(browser->WindowVisible());
  EXPECT_TRUE(state().Launched);
  EXPECT_FALSE(sim_.desktop().BusyPointer());
}

// The browser option names the class the launch creates; a text it does not know means
// the program's own browser.
TEST_F(BrowserTest, TheBrowserOptionNamesTheClassCreated) {
  const struct {
    const char* stored;  // nullptr: no such key
    const char* class_name;
  } cases[] = {
      {nullptr, "InternetExplorer.application"},   {"webshell", "InternetExplorer.application"},
      {"Chromium", "Chromium.application"},        {"CHROMIUM", "Chromium.application"},
      {"Firefox", "InternetExplorer.application"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    if (c.stored) StoreOptions({{"Browser", c.stored}});
    LoadOptions();
    ASSERT_NE(Launch(), nullptr);
    EXPECT_EQ(sim_.automation().Requests().back(), c.class_name);
  }
}

TEST_F(BrowserTest, CreationFailureRaisesTheButtonOnTheNextTick) {
  LoadOptions();
  sim_.SetBrowserCreationFails(true);
  Launch();
  EXPECT_EQ(sim_.browser(), nullptr);
  EXPECT_FALSE(state().Browser.HasObject());
  EXPECT_FALSE(sim_.desktop().BusyPointer());
  EXPECT_EQ(MsieButton(), 1);
  EXPECT_TRUE(state().Launched);

  Tick();
  EXPECT_FALSE(state().Launched);
  EXPECT_EQ(MsieButton(), 0);
  EXPECT_TRUE(window_->GetMenu("mnuPOP").Item("mnuMSIE").Enabled());
}

// The status line says why a browser could not be started, once, when its class has
// words for the user; a browser that is merely closed leaves it empty.
TEST_F(BrowserTest, ABrowserThatCannotBeStartedIsToldInTheStatusLine) {
  LoadOptions();
  sim_.automation().SetCreationFails(true);
  sim_.automation().SetCreationNotice("Chromium did not start");
  Status().SetText(" Done");
  Launch();
  Tick();
  EXPECT_FALSE(state().Launched);
  EXPECT_EQ(MsieButton(), 0);
  EXPECT_EQ(Status().Text(), " Chromium did not start");
  Tick();
  EXPECT_EQ(Status().Text(), " Chromium did not start") << "it stays until something else is shown";

  // Started, then closed by the user: nothing more is said.
  sim_.automation().SetCreationFails(false);
  sim::SimBrowser* browser = Launch();
  ASSERT_NE(browser, nullptr);
  browser->CloseByUser();
  Tick();
  EXPECT_FALSE(state().Launched);
  EXPECT_EQ(Status().Text(), "");
}

TEST_F(BrowserTest, ReapplyingTheMenuBarClosesTheOptionsDialog) {
  for (const char* menu_full : {"-1", "0"}) {
    SCOPED_TRACE(menu_full);
    StoreOptions({{"MenuFull", menu_full}});
    LoadOptions();
    options_.frmOptions = std::make_unique<options::OptionsDialog>(program_, options_);
    Launch();
    EXPECT_EQ(options_.frmOptions == nullptr, std::string(menu_full) == "-1");
    // Re-application leaves the flags as it found them after start-up.
    EXPECT_TRUE(state().Interactive);
    EXPECT_FALSE(state().OptionsReady);
    options_.frmOptions.reset();
  }
}

TEST_F(BrowserTest, ApplyMenuFullTurnsTheMenuOffInTheNormalWindowWhateverMenuOnSays) {
  StoreOptions({{"FullScreenOn", "0"}, {"MenuOn", "-1"}});
  LoadOptions();
  Launch();
  sim_.browser()->ClearLog();
  control_.ApplyMenuFull(-1);
  EXPECT_EQ(sim_.browser()->LogLines(), Strings{"set MenuBar = False"});
  EXPECT_FALSE(sim_.browser()->MenuBarShown());
  control_.ApplyMenuOn(-1);
  EXPECT_EQ(Sent("MenuBar"), (Strings{"False", "-1s"}));
}

TEST_F(BrowserTest, MenuBarRoutinesWithoutABrowserCallNothing) {
  state().Launched = true;
  state().FullScreenState = -1;
  control_.ApplyMenuFull(-1);
  control_.ApplyMenuOn(-1);
  EXPECT_TRUE(sim_.browsers().empty());
}

}  // namespace
}  // namespace jorv::testing
