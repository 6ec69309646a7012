#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "sim_fixture.h"

namespace jorv::sim {
namespace {

class ClockTest : public ::testing::Test {
 protected:
  SimPlatform sim;
  SimDesktop& desktop = sim.desktop();
  std::unique_ptr<platform::Window> window = desktop.CreateWindow(testing::Window("frmTest"));
  std::vector<std::string> fired;

  platform::Timer& Timer(const std::string& name, int interval) {
    platform::Timer& timer = window->AddTimer(name, interval);
    timer.on_tick = [this, name] { fired.push_back(name + "@" + std::to_string(desktop.NowMs())); };
    return timer;
  }
};

TEST_F(ClockTest, TimersFireInTimeOrderAndTiesInCreationOrder) {
  Timer("b", 300).SetEnabled(true);
  Timer("a", 200).SetEnabled(true);
  Timer("c", 200).SetEnabled(true);
  Timer("off", 100);  // never enabled
  desktop.AdvanceMs(600);
  EXPECT_EQ(fired, (std::vector<std::string>{"a@200", "c@200", "b@300", "a@400", "c@400", "b@600",
                                             "a@600", "c@600"}));
  EXPECT_EQ(desktop.NowMs(), 600);
}

TEST_F(ClockTest, IntervalChangeRestartsTheCountdownAndZeroNeverFires) {
  platform::Timer& timer = Timer("t", 1000);
  timer.SetEnabled(true);
  desktop.AdvanceMs(400);
  timer.SetInterval(1000);  // due at 1400 now
  desktop.AdvanceMs(999);
  EXPECT_TRUE(fired.empty());
  desktop.AdvanceMs(1);
  EXPECT_EQ(fired, std::vector<std::string>{"t@1400"});
  timer.SetInterval(0);
  desktop.AdvanceMs(5000);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(ClockTest, DoEventsRunsWhatIsDueOnceAndNeverMovesTheClock) {
  Timer("t", 100).SetEnabled(true);
  int posted = 0;
  desktop.Post([&] {
    ++posted;
    desktop.Post([&] { ++posted; });  // posted while running: waits for the next round
  });
  desktop.PostAfter(50, [&] { posted += 100; });
  desktop.DoEvents();
  EXPECT_EQ(posted, 1);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(desktop.NowMs(), 0);

  desktop.DoEvents();
  EXPECT_EQ(posted, 2);
  desktop.AdvanceMs(100);  // the delayed event at 50, then the tick at 100
  EXPECT_EQ(posted, 102);
  EXPECT_EQ(fired, std::vector<std::string>{"t@100"});

  // A timer due now fires once per DoEvents, the clock stays.
  desktop.AdvanceMs(99);
  desktop.PostAfter(1, [&] { desktop.DoEvents(); });
  desktop.AdvanceMs(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"t@100", "t@200"}));
  EXPECT_EQ(desktop.NowMs(), 200);
}

// The hover tip's shape: a 1000 ms tick switches to 5 ms and waits 1.5 s processing
// events; its own ticks come nested, every 5 ms, then it goes back to 1000 ms.
TEST_F(ClockTest, ATimerTicksNestedInsideItsOwnHandlerWhileItWaits) {
  platform::Timer& timer = window->AddTimer("Timer2", 1000);
  int depth = 0;
  int nested = 0;
  std::vector<std::int64_t> outer_ticks;
  timer.on_tick = [&] {
    if (depth > 0) {
      ++nested;
      return;
    }
    ++depth;
    outer_ticks.push_back(desktop.NowMs());
    timer.SetInterval(5);
    desktop.WaitProcessingEvents(1500);
    timer.SetInterval(1000);
    --depth;
  };
  timer.SetEnabled(true);
  desktop.AdvanceMs(1000);
  EXPECT_EQ(outer_ticks, std::vector<std::int64_t>{1000});
  EXPECT_EQ(nested, 300);  // 1005, 1010, ... 2500
  EXPECT_EQ(desktop.NowMs(), 2500);
  desktop.AdvanceMs(1000);
  // The next tick is due 1000 ms after the wait ended, and waits in turn.
  EXPECT_EQ(outer_ticks, (std::vector<std::int64_t>{1000, 3500}));
  EXPECT_EQ(desktop.NowMs(), 5000);
}

TEST_F(ClockTest, BusyPointerKeepsEveryChangeAndQuitIsAFlag) {
  desktop.SetBusyPointer(true);
  desktop.SetBusyPointer(false);
  desktop.SetBusyPointer(false);
  EXPECT_EQ(desktop.BusyLog(), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(desktop.BusyPointer());
  EXPECT_FALSE(desktop.QuitRequested());
  desktop.Quit();
  EXPECT_TRUE(desktop.QuitRequested());
}

}  // namespace
}  // namespace jorv::sim
