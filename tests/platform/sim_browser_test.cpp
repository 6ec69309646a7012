#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"

namespace jorv::sim {
namespace {

using platform::Value;

class BrowserTest : public ::testing::Test {
 protected:
  // A fatal assertion cannot be used in a constructor, so a failed creation is recorded as a test
  // failure and object stays null.
  BrowserTest() {
    auto created = sim.automation().CreateObject("InternetExplorer.application");
    EXPECT_TRUE(created.ok());
    if (created.ok()) object = std::move(created).value();
  }
  platform::Result<Value> Call(const char* member, std::vector<Value> args = {}) {
    return object->Call(member, args);
  }

  SimPlatform sim;
  // Declared after sim so that it is destroyed first, while the platform that created it still
  // exists.
  std::unique_ptr<platform::AutomationObject> object;
  SimBrowser& browser() { return *sim.browser(); }
};

// Both the type and the value decide. The 16-bit -1 is accepted, but the same -1 in 32 bits is
// refused, and so is a 16-bit 1.
TEST_F(BrowserTest, BooleanPropertiesTakeTheBooleanFormsOnly) {
  struct Case {
    Value value;
    bool accepted;
    bool on;
  } cases[] = {
      {true, true, true},
      {false, true, false},
      {std::int16_t{-1}, true, true},
      {std::int16_t{0}, true, false},
      {std::string("True"), true, true},
      {std::string("-1"), true, true},
      {std::string("0"), true, false},
      {std::string("False"), true, false},
      {std::int16_t{1}, false, false},
      {std::int32_t{-1}, false, false},
      {std::string("yes"), false, false},
      {std::string(""), false, false},
      {1.0f, false, false},
      {Value{}, false, false},
  };
  for (const char* member : {"FullScreen", "Toolbar", "StatusBar", "MenuBar", "Visible"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(member) + " " + platform::Describe(c.value));
      // Start from the opposite of what the value would give, to see it change.
      ASSERT_TRUE(object->Set(member, Value{!c.on}));
      const platform::Status status = object->Set(member, c.value);
      EXPECT_EQ(status.ok(), c.accepted);
      if (!status.ok()) {
        EXPECT_NE(status.error().message.find("type mismatch"), std::string::npos);
      }
      auto got = object->Get(member);
      ASSERT_TRUE(got.ok());
      ASSERT_TRUE(std::holds_alternative<bool>(*got));
      // A refused value must leave the property as it was. For the 16-bit 1 the row has on =
      // false, so the property starts as true and true must be read back.
      EXPECT_EQ(std::get<bool>(*got), c.accepted ? c.on : !c.on);
    }
  }
}

// Refused calls are logged too, marked as failed. Strings appear in quotes, 16-bit integers end in
// s and 32-bit ones in l, so a log line shows the type that was passed as well as the number.
TEST_F(BrowserTest, RecordsEveryCallInOrderWithItsValues) {
  EXPECT_TRUE(object->Set("FullScreen", true));
  EXPECT_TRUE(Call("GoHome"));
  EXPECT_TRUE(object->Set("StatusBar", std::string("-1")));
  EXPECT_TRUE(object->Set("OleServerBusyTimeout", std::int16_t{20000}));
  EXPECT_FALSE(object->Set("OleServerBusyTimeout", std::int32_t{20000}));
  EXPECT_TRUE(Call("Refresh2", {std::int16_t{0}}));
  EXPECT_TRUE(object->Get("LocationURL"));
  EXPECT_FALSE(Call("Frobnicate"));
  EXPECT_EQ(browser().LogLines(),
            (std::vector<std::string>{
                "set FullScreen = True", "call GoHome()", "set StatusBar = \"-1\"",
                "set OleServerBusyTimeout = 20000s", "set OleServerBusyTimeout = 20000l (failed)",
                "call Refresh2(0s)", "get LocationURL", "call Frobnicate() (failed)"}));
  EXPECT_EQ(browser().BusyTimeout(), 20000);
  EXPECT_TRUE(browser().FullScreen());
  // The value is kept in the form it was given, here the string, and not converted to the Boolean
  // it stands for.
  EXPECT_EQ(browser().ValuesSet("StatusBar"), std::vector<Value>{std::string("-1")});
}

TEST_F(BrowserTest, MembersCheckTheirKindAndArguments) {
  // These properties can be read but not set.
  const char* failing[] = {"hwnd", "LocationURL", "StatusText"};
  for (const char* member : failing)
    EXPECT_FALSE(object->Set(member, true)) << member;
  // A method cannot be read as a property, and the timeout can be set but not read. The calls
  // below fail on a missing argument, a wrong argument type and an argument too many.
  EXPECT_FALSE(object->Get("GoHome"));
  EXPECT_FALSE(object->Get("OleServerBusyTimeout"));
  EXPECT_FALSE(Call("Navigate"));
  EXPECT_FALSE(Call("Navigate", {std::int16_t{1}}));
  EXPECT_FALSE(Call("Refresh2", {std::string("0")}));
  EXPECT_FALSE(Call("GoHome", {std::int16_t{0}}));
  EXPECT_TRUE(object->Get("HWND")) << "names are matched without regard to case";
}

TEST_F(BrowserTest, NavigationKeepsAHistory) {
  EXPECT_FALSE(Call("GoBack")) << "no page before";
  ASSERT_TRUE(Call("GoHome"));
  ASSERT_TRUE(Call("Navigate", {std::string("http://a/")}));
  // This adds a history entry just as Navigate does. The history is now home, a, b, so going back
  // lands on a; had b replaced a, it would land on the home page.
  browser().SetLocation("http://b/");  // the user follows a link
  ASSERT_TRUE(Call("GoBack"));
  EXPECT_EQ(std::get<std::string>(*object->Get("LocationURL")), "http://a/");
  ASSERT_TRUE(Call("GoForward"));
  EXPECT_FALSE(Call("GoForward"));
  EXPECT_EQ(std::get<std::string>(*object->Get("LocationURL")), "http://b/");
  browser().SetStatusText("Link");
  EXPECT_EQ(std::get<std::string>(*object->Get("StatusText")), "Link");
  ASSERT_TRUE(Call("Refresh2", {std::int16_t{0}}));
  EXPECT_EQ(std::get<std::string>(*object->Get("StatusText")), "Link") << "no done text set";
  browser().SetDoneText("Done");
  // The order matters: the history stands at its last page, so GoForward can succeed only after
  // GoBack has made room for it.
  for (const char* member : {"GoBack", "GoForward", "GoHome"}) {
    browser().SetStatusText("Link");
    ASSERT_TRUE(Call(member));
    EXPECT_EQ(std::get<std::string>(*object->Get("StatusText")), "Done") << member;
  }
}

TEST_F(BrowserTest, ItsWindowLivesOnTheDesktop) {
  SimDesktop& desktop = sim.desktop();
  auto hwnd = object->Get("hwnd");
  ASSERT_TRUE(hwnd.ok());
  const auto handle = static_cast<platform::WindowHandle>(std::get<std::int32_t>(*hwnd));
  EXPECT_FALSE(desktop.IsVisible(handle)) << "starts hidden";
  EXPECT_FALSE(std::get<bool>(*object->Get("Visible")));
  ASSERT_TRUE(desktop.ShowMaximized(handle));
  EXPECT_TRUE(std::get<bool>(*object->Get("Visible")));
  EXPECT_EQ(desktop.ActiveWindow(), handle);
  ASSERT_TRUE(object->Set("Visible", false));
  EXPECT_FALSE(desktop.IsVisible(handle));

  desktop.RestoreWindow(handle);
  const platform::Rect normal = desktop.Find(handle)->place;
  ASSERT_LT(normal.width, desktop.ScreenWidth());
  ASSERT_TRUE(object->Set("FullScreen", true));
  EXPECT_EQ(desktop.Find(handle)->place.width, desktop.ScreenWidth());
  // Left by the set, the window is maximised; restored, it is the normal window again.
  ASSERT_TRUE(object->Set("FullScreen", std::string("0")));
  EXPECT_FALSE(desktop.IsFullScreen(handle));
  EXPECT_TRUE(desktop.IsMaximized(handle));
  EXPECT_EQ(desktop.Find(handle)->place.width, desktop.ScreenWidth());
  desktop.RestoreWindow(handle);
  EXPECT_EQ(desktop.Find(handle)->place.width, normal.width);
}

TEST_F(BrowserTest, AltAOpensFavouritesWithTheMenuBarShownOrNot) {
  SimDesktop& desktop = sim.desktop();
  const auto handle = browser().Hwnd();
  ASSERT_TRUE(object->Set("Visible", true));
  ASSERT_TRUE(desktop.BringToFront(handle));
  ASSERT_TRUE(desktop.SendKeys("%a"));
  ASSERT_TRUE(object->Set("MenuBar", std::int16_t{0}));
  ASSERT_TRUE(desktop.SendKeys("%a"));
  EXPECT_EQ(browser().FavouritesOpened(), 2);
  EXPECT_EQ(browser().KeysReceived().size(), 2u);
  desktop.SetSendKeysFails(true);
  EXPECT_FALSE(desktop.SendKeys("%a"));
}

// A failure set with kOnce is used up by the first access. Without a mode it lasts until
// ClearFailures and covers both reading and setting.
TEST_F(BrowserTest, FailuresOnceAlwaysAndAfterItHasGone) {
  browser().FailMember("LocationURL", SimBrowser::FailMode::kOnce);
  browser().FailMember("Visible");
  EXPECT_FALSE(object->Get("LocationURL"));
  EXPECT_TRUE(object->Get("LocationURL"));
  EXPECT_FALSE(object->Get("Visible"));
  EXPECT_FALSE(object->Set("Visible", true));
  browser().ClearFailures();
  EXPECT_TRUE(object->Get("Visible"));

  // Taken before the window closes, so that its disappearance can be checked afterwards.
  const auto handle = browser().Hwnd();
  browser().CloseByUser();
  EXPECT_FALSE(sim.desktop().Exists(handle));
  for (const char* member : {"LocationURL", "Visible", "hwnd", "StatusText"})
    EXPECT_FALSE(object->Get(member)) << member;
  EXPECT_FALSE(Call("GoHome"));
  EXPECT_FALSE(object->Set("MenuBar", true));
}

// Unlike a closed browser, a frozen one keeps running: even Quit is refused, so neither the
// process state nor the window changes.
TEST_F(BrowserTest, AFrozenBrowserFailsEveryCallButKeepsItsWindow) {
  browser().Freeze();
  EXPECT_FALSE(object->Get("LocationURL"));
  EXPECT_FALSE(Call("Quit"));
  EXPECT_FALSE(browser().Exited());
  EXPECT_TRUE(sim.desktop().Exists(browser().Hwnd()));
}

TEST_F(BrowserTest, QuitClosesIt) {
  ASSERT_TRUE(Call("Quit"));
  EXPECT_TRUE(browser().Exited());
  EXPECT_FALSE(object->Get("LocationURL"));
}

TEST_F(BrowserTest, DroppingTheObjectEndsAHiddenBrowserOnly) {
  // The class name is spelt with a capital A here and is accepted like the fixture's spelling.
  auto created = sim.automation().CreateObject("InternetExplorer.Application");
  ASSERT_TRUE(created.ok());
  ASSERT_EQ(sim.browsers().size(), 2u);
  // Shared ownership keeps both records readable after their automation objects are gone. The
  // first entry is the fixture's browser, which was never made visible.
  std::shared_ptr<SimBrowser> hidden = sim.browsers()[0];
  std::shared_ptr<SimBrowser> shown = sim.browsers()[1];
  ASSERT_TRUE(created.value()->Set("Visible", true));
  object.reset();
  created.value().reset();
  EXPECT_TRUE(hidden->Dropped());
  EXPECT_TRUE(hidden->Exited());
  EXPECT_TRUE(shown->Dropped());
  EXPECT_FALSE(shown->Exited());
  EXPECT_TRUE(sim.desktop().IsVisible(shown->Hwnd()));
}

TEST(BrowserCreationTest, CreationCanFail) {
  SimPlatform sim;
  sim.SetBrowserCreationFails(true);
  EXPECT_FALSE(sim.automation().CreateObject("InternetExplorer.application").ok());
  EXPECT_FALSE(sim.automation().CreateObject("Other.class").ok());
  sim.SetBrowserCreationFails(false);
  // The hook runs during creation, so the failure is already in place for the client's first call.
  sim.on_browser_created = [](SimBrowser& b) { b.FailMember("GoHome"); };
  auto created = sim.automation().CreateObject("InternetExplorer.application");
  ASSERT_TRUE(created.ok());
  EXPECT_FALSE(created.value()->Call("GoHome", {}));
  sim.automation().SetCreationFails(true);
  EXPECT_FALSE(sim.automation().CreateObject("InternetExplorer.application").ok());
  // Refused requests are counted as well: two refused, one granted and one refused make four, but
  // only the granted one produced a browser.
  EXPECT_EQ(sim.automation().Requests().size(), 4u);
  EXPECT_EQ(sim.browsers().size(), 1u);
}

}  // namespace
}  // namespace jorv::sim
