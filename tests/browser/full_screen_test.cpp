#include <gtest/gtest.h>

#include "browser_fixture.h"

namespace jorv::testing {
namespace {

using Strings = std::vector<std::string>;

class FullScreenTest : public BrowserTest {
 protected:
  void Click() {
    sim_.desktop().ClearBusyLog();
    control_.cmdMax_Click();
    // The pointer was on during the toggle and is off after it.
    ASSERT_FALSE(sim_.desktop().BusyLog().empty());
    EXPECT_TRUE(sim_.desktop().BusyLog().front());
    EXPECT_FALSE(sim_.desktop().BusyPointer());
  }
  // Records, for every MenuBar value the browser receives, the caption cmdMax showed.
  void SpyOnCaption() {
    sim_.automation().Register(std::string(platform::kBrowserClassName), [this]() {
      auto shared = std::make_shared<sim::SimBrowser>(sim_.desktop());
      spied_ = shared;
      return platform::Result<std::unique_ptr<platform::AutomationObject>>(
          std::make_unique<CaptionSpy>(shared, *this));
    });
  }
  struct CaptionSpy : sim::SimBrowserObject {
    CaptionSpy(std::shared_ptr<sim::SimBrowser> b, FullScreenTest& t)
        : SimBrowserObject(std::move(b)), test(t) {}
    platform::Status Set(std::string_view member, const platform::Value& value) override {
      if (member == "MenuBar")
        test.captions_.push_back(platform::Describe(value) + "@" + test.Caption());
      return SimBrowserObject::Set(member, value);
    }
    FullScreenTest& test;
  };
  std::shared_ptr<sim::SimBrowser> spied_;
  Strings captions_;
};

TEST_F(FullScreenTest, WithoutABrowserOnlyTheStateFlips) {
  LoadOptions();
  Click();
  EXPECT_EQ(state().FullScreenState, -1);
  Click();
  EXPECT_EQ(state().FullScreenState, 0);
  EXPECT_EQ(Caption(), "^");
  EXPECT_TRUE(sim_.browsers().empty());
}

// FullScreenOn off and a click before the launch: the launch touches neither the state
// nor the caption, so the next click leaves full-screen mode and only the one after it
// enters it.
TEST_F(FullScreenTest, ClickBeforeLaunchMakesTheNextClickLeave) {
  StoreOptions({{"FullScreenOn", "0"}});
  LoadOptions();
  Click();
  EXPECT_EQ(state().FullScreenState, -1);
  EXPECT_EQ(Caption(), "^");
  sim::SimBrowser* browser = Launch();
  EXPECT_EQ(state().FullScreenState, -1);
  browser->ClearLog();
  sim_.desktop().RestoreWindow(browser->Hwnd());  // no longer maximised

  Click();
  EXPECT_EQ(Sent("FullScreen"), Strings{"False"});
  EXPECT_EQ(Caption(), "^");
  EXPECT_EQ(Sent("MenuBar"), (Strings{"0s", "-1s"}));  // MenuOn is on by default
  EXPECT_TRUE(sim_.desktop().IsMaximized(browser->Hwnd()));

  Click();
  EXPECT_EQ(state().FullScreenState, -1);
  EXPECT_TRUE(browser->FullScreen());
  EXPECT_EQ(Caption(), "v");
}

TEST_F(FullScreenTest, MenuBarSequencesAndCaptionOrderBothWays) {
  StoreOptions({{"MenuFull", "-1"}});
  LoadOptions();
  SpyOnCaption();
  Launch();
  ASSERT_TRUE(spied_);
  captions_.clear();

  // Leaving: the caption changes before the re-application.
  Click();
  EXPECT_EQ(captions_, (Strings{"0s@^", "-1s@^"}));
  EXPECT_FALSE(spied_->FullScreen());
  EXPECT_TRUE(sim_.desktop().IsMaximized(spied_->Hwnd()));
  EXPECT_TRUE(spied_->MenuBarShown());
  EXPECT_TRUE(spied_->StatusBarShown());

  // Entering: the caption changes only after it.
  captions_.clear();
  Click();
  EXPECT_EQ(captions_, (Strings{"False@^", "-1s@^", "False@^", "0s@^", "False@^", "-1s@^"}));
  EXPECT_EQ(Caption(), "v");
  EXPECT_TRUE(spied_->FullScreenShown());
  EXPECT_TRUE(spied_->MenuBarShown()) << "the re-application turned it on";
  EXPECT_FALSE(spied_->StatusBarShown());
  EXPECT_FALSE(spied_->ToolbarShown());
}

TEST_F(FullScreenTest, MatchingMenuOptionClosesTheOptionsDialog) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> store;
    bool closes_when_leaving;
    bool closes_when_entering;
  } cases[] = {
      {"both", {{"MenuFull", "-1"}, {"MenuOn", "-1"}}, true, true},
      {"menu on only", {{"MenuFull", "0"}, {"MenuOn", "-1"}}, true, false},
      {"neither", {{"MenuFull", "0"}, {"MenuOn", "0"}}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StoreOptions(c.store);
    LoadOptions();
    Launch();
    options_.frmOptions = std::make_unique<options::OptionsDialog>(program_, options_);
    Click();  // leaves
    EXPECT_EQ(options_.frmOptions == nullptr, c.closes_when_leaving);
    options_.frmOptions = std::make_unique<options::OptionsDialog>(program_, options_);
    Click();  // enters
    EXPECT_EQ(options_.frmOptions == nullptr, c.closes_when_entering);
    options_.frmOptions.reset();
  }
}

// The browser has gone but the poll has not noticed: the first failing call ends the
// toggle with the caption unchanged and the state inverted.
TEST_F(FullScreenTest, FailureMidwayKeepsTheCaptionAndTheNewState) {
  LoadOptions();
  sim::SimBrowser* browser = Launch();
  ASSERT_EQ(Caption(), "v");
  browser->CloseByUser();
  Click();
  EXPECT_EQ(Caption(), "v");
  EXPECT_EQ(state().FullScreenState, 0);
  Click();
  EXPECT_EQ(Caption(), "v");
  EXPECT_EQ(state().FullScreenState, -1);
}

// Entering full screen hands the page the keyboard (a window manager may keep a full-screen
// window above its panels only while it has it); one that keeps the keyboard where it is
// still gets the page full screen, and why is recorded.
TEST_F(FullScreenTest, EnteringGivesThePageTheKeyboardAndARefusalStopsNothing) {
  LoadOptions();
  sim::SimBrowser* browser = Launch();
  Click();  // leaves
  sim_.desktop().ActivateWindow(window_->Handle());
  Click();  // enters
  EXPECT_TRUE(browser->FullScreen());
  EXPECT_EQ(sim_.desktop().ActiveWindow(), browser->Hwnd());

  Click();  // leaves
  sim_.desktop().ActivateWindow(window_->Handle());
  sim_.diagnostics().Clear();
  sim_.desktop().SetWindowCallsFail(platform::ErrorKind::kRefused);
  Click();  // enters
  EXPECT_TRUE(browser->FullScreen());
  EXPECT_EQ(Caption(), "v");
  EXPECT_EQ(sim_.desktop().ActiveWindow(), window_->Handle());
  ASSERT_EQ(sim_.diagnostics().absorbed().size(), 1u);
  EXPECT_EQ(sim_.diagnostics().absorbed()[0].where, "BrowserControl::GivePageTheKeyboard");
  EXPECT_EQ(sim_.diagnostics().absorbed()[0].kind, platform::ErrorKind::kRefused);
}

// The toggle into full screen waits for the window manager to give the page the keyboard,
// and events run meanwhile: a second click that comes then does nothing.
TEST_F(FullScreenTest, AClickWhileTheToggleWaitsDoesNothing) {
  LoadOptions();
  sim::SimBrowser* browser = Launch();
  Click();  // leaves
  ASSERT_FALSE(browser->FullScreen());
  sim_.desktop().Post([this] { control_.cmdMax_Click(); });
  Click();  // enters, and the posted click runs inside it
  EXPECT_EQ(sim_.desktop().PendingEvents(), 0u) << "the second click never came";
  EXPECT_EQ(state().FullScreenState, -1);
  EXPECT_TRUE(browser->FullScreen());
  EXPECT_EQ(Caption(), "v");
}

// A failure inside the re-application ends only that step; the toggle goes on.
TEST_F(FullScreenTest, MenuBarFailureDoesNotStopTheToggle) {
  LoadOptions();
  sim::SimBrowser* browser = Launch();
  browser->FailMember("MenuBar");
  Click();
  EXPECT_EQ(Caption(), "^");
  EXPECT_TRUE(sim_.desktop().IsMaximized(browser->Hwnd()));
}

}  // namespace
}  // namespace jorv::testing
