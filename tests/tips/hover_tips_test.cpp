/*
 * Checks the palette's hover tips on the simulated clock. A test starts a Hovering, rests the
 * mouse on something, schedules probes at absolute times and then advances the clock, which runs
 * the timer ticks and the probes in turn; the texts collected in seen are compared at the end.
 * Probes have to be scheduled before the clock is advanced past them. The expected times follow
 * from a first tick at 1000 ms, a tip that lasts 1500 ms, and 5 ms ticks while it is up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shared/running_program.h"
#include "tips/hover_tips.h"
#include "tips/tip_window.h"

namespace jorv::testing {
namespace {

// The palette started and active, the mouse resting on a control; the first tick of the
// tip timer comes at 1000 ms. Probes look at the tip at chosen moments of the clock,
// also while a tick waits with its tip on the screen.
struct Hovering : RunningProgram {
  // Tips are expected only while the palette is the active window, so each test starts from there.
  Hovering() { desktop().ActivateWindow(palette().window().Handle()); }

  void MouseOn(platform::Control& control) {
    desktop().SetCursorPos(PointOn(control));
    // Fails if another window covers the control, since the tip would then be looked up for the
    // wrong handle. A failed ASSERT leaves only this helper; the test itself goes on.
    ASSERT_EQ(desktop().WindowFromPoint(desktop().GetCursorPos()), control.Handle());
  }
  // Runs the action when the clock reaches the time (inside a tick's wait or not).
  void At(std::int64_t time_ms, std::function<void()> action) {
    desktop().PostAt(time_ms, std::move(action));
  }
  // The tip on the screen: its text, or the empty text when none is shown.
  std::string Shown() {
    // A tip window that does not exist and one that is hidden both give the empty text; a test
    // that cares about the difference looks at frmHelp itself.
    if (!program.frmMain->tips().frmHelp || !program.frmMain->tips().frmHelp->window().Visible())
      return {};
    return program.frmMain->tips().frmHelp->Label1().Caption();
  }
  void Record(std::int64_t time_ms) {
    // The probe keeps a pointer to this object, so the Hovering must stay in place until the clock
    // has passed the time. Results are appended as the probes run.
    At(time_ms, [this] { seen.push_back(Shown()); });
  }
  // A screen pixel where the window itself, none of its controls, is under the mouse.
  std::optional<platform::Point> FindPointOn(platform::WindowHandle window) {
    // Scans the palette's rectangle pixel by pixel, row by row, whichever window is asked for.
    // Place is in twips and the cursor in pixels, hence the divisions.
    const platform::Rect place = sim::AsSim(palette().window()).Place();
    const float tppx = desktop().TwipsPerPixelX();
    const float tppy = desktop().TwipsPerPixelY();
    for (auto y = static_cast<std::int32_t>(place.top / tppy);
         y < static_cast<std::int32_t>((place.top + place.height) / tppy); ++y)
      for (auto x = static_cast<std::int32_t>(place.left / tppx);
           x < static_cast<std::int32_t>((place.left + place.width) / tppx); ++x)
        if (desktop().WindowFromPoint({x, y}) == window) return platform::Point{x, y};
    return std::nullopt;
  }
  std::vector<std::string> seen;
};

TEST(HoverTipsTest, OneTipOfOneAndAHalfSecondsPerVisit) {
  Hovering p;
  p.MouseOn(p.palette().cmdHelp());
  // The probes bracket the changes: the tip comes with the tick at 1000 and goes at 2500. Those at
  // 3600 and 4600 make sure that later ticks show no second tip while the mouse stays on the same
  // control.
  for (std::int64_t t : {999, 1001, 2490, 2510, 3600, 4600})
    p.Record(t);
  p.desktop().AdvanceMs(5000);
  EXPECT_EQ(p.seen, (std::vector<std::string>{"", "Help", "Help", "", "", ""}));
  EXPECT_EQ(p.palette().Timer2().Interval(), 1000);
  EXPECT_EQ(p.palette().tips().LastHoverHwnd, p.palette().cmdHelp().Handle());
  // Showing the tip must not take activation away from the palette.
  EXPECT_EQ(p.desktop().ActiveWindow(), p.palette().window().Handle());
}

TEST(HoverTipsTest, TheTipStandsBelowTheCursorSizedToItsText) {
  Hovering p;
  p.MouseOn(p.palette().cmdSetup());
  platform::Rect tip, label;
  // Measured from inside the clock run, while the tip is up, and copied out for the checks below.
  p.At(1001, [&] {
    tip = p.program.frmMain->tips().frmHelp->window().Place();
    label = p.program.frmMain->tips().frmHelp->Label1().Place();
  });
  p.desktop().AdvanceMs(1100);
  const platform::Point cursor = p.desktop().GetCursorPos();
  const float tppx = p.desktop().TwipsPerPixelX();
  const float tppy = p.desktop().TwipsPerPixelY();
  // Places are in twips and the cursor in pixels: with the cursor at 100,50 the tip's corner
  // belongs at pixel 98,68.
  EXPECT_FLOAT_EQ(tip.left, static_cast<float>(cursor.x - 2) * tppx);
  EXPECT_FLOAT_EQ(tip.top, static_cast<float>(cursor.y + 18) * tppy);
  // The label starts one pixel in, so four extra pixels leave three to its right.
  EXPECT_FLOAT_EQ(tip.width, label.width + 4 * tppx);
  EXPECT_FLOAT_EQ(tip.height, label.height + 2 * tppy);
  EXPECT_FLOAT_EQ(label.left, tppx);
  EXPECT_GT(label.width, 0);
  EXPECT_TRUE(p.desktop().IsTopmost(p.program.frmMain->tips().frmHelp->Handle()));
}

// The table holds functions rather than controls, because each case starts a program of its own
// and the control exists only then. A new program also puts 1001 ms just after the first tick
// again.
TEST(HoverTipsTest, EachListedControlHasItsTip) {
  const struct {
    platform::Control& (*control)(palette::PaletteWindow&);
    const char* tip;
  } cases[] = {
      {[](palette::PaletteWindow& w) -> platform::Control& { return w.Toolbar1(); }, "Toolbar"},
      {[](palette::PaletteWindow& w) -> platform::Control& { return w.cmdHelp(); }, "Help"},
      {[](palette::PaletteWindow& w) -> platform::Control& { return w.cmdSetup(); },
       "Setup options"},
      {[](palette::PaletteWindow& w) -> platform::Control& { return w.cmdMin(); },
       "Minimize toolbar and browser"},
      {[](palette::PaletteWindow& w) -> platform::Control& { return w.cmdExit(); },
       "Exit this app"},
      {[](palette::PaletteWindow& w) -> platform::Control& { return w.lblStatus(); },
       "MSIE status bar"},
      {[](palette::PaletteWindow& w) -> platform::Control& { return w.txtLocation(); },
       "Current URL"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tip);
    Hovering p;
    p.MouseOn(c.control(p.palette()));
    p.Record(1001);
    p.desktop().AdvanceMs(1100);
    EXPECT_EQ(p.seen, std::vector<std::string>{c.tip});
  }
}

// The tip names the state opposite to the current one: with -1, full screen, it offers the normal
// window, and with 0 the full screen.
TEST(HoverTipsTest, TheMaximiseTipFollowsTheFullScreenState) {
  for (const auto& [state, tip] :
       {std::pair<std::int16_t, const char*>{-1, "Normal browser window"},
        {0, "Fullscreen browser window"}}) {
    Hovering p;
    p.state().FullScreenState = state;
    p.MouseOn(p.palette().cmdMax());
    p.Record(1001);
    p.desktop().AdvanceMs(1100);
    EXPECT_EQ(p.seen, std::vector<std::string>{tip});
  }
}

TEST(HoverTipsTest, NoTipWhileAnotherWindowIsActive) {
  Hovering p;
  const platform::WindowHandle other =
      p.desktop().CreateForeignWindow("browser", {0, 0, 3000, 3000});
  p.desktop().ActivateWindow(other);
  p.MouseOn(p.palette().cmdHelp());
  // The handle is noted before the tick, because an inactive palette must leave it alone: the
  // control does not count as visited. Over a window without a tip, by contrast, the next test
  // expects the handle to change.
  const platform::WindowHandle before = p.palette().tips().LastHoverHwnd;
  p.Record(1001);
  p.desktop().AdvanceMs(3000);
  EXPECT_EQ(p.seen, std::vector<std::string>{""});
  EXPECT_EQ(p.palette().tips().LastHoverHwnd, before);
  EXPECT_EQ(p.palette().Timer2().Interval(), 1000);
}

TEST(HoverTipsTest, NoTipOverTheBackgroundOrAnotherWindow) {
  Hovering p;
  const platform::WindowHandle palette = p.palette().window().Handle();
  const platform::WindowHandle other = p.desktop().CreateForeignWindow("other", {0, 0, 3000, 3000});
  // Makes the palette active again, so that a missing tip is due to the place under the mouse and
  // not to activation.
  p.desktop().ActivateWindow(palette);
  std::vector<platform::Point> points = {{10, 10}};
  if (auto background = p.FindPointOn(palette)) points.push_back(*background);
  ASSERT_EQ(points.size(), 2u) << "no background on the palette";
  ASSERT_EQ(p.desktop().WindowFromPoint(points[0]), other);
  for (const platform::Point& point : points) {
    p.desktop().SetCursorPos(point);
    p.seen.clear();
    // Counted from the present time, since the second point starts where the first left the clock:
    // at 1100, which puts its probe at 2101, just after the tick at 2000.
    p.Record(p.desktop().NowMs() + 1001);
    p.desktop().AdvanceMs(1100);
    EXPECT_EQ(p.seen, std::vector<std::string>{""});
    EXPECT_EQ(p.palette().tips().LastHoverHwnd, p.desktop().WindowFromPoint(point));
    EXPECT_EQ(p.palette().Timer2().Interval(), 1000);
  }
}

TEST(HoverTipsTest, MovingOntoAnotherControlReplacesTheTipAtTheNextShortTick) {
  Hovering p;
  p.MouseOn(p.palette().cmdHelp());
  p.At(1202, [&] { p.MouseOn(p.palette().cmdSetup()); });
  // 1201 is just before the mouse moves and 1208 just after the short tick at 1205. 2690 lies past
  // the first tip's end at 2500 but before the second's at 2705, and 2720 past both.
  for (std::int64_t t : {1201, 1208, 2690, 2720})
    p.Record(t);
  p.desktop().AdvanceMs(4000);
  // The second tip has its own 1.5 seconds from the tick at 1205; the first tick's wait ends
  // inside them and leaves the tip hidden with the second.
  EXPECT_EQ(p.seen, (std::vector<std::string>{"Help", "Setup options", "Setup options", ""}));
  EXPECT_EQ(p.palette().Timer2().Interval(), 1000);
}

TEST(HoverTipsTest, MovingOntoTheTipHidesIt) {
  Hovering p;
  p.MouseOn(p.palette().cmdHelp());
  int interval = 0;
  // The middle of the tip's own window becomes the place under the mouse, so the short tick at
  // 1205 finds neither the old control nor another one with a tip.
  p.At(1202,
       [&] { p.desktop().SetCursorPos(p.PointOn(p.program.frmMain->tips().frmHelp->window())); });
  p.At(1206, [&] { interval = p.palette().Timer2().Interval(); });
  p.Record(1201);
  p.Record(1206);
  p.desktop().AdvanceMs(3000);
  EXPECT_EQ(p.seen, (std::vector<std::string>{"Help", ""}));
  // The short ticks still run at 1206, as the first tick's wait is not over; the tip window is
  // hidden but kept.
  EXPECT_EQ(interval, 5);
  EXPECT_NE(p.program.frmMain->tips().frmHelp, nullptr);
}

TEST(HoverTipsTest, ATipWindowDestroyedDuringTheWaitComesBackHidden) {
  Hovering p;
  p.MouseOn(p.palette().cmdHelp());
  bool destroyed = false;
  // 1200 falls inside the first tick's wait, which lasts until 2500. The flag is taken at once,
  // because by the end of the run the window exists again.
  p.At(1200, [&] {
    p.program.frmMain->tips().DestroyTipWindow();
    destroyed = p.program.frmMain->tips().frmHelp == nullptr;
  });
  p.desktop().AdvanceMs(3000);
  EXPECT_TRUE(destroyed);
  ASSERT_NE(p.program.frmMain->tips().frmHelp, nullptr);
  EXPECT_FALSE(p.program.frmMain->tips().frmHelp->window().Visible());
}

}  // namespace
}  // namespace jorv::testing
