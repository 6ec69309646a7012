// The automation contract, once, against every browser: the simulated one and the real
// webshell. A test that fails for one browser only is named after that browser, which
// is where the two disagree.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "browser_harness.h"
#include "sim_harness.h"
#include "webshell_harness.h"

namespace jorv::testing {
namespace {

using platform::Describe;
using platform::Value;

class Conformance : public ::testing::TestWithParam<BrowserEntry> {
 protected:
  void SetUp() override {
    browser_ = GetParam().make();
    if (!browser_ && !HasFailure()) GTEST_SKIP() << GetParam().name << " is not available here";
    ASSERT_NE(browser_, nullptr) << GetParam().name << " did not start";
  }

  platform::AutomationObject& b() { return browser_->object(); }

  std::string Text(std::string_view member) {
    auto value = b().Get(member);
    if (!value) return "<failed: " + value.error().message + ">";
    if (auto* s = std::get_if<std::string>(&*value)) return *s;
    return "<not a string: " + Describe(*value) + ">";
  }
  bool Call(std::string_view member, std::vector<Value> args = {}) {
    return b().Call(member, std::span<const Value>(args)).ok();
  }
  // Waits until the page at url has loaded.
  bool LoadedAt(const std::string& url) {
    return browser_->RunUntil(
        [&] { return Text("LocationURL") == url && Text("StatusText") == browser_->DoneText(); });
  }

  std::unique_ptr<BrowserHarness> browser_;
};

// Every form a boolean property is given in: True/False, the dialog's -1/0 and an
// option's stored text.
struct BooleanForm {
  Value value;
  bool on;
};
const BooleanForm kBooleanForms[] = {
    {true, true},
    {false, false},
    {std::int16_t{-1}, true},
    {std::int16_t{0}, false},
    {std::string("True"), true},
    {std::string("-1"), true},
    {std::string("0"), false},
    {std::string("False"), false},
};

TEST_P(Conformance, BooleanPropertiesTakeEveryForm) {
  for (const char* property : {"FullScreen", "Toolbar", "StatusBar", "MenuBar"}) {
    for (const auto& form : kBooleanForms) {
      ASSERT_TRUE(b().Set(property, !form.on).ok()) << property;
      ASSERT_TRUE(b().Set(property, form.value).ok()) << property << " = " << Describe(form.value);
      EXPECT_EQ(browser_->Shown(property), form.on) << property << " = " << Describe(form.value);
    }
  }
}

TEST_P(Conformance, StartsHiddenAndVisibleReadsBackWhatWasSet) {
  EXPECT_EQ(b().Get("Visible").value(), Value{false}) << "configured before it is shown";
  for (const auto& form : kBooleanForms) {
    ASSERT_TRUE(b().Set("Visible", form.value).ok()) << Describe(form.value);
    auto visible = b().Get("Visible");
    ASSERT_TRUE(visible.ok());
    EXPECT_EQ(*visible, Value{form.on}) << "after Visible = " << Describe(form.value);
  }
}

// The menu bar as the launch and the full-screen toggle drive it: the last set counts,
// in full-screen mode and out of it.
TEST_P(Conformance, TheLastMenuBarSetCountsInAndOutOfFullScreen) {
  struct Step {
    const char* property;
    bool value;
    bool menu_bar_shown;
  } steps[] = {
      {"FullScreen", true, true}, {"MenuBar", false, false},    {"MenuBar", true, true},
      {"MenuBar", false, false},  {"FullScreen", false, false}, {"MenuBar", true, true},
      {"FullScreen", true, true},
  };
  ASSERT_TRUE(b().Set("MenuBar", true).ok());
  for (const auto& step : steps) {
    ASSERT_TRUE(b().Set(step.property, step.value).ok());
    EXPECT_EQ(browser_->Shown("MenuBar"), step.menu_bar_shown)
        << "after " << step.property << " = " << step.value;
  }
  EXPECT_EQ(browser_->Shown("FullScreen"), true);
}

TEST_P(Conformance, HwndIsTheSame32BitHandleOnEveryRead) {
  auto first = b().Get("hwnd");
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(std::holds_alternative<std::int32_t>(*first)) << Describe(*first);
  EXPECT_NE(std::get<std::int32_t>(*first), 0);
  ASSERT_TRUE(b().Set("Visible", true).ok());
  EXPECT_EQ(b().Get("hwnd").value(), *first);
}

TEST_P(Conformance, NavigateAndGoHomeLoadWithoutWaitingAndEndDone) {
  const Pages pages = browser_->pages();
  ASSERT_TRUE(Call("GoHome"));
  EXPECT_TRUE(LoadedAt(pages.home)) << Text("LocationURL") << " / " << Text("StatusText");
  ASSERT_TRUE(Call("Navigate", {pages.second}));
  EXPECT_TRUE(LoadedAt(pages.second)) << Text("LocationURL") << " / " << Text("StatusText");
  ASSERT_TRUE(Call("Refresh2", {std::int16_t{0}}));
  EXPECT_TRUE(LoadedAt(pages.second)) << "after Refresh2: " << Text("StatusText");
  EXPECT_TRUE(Call("Stop"));
  EXPECT_EQ(Text("LocationURL"), pages.second);
}

TEST_P(Conformance, BackAndForwardStepThroughHistory) {
  const Pages pages = browser_->pages();
  ASSERT_TRUE(Call("GoHome"));
  ASSERT_TRUE(LoadedAt(pages.home));
  ASSERT_TRUE(Call("Navigate", {pages.first}));
  ASSERT_TRUE(LoadedAt(pages.first));
  ASSERT_TRUE(Call("Navigate", {pages.second}));
  ASSERT_TRUE(LoadedAt(pages.second));

  struct Step {
    const char* member;
    const std::string& lands_on;
  } steps[] = {{"GoBack", pages.first},
               {"GoBack", pages.home},
               {"GoForward", pages.first},
               {"GoForward", pages.second}};
  for (const auto& step : steps) {
    ASSERT_TRUE(Call("Stop"));
    ASSERT_TRUE(Call(step.member)) << step.member;
    EXPECT_TRUE(LoadedAt(step.lands_on))
        << step.member << " landed on " << Text("LocationURL") << " not " << step.lands_on;
  }
}

TEST_P(Conformance, HistoryStepsPastEitherEndFail) {
  const Pages pages = browser_->pages();
  ASSERT_TRUE(Call("GoHome"));
  ASSERT_TRUE(LoadedAt(pages.home));
  EXPECT_FALSE(Call("GoBack")) << "no page before the first";
  EXPECT_FALSE(Call("GoForward")) << "no page after the last";
  EXPECT_EQ(Text("LocationURL"), pages.home);
}

// The palette's bookmarks command types Alt+A into the browser; the favourites menu is
// offered only while the menu bar shows.
TEST_P(Conformance, AltAOpensTheFavoritesMenuWhileTheMenuBarShows) {
  ASSERT_TRUE(Call("GoHome"));
  ASSERT_TRUE(LoadedAt(browser_->pages().home));
  for (bool menu_bar : {true, false}) {
    ASSERT_TRUE(b().Set("MenuBar", menu_bar).ok());
    const auto opened = browser_->AltAOpensFavorites();
    if (!opened) GTEST_SKIP() << GetParam().name << " has no keyboard";
    EXPECT_EQ(*opened, menu_bar) << "menu bar " << (menu_bar ? "shown" : "hidden");
  }
}

TEST_P(Conformance, StatusTextShowsTheHoveredLinkAndIsNotStaleAfterANavigation) {
  const Pages pages = browser_->pages();
  ASSERT_TRUE(Call("GoHome"));
  ASSERT_TRUE(LoadedAt(pages.home));
  if (!browser_->HoverFirstLink()) GTEST_SKIP() << GetParam().name << " has no pointer";
  EXPECT_TRUE(browser_->RunUntil([&] { return Text("StatusText") == pages.first; }))
      << Text("StatusText");
  ASSERT_TRUE(Call("Navigate", {pages.second}));
  EXPECT_NE(Text("StatusText"), pages.first) << "the link belongs to the page left";
  EXPECT_TRUE(LoadedAt(pages.second)) << Text("StatusText");
}

TEST_P(Conformance, OleServerBusyTimeoutTakesA16BitInteger) {
  EXPECT_TRUE(b().Set("OleServerBusyTimeout", std::int16_t{20000}).ok());
}

TEST_P(Conformance, MisusedMembersFail) {
  EXPECT_FALSE(b().Get("NoSuchMember").ok());
  EXPECT_FALSE(Call("NoSuchMethod"));
  EXPECT_FALSE(Call("Navigate")) << "Navigate without a location";
  EXPECT_FALSE(b().Set("LocationURL", std::string("x")).ok()) << "LocationURL is read-only";
}

// What every call does once the browser has gone: fail, never answer from memory.
void ExpectEveryCallFails(platform::AutomationObject& b, const std::string& why) {
  const Value args[] = {std::string("qrc:/pages/home.html")};
  for (const char* property : {"LocationURL", "StatusText", "Visible", "hwnd"})
    EXPECT_FALSE(b.Get(property).ok()) << "Get " << property << " " << why;
  for (const char* property : {"Visible", "MenuBar", "FullScreen"})
    EXPECT_FALSE(b.Set(property, true).ok()) << "Set " << property << " " << why;
  EXPECT_FALSE(b.Call("GoHome", {}).ok()) << why;
  EXPECT_FALSE(b.Call("Navigate", args).ok()) << why;
  EXPECT_FALSE(b.Call("Quit", {}).ok()) << why;
}

TEST_P(Conformance, EveryCallFailsAfterQuit) {
  ASSERT_TRUE(b().Set("Visible", true).ok());
  ASSERT_TRUE(Call("Quit"));
  ExpectEveryCallFails(b(), "after Quit");
}

TEST_P(Conformance, EveryCallFailsAfterTheBrowserIsKilled) {
  ASSERT_TRUE(b().Get("LocationURL").ok());
  browser_->Kill();
  ExpectEveryCallFails(b(), "after the browser was killed");
}

TEST_P(Conformance, AStoppedBrowserFailsTheCallAndEveryCallAfter) {
  ASSERT_TRUE(Call("GoHome"));
  ASSERT_TRUE(LoadedAt(browser_->pages().home));
  if (!browser_->Freeze()) GTEST_SKIP() << GetParam().name << " cannot be stopped";
  EXPECT_FALSE(b().Get("LocationURL").ok());
  ExpectEveryCallFails(b(), "after a call timed out");
}

std::vector<BrowserEntry> Browsers() {
  return {SimBrowserEntry(), WebshellOffscreenEntry(), WebshellX11Entry()};
}

INSTANTIATE_TEST_SUITE_P(Browsers, Conformance, ::testing::ValuesIn(Browsers()),
                         [](const auto& entry) { return entry.param.name; });

}  // namespace
}  // namespace jorv::testing
