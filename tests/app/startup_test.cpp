#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/splash_window.h"
#include "palette/palette_window.h"
#include "platform/browser_members.h"
#include "platform/sim/sim_platform.h"
#include "startup/program.h"
#include "startup/startup.h"

namespace jorv::startup {
namespace {

// A second start brings the first forward (out of the tray here) and ends itself, with
// nothing shown and nothing written of its own.
TEST(StartupTest, SecondStartBringsTheFirstForwardAndEndsSilently) {
  sim::SimPlatform first_machine;
  Program first(first_machine.platform());
  ASSERT_TRUE(Main(first));
  first.frmMain->cmdMin_Click();
  ASSERT_FALSE(first.frmMain->window().Visible());

  sim::SimPlatform second_machine(first_machine.instance_registry());
  Program second(second_machine.platform());
  EXPECT_FALSE(Main(second));
  EXPECT_EQ(second.frmMain, nullptr);
  EXPECT_EQ(second.frmSplash, nullptr);
  EXPECT_TRUE(second_machine.desktop().ProgramWindows().empty());
  EXPECT_EQ(second_machine.settings().WriteCount(), 0);
  EXPECT_TRUE(second_machine.desktop().BusyLog().empty());
  EXPECT_EQ(second_machine.instance().ShowRequestsSent(), 1);
  // The first instance is back, with the keyboard.
  EXPECT_TRUE(first.frmMain->window().Visible());
  EXPECT_FALSE(first.state.InTray);
  EXPECT_EQ(first_machine.desktop().ActiveWindow(), first.frmMain->window().Handle());
}

TEST(StartupTest, SplashFollowsTheStoredOptionAndIsGoneAfterTheLoad) {
  struct Case {
    const char* stored;  // nullptr: absent
    bool shown;
  } cases[] = {{nullptr, true}, {"-1", true}, {"0", false}, {"True", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    sim::SimPlatform sim;
    // With null the key stays unwritten, so the load falls back to the option's default, which is
    // on.
    if (c.stored) {
      ASSERT_TRUE(sim.settings().Write("JORV", "Options", "ShowSplash", c.stored));
    }
    bool splash_seen = false;
    Program program(sim.platform());
    // Cleared after construction so that the front entry checked below comes from Main itself.
    sim.desktop().ClearBusyLog();
    ASSERT_TRUE(Main(program));
    for (const auto* w : sim.desktop().ProgramWindows())
      splash_seen |= w->Name() == "frmSplash";
    EXPECT_FALSE(splash_seen);  // hidden and unloaded by the palette's load
    EXPECT_EQ(program.state.ShowSplash.IsOn(), c.shown);
    // The pointer went on at the start and is off at the end.
    ASSERT_FALSE(sim.desktop().BusyLog().empty());
    EXPECT_TRUE(sim.desktop().BusyLog().front());
    EXPECT_FALSE(sim.desktop().BusyPointer());
  }
}

// A browser launched at start-up is announced to the automation as start-up begins, so
// that it can begin its own start while the palette loads; the class is the chosen
// browser's, and the launch itself still creates it.
TEST(StartupTest, ALaunchAtStartUpIsAnnouncedAheadOfItsCreation) {
  struct Case {
    const char* default_launch;
    const char* browser;  // nullptr: absent
    std::vector<std::string> prepared;
  } cases[] = {
      {"0", nullptr, {}},
      {"-1", nullptr, {std::string(platform::kBrowserClassName)}},
      {"True", "chromium", {std::string(platform::kChromiumClassName)}},
      {"-1", "something else", {std::string(platform::kBrowserClassName)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.default_launch) + " / " + (c.browser ? c.browser : "(absent)"));
    sim::SimPlatform sim;
    ASSERT_TRUE(sim.settings().Write("JORV", "Options", "DefaultLaunch", c.default_launch));
    if (c.browser) {
      ASSERT_TRUE(sim.settings().Write("JORV", "Options", "Browser", c.browser));
    }
    std::vector<std::string> prepared_before_load;
    for (std::string_view name : {platform::kBrowserClassName, platform::kChromiumClassName}) {
      // Both classes get the same factory: it copies the announcements made up to the moment of
      // creation, then fails. Main must still return true, so a failed launch does not end
      // start-up.
      sim.automation().Register(std::string(name), [&] {
        prepared_before_load = sim.automation().Prepared();
        return platform::Result<std::unique_ptr<platform::AutomationObject>>(
            platform::Fail("not needed here"));
      });
    }
    Program program(sim.platform());
    ASSERT_TRUE(Main(program));
    EXPECT_EQ(sim.automation().Prepared(), c.prepared);
    if (!c.prepared.empty()) {
      // The copy proves the order: an announcement made only after creation would appear in
      // Prepared() but not here.
      EXPECT_EQ(prepared_before_load, c.prepared) << "announced before the launch";
      EXPECT_EQ(sim.automation().Requests(), c.prepared);
    }
  }
}

TEST(SplashWindowTest, IsExactlyThePanelAndCentred) {
  sim::SimPlatform sim;
  Program program(sim.platform());
  app::SplashWindow splash(program);
  auto& w = splash.window();
  EXPECT_EQ(w.Width(), 3615);
  EXPECT_EQ(w.Height(), 495);
  // The simulated screen is 19200 twips wide, so 19200 - 3615 leaves 15585, and the half twip of
  // 7792.5 is dropped.
  EXPECT_EQ(w.Left(), 7792);  // 15585 / 2, toward zero
  EXPECT_EQ(w.GetLabel("label1").Caption(), " Loading JORV for MSIE  ");
  EXPECT_FALSE(w.Visible());
  splash.Show();
  EXPECT_TRUE(w.Visible());
}

}  // namespace
}  // namespace jorv::startup
