// The automation contract, once, against every browser: the simulated one, the real
// webshell and the user's Chromium. A test that fails for one browser only is named after that
// browser, which is where the two disagree.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <span>
#include <thread>
#include <vector>

#include "browser_harness.h"
#include "chromium_harness.h"
#include "platform/browser_members.h"
#include "platform/desktop.h"
#include "shared/page_server.h"
#include "sim_harness.h"
#include "webshell_harness.h"

namespace jorv::testing {
namespace {

using namespace std::chrono_literals;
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

// Hidden, then shown: a browser that cannot tell what a hidden window would show is
// looked at once the window shows.
TEST_P(Conformance, BooleanPropertiesTakeEveryForm) {
  for (const bool visible : {false, true}) {
    ASSERT_TRUE(b().Set("Visible", visible).ok());
    for (const char* property : {"FullScreen", "Toolbar", "StatusBar", "MenuBar"}) {
      for (const auto& form : kBooleanForms) {
        const std::string what = std::string(property) + " = " + Describe(form.value) +
                                 (visible ? ", shown" : ", hidden");
        ASSERT_TRUE(b().Set(property, !form.on).ok()) << what;
        ASSERT_TRUE(b().Set(property, form.value).ok()) << what;
        EXPECT_EQ(b().Get(property).value(), Value{form.on}) << what;
        if (std::string_view(property) != "FullScreen" && browser_->LacksBars()) continue;
        if (visible) {
          // A shown window's state reaches the screen through the window manager.
          EXPECT_TRUE(browser_->RunUntil([&] { return browser_->Shown(property) == form.on; }))
              << what << ": shown " << browser_->Shown(property).value_or(!form.on);
        } else if (const auto shown = browser_->Shown(property)) {
          EXPECT_EQ(*shown, form.on) << what;
        }
      }
    }
  }
}

TEST_P(Conformance, StartsHiddenAndVisibleReadsBackWhatWasSet) {
  EXPECT_EQ(b().Get("Visible").value(), Value{false}) << "configured before it is shown";
  EXPECT_NE(browser_->Shown("Visible"), true) << "configured before it is shown";
  for (const auto& form : kBooleanForms) {
    ASSERT_TRUE(b().Set("Visible", form.value).ok()) << Describe(form.value);
    auto visible = b().Get("Visible");
    ASSERT_TRUE(visible.ok());
    EXPECT_EQ(*visible, Value{form.on}) << "after Visible = " << Describe(form.value);
  }
}

// The bars as the launch and the full-screen toggle drive them. Entering full-screen
// mode hides every bar; there a MenuBar set shows the menu bar only when it turns the
// property on, the status bar stays hidden, and the gets still return what was set.
// Leaving full-screen mode shows each bar as its property says.
TEST_P(Conformance, BarsInAndOutOfFullScreenFollowTheirProperties) {
  if (const char* why = browser_->LacksBars()) GTEST_SKIP() << why;
  struct Step {
    const char* property;
    bool value;
    bool menu_bar_shown;
    bool status_bar_shown;
  } steps[] = {
      {"MenuBar", true, true, true},      {"FullScreen", true, false, false},
      {"MenuBar", true, false, false},    {"StatusBar", true, false, false},
      {"MenuBar", false, false, false},   {"MenuBar", true, true, false},
      {"MenuBar", true, true, false},     {"StatusBar", false, true, false},
      {"MenuBar", false, false, false},   {"FullScreen", false, false, false},
      {"MenuBar", true, true, false},     {"StatusBar", true, true, true},
      {"FullScreen", true, false, false}, {"FullScreen", false, true, true},
      {"StatusBar", false, true, false},  {"FullScreen", true, false, false},
      {"StatusBar", true, false, false},  {"FullScreen", false, true, true},
  };
  bool menu_bar = true, status_bar = true;  // a new browser's properties
  for (const auto& step : steps) {
    ASSERT_TRUE(b().Set(step.property, step.value).ok());
    if (std::string_view(step.property) == "MenuBar") menu_bar = step.value;
    if (std::string_view(step.property) == "StatusBar") status_bar = step.value;
    const std::string after =
        std::string("after ") + step.property + " = " + (step.value ? "True" : "False");
    EXPECT_EQ(browser_->Shown("MenuBar"), step.menu_bar_shown) << after;
    EXPECT_EQ(browser_->Shown("StatusBar"), step.status_bar_shown) << after;
    EXPECT_EQ(b().Get("MenuBar").value(), Value{menu_bar}) << after;
    EXPECT_EQ(b().Get("StatusBar").value(), Value{status_bar}) << after;
  }
}

TEST_P(Conformance, ANewBrowserHasItsMenuBarAndStatusBarOn) {
  for (const char* property : {"MenuBar", "StatusBar"}) {
    EXPECT_EQ(b().Get(property).value(), Value{true}) << property;
    if (!browser_->LacksBars()) {
      EXPECT_EQ(browser_->Shown(property), true) << property;
    }
  }
}

// The options as LaunchMSIE sends them (the texts an empty store holds, or the dialog's
// -1/0) and what the user should see once the browser is shown maximised.
struct LaunchCase {
  const char* name;
  Value status_bar_on;
  Value menu_on;
  bool menu_full;
  bool menu_bar_shown;
};

const LaunchCase kLaunchCases[] = {
    {"default options", std::string("True"), std::string("True"), false, false},
    {"menu bar in full screen", std::string("True"), std::string("True"), true, true},
    {"menu bar in full screen, not in the normal window", std::int16_t{-1}, std::int16_t{0}, true,
     true},
    {"no status bar, no menu bar", std::string("0"), std::string("0"), false, false},
};

// The sets LaunchMSIE makes, in order, before it shows the browser.
void SendLaunch(platform::AutomationObject& b, const LaunchCase& c) {
  ASSERT_TRUE(b.Set("FullScreen", true).ok());
  ASSERT_TRUE(b.Call("GoHome", {}).ok());
  ASSERT_TRUE(b.Set("Toolbar", false).ok());
  ASSERT_TRUE(b.Set("StatusBar", true).ok());
  ASSERT_TRUE(b.Set("StatusBar", c.status_bar_on).ok());
  ASSERT_TRUE(b.Set("MenuBar", true).ok());
  ASSERT_TRUE(b.Set("MenuBar", c.menu_on).ok());
  if (c.menu_full) {
    const Value reapply[] = {false, std::int16_t{-1}, false, std::int16_t{0},
                             false, std::int16_t{-1}};
    for (const Value& value : reapply)
      ASSERT_TRUE(b.Set("MenuBar", value).ok());
  }
}

// The toggle, leaving: FullScreen False, the menu bar re-applied (MenuOn on), maximised.
void SendLeave(platform::AutomationObject& b) {
  ASSERT_TRUE(b.Set("FullScreen", false).ok());
  ASSERT_TRUE(b.Set("MenuBar", std::int16_t{0}).ok());
  ASSERT_TRUE(b.Set("MenuBar", std::int16_t{-1}).ok());
}

// The toggle, entering, with or without the full-screen menu bar re-applied.
void SendEnter(platform::AutomationObject& b, bool menu_full) {
  ASSERT_TRUE(b.Set("FullScreen", true).ok());
  if (!menu_full) return;
  const Value reapply[] = {false, std::int16_t{-1}, false, std::int16_t{0},
                           false, std::int16_t{-1}};
  for (const Value& value : reapply)
    ASSERT_TRUE(b.Set("MenuBar", value).ok());
}

class ConformanceLaunch : public Conformance {
 protected:
  // The palette's last steps: Visible True, then the window shown maximised.
  void ShowMaximized() {
    ASSERT_TRUE(b().Set("Visible", true).ok());
    if (!browser_->ShowMaximized())
      std::cout << "  (" << GetParam().name << ": no desktop to maximise on)\n";
  }
  // Full-screen mode with only the bars named shown, on the whole screen.
  void ExpectFullScreen(bool menu_bar, const std::string& when) {
    EXPECT_EQ(browser_->Shown("Visible"), true) << when;
    EXPECT_EQ(browser_->Shown("FullScreen"), true) << when;
    if (!browser_->LacksBars()) {
      EXPECT_EQ(browser_->Shown("Toolbar"), false) << when;
      EXPECT_EQ(browser_->Shown("StatusBar"), false) << when;
      EXPECT_EQ(browser_->Shown("MenuBar"), menu_bar) << when;
    }
    if (auto on_screen = browser_->WindowOnScreen()) {
      EXPECT_TRUE(on_screen->full_screen) << when;
      EXPECT_EQ(on_screen->client, on_screen->screen) << when << ": the whole screen, no frame";
    }
  }
  // The normal window, maximised, with the menu bar and status bar their properties
  // ask for and no toolbar.
  void ExpectNormalMaximized(const std::string& when) {
    EXPECT_EQ(browser_->Shown("FullScreen"), false) << when;
    if (!browser_->LacksBars()) {
      EXPECT_EQ(browser_->Shown("Toolbar"), false) << when;
      EXPECT_EQ(browser_->Shown("MenuBar"), std::get<bool>(b().Get("MenuBar").value())) << when;
      EXPECT_EQ(browser_->Shown("StatusBar"), std::get<bool>(b().Get("StatusBar").value())) << when;
    }
    if (auto on_screen = browser_->WindowOnScreen()) {
      EXPECT_FALSE(on_screen->full_screen) << when;
      EXPECT_TRUE(on_screen->maximized) << when;
    }
  }
};

// Each case on a new browser (the fixture's for the first). For a browser without bars
// the cases differ only in bars it lacks: the first stands for them all.
TEST_P(ConformanceLaunch, ShowsThePageFullScreenWithTheChromeTheOptionsAskFor) {
  for (const auto& c : kLaunchCases) {
    SCOPED_TRACE(c.name);
    if (&c != &kLaunchCases[0]) {
      if (browser_->LacksBars()) break;
      browser_ = GetParam().make();
      ASSERT_NE(browser_, nullptr);
    }
    SendLaunch(b(), c);
    ShowMaximized();
    ExpectFullScreen(c.menu_bar_shown, "after the launch");
    EXPECT_EQ(b().Get("FullScreen").value(), Value{true});
    EXPECT_EQ(b().Get("Toolbar").value(), Value{false});
  }
}

// Leaving gives the normal maximised window with the bars the properties say; entering
// again takes all the chrome away, or leaves the menu bar when it is re-applied.
TEST_P(ConformanceLaunch, TheToggleLeavesAndEntersFullScreen) {
  for (bool menu_full : {false, true}) {
    SCOPED_TRACE(menu_full ? "menu bar in full screen" : "default options");
    if (menu_full) {
      if (browser_->LacksBars()) break;  // the re-applied menu bar is all that differs
      browser_ = GetParam().make();
      ASSERT_NE(browser_, nullptr);
    }
    SendLaunch(b(), kLaunchCases[menu_full ? 1 : 0]);
    ShowMaximized();
    SendLeave(b());
    ShowMaximized();
    ExpectNormalMaximized("after leaving");
    if (!browser_->LacksBars()) {
      EXPECT_EQ(browser_->Shown("MenuBar"), true) << "MenuOn is on";
      EXPECT_EQ(browser_->Shown("StatusBar"), true);
    }
    SendEnter(b(), menu_full);
    ExpectFullScreen(menu_full, "after entering again");
    SendLeave(b());
    ShowMaximized();
    ExpectNormalMaximized("after leaving again");
  }
}

// The options dialog's full-screen box ends full-screen mode with the set alone, and
// the palette does not maximise the window after it: the browser comes back to its
// normal maximised window by itself, whether the box is cleared once or again after
// the toggle entered full-screen mode once more.
TEST_P(ConformanceLaunch, LeavingFullScreenBySetAloneGivesTheMaximisedWindow) {
  SendLaunch(b(), kLaunchCases[0]);
  ShowMaximized();
  if (!browser_->WindowOnScreen()) GTEST_SKIP() << GetParam().name << " has no desktop";
  for (const char* when : {"left after the launch", "left after entering again"}) {
    ASSERT_TRUE(b().Set("FullScreen", false).ok());
    ExpectNormalMaximized(when);
    SendEnter(b(), false);
    ExpectFullScreen(false, std::string(when) + ", entered again");
  }
}

// A set of FullScreen is answered once the window manager holds the window in that mode:
// the palette maximises the window right after leaving full screen, and a window manager
// that still held it full screen would drop the maximise (mutter does). Read at once,
// never waited for, in turn a few times.
TEST_P(ConformanceLaunch, ASetOfFullScreenIsAnsweredOnceTheWindowManagerHoldsIt) {
  SendLaunch(b(), kLaunchCases[0]);
  ShowMaximized();
  if (!browser_->WindowOnScreen()) GTEST_SKIP() << GetParam().name << " has no desktop";
  for (int round = 0; round < 3; ++round) {
    for (bool on : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "round " << round << (on ? ", entering" : ", leaving"));
      const auto set = b().Set("FullScreen", on);
      ASSERT_TRUE(set.ok()) << set.error().message;
      EXPECT_EQ(browser_->HeldFullScreen(), on);
      if (!on) {
        ShowMaximized();
        auto on_screen = browser_->WindowOnScreen();
        ASSERT_TRUE(on_screen.has_value());
        EXPECT_TRUE(on_screen->maximized && !on_screen->full_screen);
      }
    }
  }
}

// Showing a full-screen window maximised shows it; nothing more: not when the
// launch shows it, nor when the poll shows it again after the tray.
TEST_P(ConformanceLaunch, MaximisingAFullScreenWindowOnlyShowsIt) {
  ASSERT_TRUE(b().Set("FullScreen", true).ok());
  for (const char* when : {"shown", "shown again"}) {
    ASSERT_TRUE(b().Set("Visible", true).ok());
    if (!browser_->ShowMaximized())
      GTEST_SKIP() << GetParam().name << " has no desktop to maximise on";
    ExpectFullScreen(false, when);
    auto on_screen = browser_->WindowOnScreen();
    ASSERT_TRUE(on_screen.has_value()) << when;
    EXPECT_FALSE(on_screen->maximized) << when;
    ASSERT_TRUE(b().Set("Visible", false).ok());
  }
}

// The window manager (or the user through it) ends full screen of its own accord, a
// moment after the launch or long after the last set: the change holds past any late
// answer to the palette's sets, and the property says what the window now is.
TEST_P(ConformanceLaunch, FullScreenFollowsTheWindowManagerEndingIt) {
  SendLaunch(b(), kLaunchCases[0]);
  ShowMaximized();
  if (!browser_->WindowOnScreen()) GTEST_SKIP() << GetParam().name << " has no desktop";
  const struct {
    const char* when;
    std::chrono::milliseconds after;  // since the window held the mode
  } cases[] = {{"a moment after the launch", 200ms}, {"long after entering again", 2500ms}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    if (&c != cases) SendEnter(b(), false);
    ASSERT_TRUE(browser_->RunUntil([&] { return browser_->HeldFullScreen() == true; }));
    ExpectFullScreen(false, c.when);
    std::this_thread::sleep_for(c.after);
    if (!browser_->LeaveFullScreenByWindowManager())
      GTEST_SKIP() << GetParam().name << " has no window manager to ask";
    EXPECT_TRUE(browser_->RunUntil([&] { return browser_->Shown("FullScreen") == false; }));
    // A browser that took the change for a late answer asks for full screen again within
    // moments; past the longest such answer the window is still out of it.
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(browser_->HeldFullScreen(), false);
    EXPECT_EQ(browser_->Shown("FullScreen"), false);
    EXPECT_EQ(b().Get("FullScreen").value(), Value{false});
  }
}

// Read before the first page and after the window shows, hwnd is the same window: the
// page's view setting itself up does not replace the browser's window.
TEST_P(Conformance, HwndIsTheSame32BitHandleOnEveryRead) {
  auto first = b().Get("hwnd");
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(std::holds_alternative<std::int32_t>(*first)) << Describe(*first);
  EXPECT_NE(std::get<std::int32_t>(*first), 0);
  ASSERT_TRUE(Call("GoHome"));
  ASSERT_TRUE(b().Set("Visible", true).ok());
  ASSERT_TRUE(browser_->RunUntil([&] { return Text("LocationURL") == browser_->pages().home; }));
  EXPECT_EQ(b().Get("hwnd").value(), *first);
}

// The palette reads hwnd after the launch has shown the browser, and again before each
// later use; the handle it gets stays the window the user sees through navigation and
// the full-screen toggle.
TEST_P(Conformance, HwndReadAfterTheLaunchStaysTheShownWindow) {
  ASSERT_TRUE(b().Set("FullScreen", true).ok());
  ASSERT_TRUE(Call("GoHome"));
  ASSERT_TRUE(b().Set("Visible", true).ok());
  const auto first = b().Get("hwnd");
  ASSERT_TRUE(first.ok());
  // Full screen, the page may put a link under the pointer: the address alone says
  // where the browser is.
  const auto at = [&](const std::string& url) {
    return browser_->RunUntil([&] { return Text("LocationURL") == url; });
  };
  ASSERT_TRUE(at(browser_->pages().home));
  ASSERT_TRUE(Call("Navigate", {browser_->pages().second}));
  ASSERT_TRUE(at(browser_->pages().second)) << Text("LocationURL");
  ASSERT_TRUE(b().Set("FullScreen", false).ok());
  ASSERT_TRUE(b().Set("FullScreen", true).ok());
  EXPECT_EQ(b().Get("hwnd").value(), *first);
}

// An address typed without a scheme, as the location box passes it on, is a web address:
// the page comes from the server it names, and the address reads back in full.
TEST_P(Conformance, NavigateTakesAnAddressWithoutASchemeAsAWebAddress) {
  if (!browser_->LoadsWebPages()) GTEST_SKIP() << GetParam().name << " loads no web pages";
  PageServer server;
  ASSERT_TRUE(server.Listening());
  const std::string full = server.Url("one.html");
  const std::string typed = full.substr(full.find("//") + 2);  // "127.0.0.1:<port>/one.html"
  ASSERT_TRUE(Call("Navigate", {typed}));
  EXPECT_TRUE(browser_->RunUntil([&] { return server.Hits("one.html") > 0; }))
      << "no request for " << typed << "; at " << Text("LocationURL");
  EXPECT_TRUE(browser_->RunUntil([&] { return Text("LocationURL") == full; }))
      << Text("LocationURL");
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

// The process that draws the page ends (a crash, or the system ending it): the status
// text says so in the user's words and the address stays the page's, and the browser still
// goes where it is sent, home, to an address or to the same page again, after each such
// end.
TEST_P(Conformance, ACrashedPageIsSaidAndTheBrowserStillGoesWhereItIsSent) {
  const Pages pages = browser_->pages();
  ASSERT_TRUE(Call("GoHome"));
  ASSERT_TRUE(LoadedAt(pages.home));
  struct Way {
    const char* member;
    std::vector<Value> args;
    const std::string& lands_on;
  };
  const Way ways[] = {{"GoHome", {}, pages.home},
                      {"Navigate", {pages.second}, pages.second},
                      {"Refresh2", {std::int16_t{0}}, pages.second}};
  std::string at = pages.home;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.member);
    if (!browser_->CrashPage()) GTEST_SKIP() << GetParam().name << " has no page process";
    EXPECT_TRUE(browser_->RunUntil([&] {
      return Text("StatusText") == platform::kPageCrashedStatus;
    })) << Text("StatusText");
    EXPECT_EQ(Text("LocationURL"), at);
    ASSERT_TRUE(Call(way.member, way.args));
    EXPECT_TRUE(LoadedAt(way.lands_on)) << Text("LocationURL") << " / " << Text("StatusText");
    at = way.lands_on;
  }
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

// The palette's bookmarks command types Alt+A into the browser; the favourites menu opens
// whether the menu bar shows or not (the full-screen window has none by default).
TEST_P(Conformance, AltAOpensTheFavoritesMenuWithTheMenuBarShownOrNot) {
  if (const char* why = browser_->LacksBars()) GTEST_SKIP() << why << ": no favourites menu";
  ASSERT_TRUE(Call("GoHome"));
  ASSERT_TRUE(LoadedAt(browser_->pages().home));
  for (bool menu_bar : {true, false}) {
    ASSERT_TRUE(b().Set("MenuBar", menu_bar).ok());
    const auto opened = browser_->AltAOpensFavorites();
    if (!opened) GTEST_SKIP() << GetParam().name << " has no keyboard";
    EXPECT_TRUE(*opened) << "menu bar " << (menu_bar ? "shown" : "hidden");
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

// The page being left stays on the screen until the next one arrives; a link the pointer
// rests on there shows, and is forgotten once the next page, with no link under the
// pointer, has loaded.
TEST_P(Conformance, ALinkHoveredOnThePageBeingLeftIsForgottenOnceTheNextHasLoaded) {
  const Pages pages = browser_->pages();
  if (!browser_->PointerToTheCorner()) GTEST_SKIP() << GetParam().name << " has no pointer";
  ASSERT_TRUE(Call("GoHome"));
  ASSERT_TRUE(LoadedAt(pages.home));
  static PageServer server;
  ASSERT_TRUE(server.Listening());
  const std::string held = server.Url("held.html");
  ASSERT_TRUE(Call("Navigate", {held}));
  ASSERT_TRUE(browser_->HoverFirstLink());
  EXPECT_TRUE(browser_->RunUntil([&] { return Text("StatusText") == pages.first; }))
      << "the link under the pointer while its page shows: " << Text("StatusText");
  EXPECT_TRUE(LoadedAt(held)) << Text("LocationURL") << " / " << Text("StatusText");
}

// Another window shown over the page takes the pointer off the link: the status line
// no longer names it.
TEST_P(Conformance, ALinkIsForgottenOnceAnotherWindowTakesThePointer) {
  const Pages pages = browser_->pages();
  ASSERT_TRUE(Call("GoHome"));
  ASSERT_TRUE(LoadedAt(pages.home));
  if (!browser_->HoverFirstLink()) GTEST_SKIP() << GetParam().name << " has no pointer";
  ASSERT_TRUE(browser_->RunUntil([&] { return Text("StatusText") == pages.first; }))
      << Text("StatusText");
  ASSERT_TRUE(browser_->CoverThePointer());
  EXPECT_TRUE(browser_->RunUntil([&] { return Text("StatusText") == browser_->DoneText(); }))
      << Text("StatusText");
}

// A pointer another window covers is not the browser's: its window hidden and shown
// again under it (as after the tray) names no link lying there.
TEST_P(Conformance, ALinkUnderACoveredPointerIsNotNamedWhenTheWindowShowsAgain) {
  const Pages pages = browser_->pages();
  ASSERT_TRUE(Call("GoHome"));
  ASSERT_TRUE(LoadedAt(pages.home));
  if (!browser_->HoverFirstLink()) GTEST_SKIP() << GetParam().name << " has no pointer";
  ASSERT_TRUE(browser_->RunUntil([&] { return Text("StatusText") == pages.first; }))
      << Text("StatusText");
  ASSERT_TRUE(browser_->CoverThePointer());
  ASSERT_TRUE(browser_->RunUntil([&] { return Text("StatusText") == browser_->DoneText(); }))
      << Text("StatusText");
  ASSERT_TRUE(b().Set("Visible", false).ok());
  ASSERT_TRUE(b().Set("Visible", true).ok());
  std::string named;
  const auto until = std::chrono::steady_clock::now() + 1500ms;
  browser_->RunUntil([&] {
    if (const std::string status = Text("StatusText"); status == pages.first) named = status;
    return std::chrono::steady_clock::now() > until;
  });
  EXPECT_EQ(named, "") << "the covered link was named";
}

TEST_P(Conformance, OleServerBusyTimeoutTakesA16BitInteger) {
  EXPECT_TRUE(b().Set("OleServerBusyTimeout", std::int16_t{20000}).ok());
}

// The members the program steers the browser through, written out here from the contract
// rather than read from the member table: every browser is judged against this, so a row
// of the table that says otherwise fails here. The bars and FullScreen read back what was
// set (the cases above rely on it); OleServerBusyTimeout is only ever set; ShowFavorites
// opens the bookmarks of a browser whose window has no key for them.
enum class Shape { kNone, kBoolean, kInt16, kInt32, kText };
struct ExpectedMember {
  const char* name;
  bool method;
  Shape shape;  // what a property holds, or a method's one argument
  bool get;
  bool set;
};
const ExpectedMember kExpectedMembers[] = {
    {"FullScreen", false, Shape::kBoolean, true, true},
    {"Toolbar", false, Shape::kBoolean, true, true},
    {"StatusBar", false, Shape::kBoolean, true, true},
    {"MenuBar", false, Shape::kBoolean, true, true},
    {"Visible", false, Shape::kBoolean, true, true},
    {"hwnd", false, Shape::kInt32, true, false},
    {"LocationURL", false, Shape::kText, true, false},
    {"StatusText", false, Shape::kText, true, false},
    {"OleServerBusyTimeout", false, Shape::kInt16, false, true},
    {"GoHome", true, Shape::kNone, false, false},
    {"Stop", true, Shape::kNone, false, false},
    {"GoBack", true, Shape::kNone, false, false},
    {"GoForward", true, Shape::kNone, false, false},
    {"Refresh2", true, Shape::kInt16, false, false},
    {"Navigate", true, Shape::kText, false, false},
    {"Quit", true, Shape::kNone, false, false},
    {"ShowFavorites", true, Shape::kNone, false, false},
};

bool HasShape(Shape shape, const Value& value) {
  switch (shape) {
    case Shape::kNone:
      return std::holds_alternative<std::monostate>(value);
    case Shape::kBoolean:
      return std::holds_alternative<bool>(value);
    case Shape::kInt16:
      return std::holds_alternative<std::int16_t>(value);
    case Shape::kInt32:
      return std::holds_alternative<std::int32_t>(value);
    case Shape::kText:
      return std::holds_alternative<std::string>(value);
  }
  return false;
}

// Values a member of that shape must refuse: other types, and for a boolean the integers
// and texts that are not one of its forms.
std::vector<Value> NotOfShape(Shape shape) {
  switch (shape) {
    case Shape::kNone:
      return {std::int16_t{0}, std::string("x"), true};
    case Shape::kBoolean:
      return {std::int32_t{1}, std::int16_t{5}, std::string("yes"), 1.5f, Value{}};
    case Shape::kInt16:
      return {std::int32_t{20000}, true, std::string("20000"), 1.5f, Value{}};
    case Shape::kInt32:
      return {std::int16_t{1}, true, std::string("1"), 1.5f, Value{}};
    case Shape::kText:
      return {std::int16_t{0}, std::int32_t{0}, true, 1.5f, Value{}};
  }
  return {};
}

// The table itself holds those members and no others, each as written above.
TEST(MemberTable, HoldsTheContractsMembersAsTheContractLists) {
  const auto shape_of = [](platform::MemberType type) {
    switch (type) {
      case platform::MemberType::kNone:
        return Shape::kNone;
      case platform::MemberType::kBoolean:
        return Shape::kBoolean;
      case platform::MemberType::kInt16:
        return Shape::kInt16;
      case platform::MemberType::kInt32:
        return Shape::kInt32;
      case platform::MemberType::kText:
        return Shape::kText;
    }
    return Shape::kNone;
  };
  ASSERT_EQ(std::size(platform::kBrowserMembers), std::size(kExpectedMembers));
  for (const ExpectedMember& expected : kExpectedMembers) {
    SCOPED_TRACE(expected.name);
    const platform::BrowserMember* m = platform::FindBrowserMember(expected.name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, expected.name) << "spelt as the contract spells it";
    EXPECT_EQ(m->method, expected.method);
    EXPECT_EQ(shape_of(m->type), expected.shape);
    if (!expected.method) {
      EXPECT_EQ(m->readable, expected.get);
      EXPECT_EQ(m->writable, expected.set);
    }
  }
}

// Every browser serves those members so: each allowed get reads back a value of the
// member's type, each allowed set of a value of its type is taken, and every other access,
// and every value of another type, is refused. The methods are called with their own
// argument where that is harmless (not Quit, nor the history steps, nor ShowFavorites).
TEST_P(Conformance, EveryMemberAnswersAsTheContractSays) {
  for (const ExpectedMember& m : kExpectedMembers) {
    SCOPED_TRACE(m.name);
    auto got = b().Get(m.name);
    EXPECT_EQ(got.ok(), m.get) << (got ? Describe(*got) : got.error().message);
    if (got) {
      EXPECT_TRUE(HasShape(m.shape, *got)) << Describe(*got);
    }
    for (const Value& wrong : NotOfShape(m.shape)) {
      EXPECT_FALSE(b().Set(m.name, wrong).ok()) << "Set " << Describe(wrong);
      const Value args[] = {wrong};
      EXPECT_FALSE(b().Call(m.name, args).ok()) << "Call " << Describe(wrong);
    }
    if (m.method) {
      EXPECT_FALSE(b().Set(m.name, true).ok()) << "a method is not set";
      EXPECT_FALSE(b().Set(m.name, std::string("x")).ok()) << "a method is not set";
      if (m.shape != Shape::kNone) {
        EXPECT_FALSE(b().Call(m.name, {}).ok()) << "its argument left out";
        const Value two[] = {std::int16_t{0}, std::int16_t{0}};
        EXPECT_FALSE(b().Call(m.name, two).ok()) << "two arguments";
      }
      const std::string_view name = m.name;
      std::vector<Value> own;
      if (name == "Refresh2") own = {std::int16_t{0}};
      if (name == "Navigate") own = {browser_->pages().home};
      if (name == "GoHome" || name == "Stop" || !own.empty()) {
        const auto called = b().Call(m.name, own);
        EXPECT_TRUE(called.ok()) << called.error().message;
      }
      continue;
    }
    EXPECT_FALSE(b().Call(m.name, {}).ok()) << "a property is not called";
    // A value of its own type, the one it holds already where it can be read.
    Value own = std::int16_t{20000};
    if (m.shape == Shape::kBoolean) own = got ? *got : Value{false};
    if (m.shape == Shape::kInt32) own = got ? *got : Value{std::int32_t{1}};
    if (m.shape == Shape::kText) own = std::string("qrc:/x");
    const auto set = b().Set(m.name, own);
    EXPECT_EQ(set.ok(), m.set) << "Set " << Describe(own) << ": "
                               << (set ? "taken" : set.error().message);
  }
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

// A stopped browser is noticed within the bound (the gets the poll makes fail once it
// has been silent for two beats and a second), and from then on every call fails.
TEST_P(Conformance, AStoppedBrowserIsNoticedWithinTheBoundAndEveryCallFailsAfter) {
  ASSERT_TRUE(Call("GoHome"));
  ASSERT_TRUE(LoadedAt(browser_->pages().home));
  if (!browser_->Freeze()) GTEST_SKIP() << GetParam().name << " cannot be stopped";
  const auto stopped = std::chrono::steady_clock::now();
  while (b().Get("LocationURL").ok() && b().Get("Visible").ok()) {
    ASSERT_LT(std::chrono::steady_clock::now() - stopped, 4s) << "still answering";
    std::this_thread::sleep_for(200ms);  // the poll's pace
  }
  ExpectEveryCallFails(b(), "after the browser was found stopped");
}

// Sets are round trips, and what a set changed is known before its answer: a get right
// after it reads the new value.
TEST_P(Conformance, AGetRightAfterASetReadsTheNewValue) {
  for (const char* property : {"Visible", "FullScreen", "Toolbar", "StatusBar", "MenuBar"}) {
    for (const bool on : {true, false, true, false}) {
      const auto set = b().Set(property, on);
      ASSERT_TRUE(set.ok()) << property << ": " << set.error().message;
      EXPECT_EQ(b().Get(property).value(), Value{on}) << property << " right after its set";
    }
  }
}

// The poll's gets never wait for the browser's user-interface thread: made while it is
// busy, each returns at once, with the value it had.
TEST_P(Conformance, APollWhileTheUserInterfaceIsBusyReturnsAtOnce) {
  ASSERT_TRUE(Call("GoHome"));
  ASSERT_TRUE(LoadedAt(browser_->pages().home));
  if (!browser_->BlockUserInterface(1500ms))
    GTEST_SKIP() << GetParam().name << " has no user-interface thread to block";
  std::this_thread::sleep_for(100ms);  // the block has begun
  for (int tick = 0; tick < 4; ++tick) {
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_EQ(Text("LocationURL"), browser_->pages().home);
    EXPECT_EQ(Text("StatusText"), browser_->DoneText());
    EXPECT_TRUE(b().Get("LocationURL").ok());
    EXPECT_EQ(b().Get("Visible").value(), Value{false});
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 50ms) << "tick " << tick;
    std::this_thread::sleep_for(200ms);
  }
  // Once the thread is free again, calls are answered as before.
  EXPECT_TRUE(browser_->RunUntil([&] { return b().Set("Visible", false).ok(); }));
  EXPECT_TRUE(Call("Stop"));
}

// The bars' sets and the calls do not wait for the browser's user-interface thread
// either: made while it is busy, each is answered at once, a get reads what was set, and
// the window does it once the thread is free.
TEST_P(Conformance, SetsAndCallsWhileTheUserInterfaceIsBusyAreAnsweredAtOnce) {
  ASSERT_TRUE(Call("GoHome"));
  ASSERT_TRUE(LoadedAt(browser_->pages().home));
  if (!browser_->BlockUserInterface(1500ms))
    GTEST_SKIP() << GetParam().name << " has no user-interface thread to block";
  std::this_thread::sleep_for(100ms);  // the block has begun
  const char* bar = browser_->LacksBars() ? nullptr : "StatusBar";
  const auto begun = std::chrono::steady_clock::now();
  if (bar) {
    const auto set = b().Set(bar, false);
    ASSERT_TRUE(set.ok()) << set.error().message;
    EXPECT_EQ(b().Get(bar).value(), Value{false});
  }
  EXPECT_TRUE(Call("Stop"));
  EXPECT_TRUE(Call("Navigate", {browser_->pages().first}));
  EXPECT_LT(std::chrono::steady_clock::now() - begun, 500ms) << "waited for the busy thread";
  EXPECT_TRUE(LoadedAt(browser_->pages().first));
  if (bar) {
    EXPECT_EQ(browser_->Shown(bar), false);
  }
}

std::vector<BrowserEntry> Browsers() {
  return {SimBrowserEntry(), WebshellOffscreenEntry(), WebshellX11Entry(), ChromiumEntry()};
}

INSTANTIATE_TEST_SUITE_P(Browsers, Conformance, ::testing::ValuesIn(Browsers()),
                         [](const auto& entry) { return entry.param.name; });
INSTANTIATE_TEST_SUITE_P(Browsers, ConformanceLaunch, ::testing::ValuesIn(Browsers()),
                         [](const auto& entry) { return entry.param.name; });

}  // namespace
}  // namespace jorv::testing
