#include <gtest/gtest.h>

#include "browser_fixture.h"

namespace jorv::testing {
namespace {

using Strings = std::vector<std::string>;

class PollTest : public BrowserTest {
 protected:
  void SetUp() override {
    LoadOptions();
    browser_ = Launch();
    ASSERT_NE(browser_, nullptr);
  }
  sim::SimBrowser* browser_ = nullptr;
};

TEST_F(PollTest, NothingHappensUntilLaunched) {
  state().Launched = false;
  browser_->ClearLog();
  Tick();
  EXPECT_TRUE(browser_->Log().empty());
}

// LastURL keeps the address as the browser gave it, while the box and the history hold it with the
// leading space.
TEST_F(PollTest, ShowsTheAddressWithOneLeadingSpaceAndFocusesHelp) {
  browser_->SetLocation("http://a/");
  Tick();
  EXPECT_EQ(Location().Text(), " http://a/");
  EXPECT_EQ(History(), Strings{" http://a/"});
  EXPECT_TRUE(HelpHasFocus());
  EXPECT_EQ(control_.LastURL, "http://a/");
  // An idle browser: nothing is written again.
  Location().SetText("typed");
  Tick();
  EXPECT_EQ(Location().Text(), "typed");
  EXPECT_EQ(History().size(), 1u);
}

TEST_F(PollTest, HistoryKeepsTheLastNineNewestFirstWithoutMerging) {
  for (int i = 1; i <= 12; ++i) {
    browser_->SetLocation("http://p" + std::to_string(i) + "/");
    Tick();
  }
  Strings expected;
  // Twelve visits overflow the nine places: p12 down to p4 remain, and p1 to p3 have dropped off
  // the end.
  for (int i = 12; i >= 4; --i)
    expected.push_back(" http://p" + std::to_string(i) + "/");
  EXPECT_EQ(History(), expected);

  // p11 is already second in the list. Visiting it again puts a new entry in front, giving p11,
  // p12, p11, p10 and so on; the older one moves to index 2 instead of being removed, and p4 drops
  // out to keep nine.
  browser_->SetLocation("http://p11/");
  Tick();
  EXPECT_EQ(History().front(), " http://p11/");
  EXPECT_EQ(History()[2], " http://p11/");
  EXPECT_EQ(History().size(), 9u);
}

TEST_F(PollTest, EditingHidesAddressesUntilTheNextDifferentOneButNotTheStatus) {
  browser_->SetLocation("http://a/");
  Tick();
  ASSERT_TRUE(Location().SetFocus());
  state().EditingLocation = true;  // the location box's got-focus handler
  Location().SetText("my typing");
  browser_->SetLocation("http://b/");
  browser_->SetStatusText("Loading");
  Tick();
  EXPECT_EQ(Location().Text(), "my typing");
  EXPECT_EQ(History(), Strings{" http://a/"});
  EXPECT_EQ(Status().Text(), " Loading");
  // An address that is shown moves the focus to Help; one held back during an edit must leave it
  // in the box, or the user's typing would be interrupted.
  EXPECT_EQ(sim_.desktop().FocusedControl(), &Location());

  // The edit ends: the address that arrived during it is not shown afterwards either.
  state().EditingLocation = false;
  Tick();
  EXPECT_EQ(Location().Text(), "my typing");
  browser_->SetLocation("http://c/");
  Tick();
  EXPECT_EQ(Location().Text(), " http://c/");
  EXPECT_EQ(History(), (Strings{" http://c/", " http://a/"}));
}

TEST_F(PollTest, StatusTextIsMirroredOnlyWhenItChanges) {
  browser_->SetStatusText("Done");
  Tick();
  EXPECT_EQ(Status().Text(), " Done");
  // A marker the browser never sent: if the poll wrote an unchanged status again, it would be
  // overwritten.
  Status().SetText("x");
  Tick();
  EXPECT_EQ(Status().Text(), "x");
  EXPECT_EQ(control_.LastStatus, "Done");
}

// A page cannot make the status or the address show reversed or reordered: each control
// of the writing direction shows as what it is; what the browser said is kept as it was.
TEST_F(PollTest, DirectionControlsInTheStatusAndAddressShowAsWhatTheyAre) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"Download \u202Eexe.txt", " Download <U+202E>exe.txt"},
      {"a\u202Ab\u202Bc\u202Cd\u202De", " a<U+202A>b<U+202B>c<U+202C>d<U+202D>e"},
      {"\u2066x\u2067y\u2068z\u2069", " <U+2066>x<U+2067>y<U+2068>z<U+2069>"},
      {"\u200Eleft\u200Fright\u061C", " <U+200E>left<U+200F>right<U+061C>"},
      // Right-to-left letters, and characters beside the controls, are left as they are.
      {"\u05E9\u05DC\u05D5\u05DD \u2028 \u2030 \u20AC",
       " \u05E9\u05DC\u05D5\u05DD \u2028 \u2030 \u20AC"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    browser_->SetStatusText(c.text);
    browser_->SetLocation("http://x/" + std::to_string(++round) + c.text);
    Tick();
    EXPECT_EQ(Status().Text(), c.shown);
    EXPECT_EQ(Location().Text(), " http://x/" + std::to_string(round) + c.shown.substr(1));
    EXPECT_EQ(History().front(), Location().Text());
    EXPECT_EQ(control_.LastStatus, c.text);
    EXPECT_EQ(control_.LastURL, "http://x/" + std::to_string(round) + c.text);
  }
}

TEST_F(PollTest, EveryTickReadsTheAddressTwiceTheStatusAndVisible) {
  browser_->ClearLog();
  Tick();
  EXPECT_EQ(browser_->LogLines(),
            (Strings{"get LocationURL", "get StatusText", "get LocationURL", "get Visible"}));
}

TEST_F(PollTest, ClosedBrowserIsNoticedWithinOneTickAndHistoryStays) {
  const std::string home = sim::SimBrowser::kDefaultHomePage;
  browser_->SetStatusText("Done");
  Tick();
  ASSERT_EQ(Location().Text(), " " + home);
  browser_->CloseByUser();
  Tick();
  EXPECT_FALSE(state().Launched);
  EXPECT_EQ(MsieButton(), 0);
  EXPECT_EQ(Location().Text(), "");
  EXPECT_EQ(Status().Text(), "");
  EXPECT_TRUE(window_->GetMenu("mnuPOP").Item("mnuMSIE").Enabled());
  EXPECT_EQ(History(), Strings{" " + home});
  EXPECT_TRUE(state().Browser.HasObject());  // the dead object is kept

  // Launched again onto the same home page: LastURL and LastStatus still hold it.
  sim_.on_browser_created = [](sim::SimBrowser& b) { b.SetStatusText("Done"); };
  // The boxes were cleared when the browser closed, but the new browser reports the same address
  // and status as the remembered ones. The poll sees no change, so both stay empty until a
  // different address arrives.
  Launch();
  Tick();
  EXPECT_EQ(Location().Text(), "");
  EXPECT_EQ(Status().Text(), "");
  sim_.browser()->SetLocation("http://elsewhere/");
  Tick();
  EXPECT_EQ(Location().Text(), " http://elsewhere/");
}

TEST_F(PollTest, FailingVisibleReadRunsTheRecoveryAndRecordsWhy) {
  browser_->FailMember("Visible", sim::SimBrowser::FailMode::kOnce);
  // Emptied after the launch, so the single entry expected below can come only from this tick.
  sim_.diagnostics().Clear();
  Tick();
  EXPECT_FALSE(state().Launched);
  EXPECT_EQ(MsieButton(), 0);
  // The failure that ended the browser's watch is recorded with the routine.
  const auto& absorbed = sim_.diagnostics().absorbed();
  ASSERT_EQ(absorbed.size(), 1u);
  EXPECT_EQ(absorbed[0].where, "BrowserControl::PollTick");
  EXPECT_NE(absorbed[0].why.find("Visible"), std::string::npos) << absorbed[0].why;
}

// A handler that runs while the recovery lets events run does the recovery itself; the
// outer recovery then changes nothing.
TEST_F(PollTest, RecoveryRunsOnceWhenReenteredWhileEventsRun) {
  browser_->CloseByUser();
  int nested = 0;
  // Queued now, but run only when the recovery lets events run. The nested tick completes the
  // recovery and then the marker is written; a second clearing by the outer recovery would erase
  // it.
  sim_.desktop().Post([&] {
    ++nested;
    Tick();  // a further tick, run inside the first one's recovery
    Status().SetText("after nested recovery");
  });
  Tick();
  EXPECT_EQ(nested, 1);
  EXPECT_FALSE(state().Launched);
  EXPECT_EQ(Status().Text(), "after nested recovery");
}

struct ReshowCase {
  const char* name;
  const char* min_both;
  bool in_tray;
  bool reshown;
};

void PrintTo(const ReshowCase& c, std::ostream* os) {
  *os << c.name;
}

// Built on BrowserTest, not PollTest, whose SetUp would load the options and launch before MinBoth
// is stored.
class ReshowTest : public BrowserTest, public ::testing::WithParamInterface<ReshowCase> {};

TEST_P(ReshowTest, HiddenBrowserComesBackOnlyOutOfTheTrayWithMinBoth) {
  const ReshowCase& c = GetParam();
  StoreOptions({{"MinBoth", c.min_both}});
  LoadOptions();
  sim::SimBrowser* browser = Launch();
  ASSERT_TRUE(browser->Set("Visible", false));  // minimised with the palette
  state().InTray = c.in_tray;
  sim_.desktop().ClearWindowCalls();
  // The launch itself reads hwnd, so the log is emptied to count only the read made by this tick.
  browser->ClearLog();
  Tick();
  EXPECT_EQ(browser->WindowVisible(), c.reshown);
  EXPECT_EQ(browser->CountOf("hwnd") == 1, c.reshown);
  if (c.reshown) {
    // Launched full screen: showing it maximised shows it and it stays full screen.
    EXPECT_TRUE(sim_.desktop().IsFullScreen(browser->Hwnd()));
    EXPECT_FALSE(sim_.desktop().IsMaximized(browser->Hwnd()));
    EXPECT_TRUE(HelpHasFocus());
  }
  // A hidden browser still answers the Visible read, with false, so it does not count as closed
  // and the launch stands in all three cases.
  EXPECT_TRUE(state().Launched);
}

INSTANTIATE_TEST_SUITE_P(Tray, ReshowTest,
                         ::testing::Values(ReshowCase{"MinBothOutOfTray", "-1", false, true},
                                           ReshowCase{"MinBothInTray", "-1", true, false},
                                           ReshowCase{"NoMinBoth", "0", false, false}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
}  // namespace jorv::testing
