// The desktop as the core relies on it, once, against every desktop: the simulated one
// and the Qt one on a real X desktop. A test that fails for one desktop only is named
// after that desktop, which is where the two disagree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/window_utils.h"
#include "desktop/desktop_harness.h"
#include "desktop/test_form.h"
#include "platform/sim/sim_metrics.h"

namespace jorv::testing {
namespace {

using platform::ControlKind;
using platform::Rect;
using platform::WindowHandle;
using platform::WindowKind;

struct KindCase {
  WindowKind kind;
  const char* name;
};
const KindCase kKinds[] = {
    {WindowKind::kToolWindow, "tool window"},   {WindowKind::kFixedDialog, "fixed dialog"},
    {WindowKind::kSizable, "sizable"},          {WindowKind::kBorderless, "borderless"},
    {WindowKind::kFixedSingle, "fixed single"},
};

class DesktopConformance : public ::testing::TestWithParam<DesktopEntry> {
 protected:
  void SetUp() override {
    harness_ = GetParam().make();
    if (!harness_) GTEST_SKIP() << GetParam().name << " cannot run here (no X desktop)";
  }
  void TearDown() override {
    windows_.clear();
    harness_.reset();
  }

  platform::Desktop& d() { return harness_->desktop(); }
  DesktopHarness& h() { return *harness_; }

  platform::Window& Make(WindowKind kind) { return Make(TestForm(kind)); }
  platform::Window& Make(const platform::WindowForm& form) {
    windows_.push_back(d().CreateWindow(form));
    return *windows_.back();
  }
  // SetTopmost as the core does it: topmost, shown, not activated, place kept.
  bool ShowTopmost(platform::Window& window) {
    return d().ShowKeptAbove(window.Handle(), true) &&
           h().RunUntil([&] { return window.Visible() && h().Shown(window.Handle()); });
  }
  bool ShowActive(platform::Window& window) {
    window.Show();
    return h().RunUntil(
        [&] { return h().Shown(window.Handle()) && d().GetActiveWindow() == window.Handle(); });
  }
  // Minimise to the tray and back, as the palette does: icon, hide; on the icon's press,
  // icon gone, an ordinary show.
  bool TrayRoundTrip(platform::Window& window) {
    platform::TrayIconForm icon;
    icon.owner = window.GetPictureBox("pichook").Handle();
    icon.id = 1;
    icon.picture = window.IconHandle();
    icon.tip = "Vantorel";
    static_cast<void>(h().tray().AddIcon(icon));
    window.Hide();
    if (!h().RunUntil([&] { return !h().Shown(window.Handle()); })) return false;
    h().Settle();
    static_cast<void>(h().tray().RemoveIcon(icon.owner, icon.id));
    return ShowActive(window);
  }

  std::unique_ptr<DesktopHarness> harness_;
  std::vector<std::unique_ptr<platform::Window>> windows_;
};

// The user's clicks on the program's tray icon reach its handler as the clicks they are,
// while the icon is in the tray and its owner control is there; the icon is there once.
TEST_P(DesktopConformance, TrayClicksReachTheIconsHandlerWhileItAndItsOwnerAreThere) {
  if (!h().HasTray()) GTEST_SKIP() << "no tray on this desktop";
  using platform::TrayClick;
  Make(WindowKind::kToolWindow);
  std::vector<TrayClick> clicks;
  platform::TrayIconForm icon;
  icon.owner = windows_.back()->GetPictureBox("pichook").Handle();
  icon.id = 1;
  icon.picture = windows_.back()->IconHandle();
  icon.tip = "Vantorel";
  icon.on_click = [&](TrayClick click) { clicks.push_back(click); };
  ASSERT_TRUE(h().tray().AddIcon(icon));
  EXPECT_FALSE(h().tray().AddIcon(icon)) << "already there";

  std::vector<TrayClick> expected;
  const struct {
    TrayClick click;
    std::vector<TrayClick> raises;
  } cases[] = {
      {TrayClick::kPress, {TrayClick::kPress}},
      {TrayClick::kMenu, {TrayClick::kMenu}},
      {TrayClick::kDoubleClick, {TrayClick::kPress, TrayClick::kDoubleClick}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.click));
    const std::string why = h().ClickTrayIcon(c.click);
    if (!why.empty() && c.click == TrayClick::kDoubleClick) {
      std::cout << "[not here] " << why << "\n";
      continue;
    }
    ASSERT_EQ(why, "");
    expected.insert(expected.end(), c.raises.begin(), c.raises.end());
    EXPECT_TRUE(h().RunUntil([&] { return clicks.size() >= expected.size(); }));
    h().Settle();
    EXPECT_EQ(clicks, expected);
  }

  // Removed, it is in the tray no more.
  EXPECT_TRUE(h().tray().RemoveIcon(icon.owner, icon.id));
  EXPECT_FALSE(h().tray().RemoveIcon(icon.owner, icon.id)) << "nothing to remove";
  h().Settle();
  EXPECT_NE(h().ClickTrayIcon(TrayClick::kPress), "");

  // Its owner gone, a click on it reaches nobody.
  ASSERT_TRUE(h().tray().AddIcon(icon));
  windows_.clear();
  h().Settle();
  EXPECT_EQ(h().ClickTrayIcon(TrayClick::kPress), "");
  h().Settle();
  EXPECT_EQ(clicks, expected);
  EXPECT_TRUE(h().tray().RemoveIcon(icon.owner, icon.id));
}

// The frame each kind of window gets, and that left and top read back what was set,
// through every way the program shows and hides its windows. The palette's place is
// saved at exit from these readings and set again at the next start.
TEST_P(DesktopConformance, GeometryPerKindReadsBackThroughHideShowAndTheTray) {
  // The browser the program steers, as the topmost windows are kept above it.
  const WindowHandle browser = h().AddForeignWindow({700, 600, 300, 200}, false);
  ASSERT_TRUE(d().ShowWithoutActivating(browser));
  for (const KindCase& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    platform::Window& window = Make(kind.kind);
    auto expect_place = [&](Rect want, const char* when) {
      const Rect place = window.Place();
      EXPECT_EQ(place.left, want.left) << when;
      EXPECT_EQ(place.top, want.top) << when;
      EXPECT_EQ(place.width, want.width) << when;
      EXPECT_EQ(place.height, want.height) << when;
    };
    EXPECT_EQ(window.ClientWidth(), 4500.0f);
    EXPECT_EQ(window.ClientHeight(), 3000.0f);
    const Rect built = window.Place();
    EXPECT_EQ(built.left, 1500);
    EXPECT_EQ(built.top, 1500);

    // Placed and sized while hidden, as the palette's load and CenterForm do, and shown:
    // the corner is kept, and the client area keeps the size the controls were laid out
    // for, inside the frame this window manager draws, whatever frame was counted before
    // it had drawn one.
    const Rect placed{3000, 2250, 6000, 4500};
    window.Move(placed.left, placed.top, placed.width, placed.height);
    expect_place(placed, "moved while hidden");
    const float client_width = window.ClientWidth();
    const float client_height = window.ClientHeight();
    ASSERT_TRUE(ShowTopmost(window));
    h().Settle();
    EXPECT_EQ(window.Place().left, placed.left) << "shown topmost";
    EXPECT_EQ(window.Place().top, placed.top) << "shown topmost";
    EXPECT_EQ(window.ClientWidth(), client_width) << "shown topmost";
    EXPECT_EQ(window.ClientHeight(), client_height) << "shown topmost";
    FramePixels frame = h().FrameAround(window.Handle());
    if (frame.left + frame.top + frame.right + frame.bottom == 0) {
      // No frame from the window manager: the border the program draws itself, if any.
      const sim::metrics::Frame own = sim::metrics::FrameOf(kind.kind);
      frame = {own.left, own.top, own.right, own.bottom};
    }
    const float frame_width = 15.0f * static_cast<float>(frame.left + frame.right);
    const float frame_height = 15.0f * static_cast<float>(frame.top + frame.bottom);
    EXPECT_EQ(window.Place().width, client_width + frame_width) << "shown topmost";
    EXPECT_EQ(window.Place().height, client_height + frame_height) << "shown topmost";

    const Rect moved{1500, 3000, 5400, 3900};
    window.Move(moved.left, moved.top, moved.width, moved.height);
    h().Settle();
    expect_place(moved, "moved while shown");
    EXPECT_EQ(window.ClientWidth(), moved.width - frame_width);
    EXPECT_EQ(window.ClientHeight(), moved.height - frame_height);

    window.Hide();
    ASSERT_TRUE(h().RunUntil([&] { return !h().Shown(window.Handle()); }));
    expect_place(moved, "hidden");
    ASSERT_TRUE(ShowTopmost(window));
    h().Settle();
    expect_place(moved, "shown again");

    for (int trip = 1; trip <= 2; ++trip) {
      ASSERT_TRUE(TrayRoundTrip(window)) << "trip " << trip;
      h().Settle();
      expect_place(moved, trip == 1 ? "back from the tray" : "back from the tray twice");
    }

    window.Hide();
    ASSERT_TRUE(h().RunUntil([&] { return !h().Shown(window.Handle()); }));
    window.Move(placed.left, placed.top, placed.width, placed.height);
    ASSERT_TRUE(ShowTopmost(window));
    h().Settle();
    expect_place(placed, "moved while hidden again, then shown");
    windows_.clear();
  }
}

// Kept above, as the palette and the tips are: shown in the topmost band where it was,
// whichever window has the keyboard keeps it, and ordinary windows shown later stay below.
TEST_P(DesktopConformance, TopmostShowTakesNoActivationFromOwnOrForeignWindows) {
  platform::Window& first = Make(WindowKind::kFixedDialog);
  ASSERT_TRUE(ShowActive(first));
  platform::Window& palette = Make(WindowKind::kToolWindow);
  palette.Move(9000, 1500, palette.Width(), palette.Height());
  const Rect place = palette.Place();
  const float client_width = palette.ClientWidth();
  ASSERT_TRUE(ShowTopmost(palette));
  EXPECT_TRUE(h().RunUntil([&] { return h().Topmost(palette.Handle()); }));
  EXPECT_TRUE(h().RunUntil([&] { return h().Above(palette.Handle(), first.Handle()); }));
  h().Settle();
  EXPECT_EQ(d().GetActiveWindow(), first.Handle());
  EXPECT_EQ(h().ActiveWindow(), first.Handle());
  EXPECT_EQ(palette.Left(), place.left);
  EXPECT_EQ(palette.Top(), place.top);
  // The client area keeps its size once framed; the outer size takes the frame's.
  EXPECT_EQ(palette.ClientWidth(), client_width);

  // An ordinary window shown and activated afterwards: the palette stays above it.
  platform::WindowForm dialog_form = TestForm(WindowKind::kFixedDialog);
  dialog_form.name = "frmHelpTxt";
  platform::Window& dialog = Make(dialog_form);
  ASSERT_TRUE(ShowActive(dialog));
  h().Settle();
  EXPECT_TRUE(h().Above(palette.Handle(), dialog.Handle()));

  // Another program's window has the activation: it keeps it.
  const WindowHandle foreign = h().AddForeignWindow({600, 500, 300, 200}, false);
  ASSERT_EQ(h().ActiveWindow(), foreign);
  EXPECT_TRUE(h().RunUntil([&] { return d().GetActiveWindow() == 0; }));
  palette.Hide();
  ASSERT_TRUE(ShowTopmost(palette));
  h().Settle();
  EXPECT_EQ(h().ActiveWindow(), foreign);
  EXPECT_TRUE(h().Topmost(palette.Handle()));

  EXPECT_TRUE(h().RunUntil([&] { return h().Above(palette.Handle(), foreign); }));

  // On the foreign window itself.
  ASSERT_TRUE(d().ShowKeptAbove(foreign, true));
  EXPECT_TRUE(h().RunUntil([&] { return h().Topmost(foreign); }));
  EXPECT_TRUE(h().Shown(foreign));

  // And out of the band again.
  ASSERT_TRUE(d().ShowKeptAbove(palette.Handle(), false));
  EXPECT_TRUE(h().RunUntil([&] { return !h().Topmost(palette.Handle()); }));
}

// A tip's steps: to the front, shown and kept above, all without activation: it ends
// above the topmost palette, and another program keeps the keyboard. The palette kept
// above again while the tip is shown, as each show of the palette does: the tip, raised
// again without activation, is back above it, and stays there.
TEST_P(DesktopConformance, ATipIsRaisedAboveThePaletteWithoutActivation) {
  platform::Window& palette = Make(WindowKind::kToolWindow);
  ASSERT_TRUE(ShowTopmost(palette));
  const WindowHandle foreign = h().AddForeignWindow({600, 500, 300, 200}, false);
  ASSERT_EQ(h().ActiveWindow(), foreign);
  platform::Window& tip = Make(WindowKind::kBorderless);
  tip.Move(1800, 1800, 1215, 255);
  EXPECT_TRUE(d().RaiseWithoutActivating(tip.Handle()));
  EXPECT_FALSE(tip.Visible()) << "raising shows nothing";
  ASSERT_TRUE(d().ShowWithoutActivating(tip.Handle()));
  ASSERT_TRUE(ShowTopmost(tip));
  EXPECT_TRUE(h().RunUntil([&] { return h().Above(tip.Handle(), palette.Handle()); }));
  h().Settle();
  EXPECT_EQ(h().ActiveWindow(), foreign);
  EXPECT_EQ(d().GetActiveWindow(), 0u);

  ASSERT_TRUE(ShowTopmost(palette));
  h().Settle();
  EXPECT_TRUE(tip.Visible());
  EXPECT_TRUE(d().RaiseWithoutActivating(tip.Handle()));
  EXPECT_TRUE(h().RunUntil([&] { return h().Above(tip.Handle(), palette.Handle()); }))
      << "raised again over the palette kept above again";
  h().Settle();
  EXPECT_TRUE(h().Above(tip.Handle(), palette.Handle())) << "once the window manager is done";
  EXPECT_TRUE(h().Topmost(tip.Handle()));
  EXPECT_TRUE(h().Topmost(palette.Handle()));
  EXPECT_EQ(h().ActiveWindow(), foreign);
  EXPECT_EQ(d().GetActiveWindow(), 0u);
}

TEST_P(DesktopConformance, ShowMaximisedOrWithoutActivatingOwnAndForeignWindows) {
  const WindowHandle foreign = h().AddForeignWindow({600, 500, 300, 200}, false);
  // Without activating, the program's hidden window: shown, the other program keeps the activation.
  platform::Window& tip = Make(WindowKind::kBorderless);
  ASSERT_TRUE(d().ShowWithoutActivating(tip.Handle()));
  EXPECT_TRUE(h().RunUntil([&] { return h().Shown(tip.Handle()); }));
  EXPECT_TRUE(tip.Visible());
  h().Settle();
  EXPECT_EQ(h().ActiveWindow(), foreign);
  EXPECT_TRUE(h().RunUntil([&] { return d().GetActiveWindow() == 0; }));

  // Without activating, the foreign window while the program's window is active: it stays active.
  platform::Window& own = Make(WindowKind::kFixedDialog);
  ASSERT_TRUE(ShowActive(own));
  ASSERT_TRUE(d().ShowWithoutActivating(foreign));
  h().Settle();
  EXPECT_TRUE(h().Shown(foreign));
  EXPECT_EQ(d().GetActiveWindow(), own.Handle());

  // Maximised, the foreign window: maximised and active.
  ASSERT_TRUE(d().ShowMaximized(foreign));
  EXPECT_TRUE(h().RunUntil([&] { return h().Maximised(foreign) && h().Shown(foreign); }));
  EXPECT_TRUE(h().RunUntil([&] { return h().ActiveWindow() == foreign; }));
  EXPECT_TRUE(h().RunUntil([&] { return d().GetActiveWindow() == 0; }));

  // No such window.
  constexpr WindowHandle kNoSuchWindow = 0x7ffffff0;
  for (const platform::Status& call :
       {d().ShowMaximized(kNoSuchWindow), d().ShowWithoutActivating(kNoSuchWindow),
        d().ShowKeptAbove(kNoSuchWindow, true), d().RaiseWithoutActivating(kNoSuchWindow),
        d().BringToFront(kNoSuchWindow)}) {
    ASSERT_FALSE(call.ok());
    EXPECT_EQ(call.error().kind, platform::ErrorKind::kGone) << call.error().message;
  }
}

// The browser in full-screen mode, steered from the palette: showing it maximised keeps
// it full screen, and the topmost palette stays above it.
TEST_P(DesktopConformance, AForeignFullScreenWindowStaysFullScreenUnderTheTopmostPalette) {
  platform::Window& palette = Make(WindowKind::kToolWindow);
  ASSERT_TRUE(ShowTopmost(palette));
  const WindowHandle browser = h().AddForeignWindow({200, 150, 400, 300}, true);
  ASSERT_TRUE(h().RunUntil([&] { return h().FullScreen(browser); }));

  ASSERT_TRUE(d().ShowMaximized(browser));
  EXPECT_TRUE(h().RunUntil([&] { return h().ActiveWindow() == browser; }));
  h().Settle();
  EXPECT_TRUE(h().Shown(browser));
  EXPECT_TRUE(h().FullScreen(browser));
  ASSERT_TRUE(d().ShowKeptAbove(palette.Handle(), true));
  EXPECT_TRUE(h().RunUntil([&] { return h().Above(palette.Handle(), browser); }));
  h().Settle();
  EXPECT_TRUE(h().Above(palette.Handle(), browser));
  EXPECT_TRUE(h().Shown(palette.Handle()));
  EXPECT_EQ(h().ActiveWindow(), browser);
}

TEST_P(DesktopConformance, ActivationAndFocus) {
  platform::Window& window = Make(WindowKind::kFixedDialog);
  std::string events;
  auto& ok = window.GetButton("cmdOk");
  auto& check = window.GetCheckBox("chkIn");
  ok.on_got_focus = [&] { events += "+ok "; };
  ok.on_lost_focus = [&] { events += "-ok "; };
  check.on_got_focus = [&] { events += "+chk "; };
  check.on_lost_focus = [&] { events += "-chk "; };

  EXPECT_FALSE(ok.SetFocus()) << "its window is hidden";
  ASSERT_TRUE(ShowActive(window));
  EXPECT_TRUE(h().RunUntil([&] { return h().ActiveWindow() == window.Handle(); }));
  h().Settle();
  EXPECT_EQ(events, "") << "activation alone gives no control the focus";
  ASSERT_TRUE(ok.SetFocus());
  EXPECT_TRUE(h().RunUntil([&] { return events == "+ok "; })) << events;
  ASSERT_TRUE(check.SetFocus());
  EXPECT_TRUE(h().RunUntil([&] { return events == "+ok -ok +chk "; })) << events;
  EXPECT_FALSE(window.GetLabel("lblNote").SetFocus()) << "a label takes no focus";
  ok.SetEnabled(false);
  EXPECT_FALSE(ok.SetFocus()) << "disabled";
  EXPECT_EQ(d().GetActiveWindow(), window.Handle());

  // Another program's window in the foreground, and back.
  const WindowHandle foreign = h().AddForeignWindow({600, 500, 300, 200}, false);
  ASSERT_TRUE(d().BringToFront(window.Handle()));
  EXPECT_TRUE(h().RunUntil([&] { return d().GetActiveWindow() == window.Handle(); }));
  ASSERT_TRUE(d().BringToFront(foreign));
  EXPECT_TRUE(h().RunUntil([&] { return h().ActiveWindow() == foreign; }));
  EXPECT_TRUE(h().RunUntil([&] { return d().GetActiveWindow() == 0; }));
}

// A dialog of the program waiting for the user stays above the window it belongs to,
// the topmost palette, whatever brings the palette or the steered browser to the front.
TEST_P(DesktopConformance, AnOwnedWindowStaysAboveItsOwner) {
  const WindowHandle browser = h().AddForeignWindow({100, 100, 600, 400}, false);
  platform::WindowForm palette_form = TestForm(WindowKind::kToolWindow);
  palette_form.name = "frmMain";
  platform::Window& palette = Make(palette_form);
  platform::WindowForm dialog_form = TestForm(WindowKind::kFixedDialog);
  dialog_form.name = "frmOptions";
  dialog_form.owner = "frmMain";
  dialog_form.place.left += 1500;
  platform::Window& dialog = Make(dialog_form);
  ASSERT_TRUE(ShowTopmost(palette));
  ASSERT_TRUE(ShowTopmost(dialog));
  EXPECT_TRUE(h().RunUntil([&] { return h().Above(dialog.Handle(), palette.Handle()); }));

  // The browser changes its window state, and the palette is made topmost again.
  ASSERT_TRUE(d().ShowMaximized(browser));
  EXPECT_TRUE(h().RunUntil([&] { return h().Maximised(browser); }));
  ASSERT_TRUE(ShowTopmost(palette));
  h().Settle();
  EXPECT_TRUE(h().Above(dialog.Handle(), palette.Handle()));
  EXPECT_TRUE(h().Above(palette.Handle(), browser));

  // A window of the program owned by none, shown and activated afterwards: below both.
  platform::WindowForm help_form = TestForm(WindowKind::kFixedDialog);
  help_form.name = "frmHelpTxt";
  help_form.place.top += 1500;
  platform::Window& help = Make(help_form);
  ASSERT_TRUE(ShowActive(help));
  EXPECT_TRUE(h().RunUntil([&] { return h().Above(palette.Handle(), help.Handle()); }));
  h().Settle();
  EXPECT_TRUE(h().Above(palette.Handle(), help.Handle()));
  EXPECT_TRUE(h().Above(dialog.Handle(), help.Handle()));
}

// The launch: the palette has the activation (the user clicked it), the browser is shown
// maximised, and the poll then moves the palette's focus off the location box. The
// browser keeps the keyboard: the focus waits in the palette.
TEST_P(DesktopConformance, AForeignWindowBroughtToTheFrontHoldsTheKeyboard) {
  const WindowHandle browser = h().AddForeignWindow({600, 500, 300, 200}, false);
  platform::Window& palette = Make(WindowKind::kToolWindow);
  auto& ok = palette.GetButton("cmdOk");
  ASSERT_TRUE(d().BringToFront(palette.Handle()));
  ASSERT_TRUE(ShowActive(palette));
  ASSERT_TRUE(h().RunUntil([&] { return h().ActiveWindow() == palette.Handle(); }));

  ASSERT_TRUE(d().ShowMaximized(browser));
  EXPECT_TRUE(ok.SetFocus());
  EXPECT_TRUE(h().RunUntil([&] { return h().ActiveWindow() == browser; }));
  for (const char* when : {"at once", "a tick later"}) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(ok.SetFocus());
    h().Settle();
    EXPECT_EQ(h().ActiveWindow(), browser);
    EXPECT_EQ(d().GetActiveWindow(), 0u);
  }
}

// Enter in a window where no control has the focus presses its default button (the
// about window's "OK").
TEST_P(DesktopConformance, EnterWithNoControlFocusedPressesTheDefaultButton) {
  platform::Window& window = Make(WindowKind::kFixedSingle);
  int clicks = 0;
  window.GetButton("cmdOk").on_click = [&] { ++clicks; };
  ASSERT_TRUE(ShowActive(window));
  EXPECT_TRUE(h().RunUntil([&] { return h().ActiveWindow() == window.Handle(); }));
  h().Settle();
  h().PressEnter(window);
  EXPECT_TRUE(h().RunUntil([&] { return clicks == 1; }));
  h().Settle();
  EXPECT_EQ(clicks, 1);
}

// The location box's double click selects its whole text: what the handler selects is
// what stays selected.
TEST_P(DesktopConformance, DoubleClickInTheComboBoxLeavesTheHandlersSelection) {
  platform::Window& window = Make(WindowKind::kToolWindow);
  auto& combo = window.GetComboBox("txtWhere");
  const std::string text = " http://jorv.test/some page";
  combo.SetText(text);
  int double_clicks = 0;
  combo.on_double_click = [&] {
    ++double_clicks;
    combo.Select(0, static_cast<int>(combo.Text().size()));
  };
  ASSERT_TRUE(ShowActive(window));
  h().DoubleClick(combo);
  ASSERT_TRUE(h().RunUntil([&] { return double_clicks >= 1; }));
  h().Settle();
  EXPECT_EQ(double_clicks, 1);
  EXPECT_EQ(combo.Text(), text);
  EXPECT_EQ(combo.SelStart(), 0);
  EXPECT_EQ(combo.SelLength(), static_cast<int>(text.size()));
}

// The location box's list: entries put in at an index (past the end goes last), taken out
// only where there is one; the text the program sets raises no click, and the user's pick
// of an entry raises one, with the entry's text in the box.
TEST_P(DesktopConformance, AComboBoxClickComesOnlyFromAPickInItsList) {
  platform::Window& window = Make(WindowKind::kToolWindow);
  auto& combo = window.GetComboBox("txtWhere");
  int clicks = 0;
  std::string text_at_click;
  combo.on_click = [&] {
    ++clicks;
    text_at_click = combo.Text();
  };
  combo.SetText(" typed");
  combo.AddItem(" b", 0);
  combo.AddItem(" z", 5);
  combo.AddItem(" a", 0);
  combo.AddItem(" gone", 1);
  EXPECT_FALSE(combo.RemoveItem(4));
  EXPECT_FALSE(combo.RemoveItem(-1));
  EXPECT_TRUE(combo.RemoveItem(1));
  ASSERT_EQ(combo.ListCount(), 3);
  EXPECT_EQ(combo.ListItem(0), " a");
  EXPECT_EQ(combo.ListItem(1), " b");
  EXPECT_EQ(combo.ListItem(2), " z");
  EXPECT_EQ(combo.Text(), " typed");
  EXPECT_EQ(clicks, 0);

  ASSERT_TRUE(ShowActive(window));
  h().PickFromList(combo, 1);
  EXPECT_TRUE(h().RunUntil([&] { return clicks == 1; }));
  h().Settle();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(text_at_click, " b");
  EXPECT_EQ(combo.Text(), " b");
}

// The options dialog's check boxes and option buttons: set from code or clicked by the
// user, each raises its event when its value changes and only then; any value but 0
// ticks a box; the option buttons of a group exclude each other.
TEST_P(DesktopConformance, CheckAndOptionButtonsRaiseTheirEventsOnChangesOnly) {
  platform::Window& window = Make(WindowKind::kFixedDialog);
  auto& check = window.GetCheckBox("chkIn");
  std::vector<int> changes;
  int check_clicks = 0;
  check.on_change = [&](std::int16_t value) { changes.push_back(value); };
  check.on_click = [&] { ++check_clicks; };
  check.SetValue(-1);
  check.SetValue(-1);
  check.SetValue(1);
  EXPECT_EQ(check.Value(), -1);
  check.SetValue(0);
  check.SetValue(0);
  check.SetValue(1);
  EXPECT_EQ(check.Value(), -1) << "any value but 0 ticks it";
  EXPECT_EQ(changes, (std::vector<int>{-1, 0, -1}));
  EXPECT_EQ(check_clicks, 0) << "set from code";

  auto& a = window.GetOptionButton("optA");
  auto& b = window.GetOptionButton("optB");
  std::string selected;
  a.on_select = [&] { selected += "a"; };
  b.on_select = [&] { selected += "b"; };
  b.SetSelected(true);
  a.SetSelected(true);
  a.SetSelected(true);
  EXPECT_EQ(selected, "ba");
  EXPECT_TRUE(a.Selected());
  EXPECT_FALSE(b.Selected());

  // The user's clicks.
  ASSERT_TRUE(ShowActive(window));
  h().Click(check, platform::kLeftButton);
  EXPECT_TRUE(h().RunUntil([&] { return check_clicks == 1; }));
  h().Click(b, platform::kLeftButton);
  EXPECT_TRUE(h().RunUntil([&] { return b.Selected(); }));
  h().Settle();
  EXPECT_EQ(check_clicks, 1);
  EXPECT_EQ(check.Value(), 0);
  EXPECT_EQ(changes, (std::vector<int>{-1, 0, -1, 0}));
  EXPECT_EQ(selected, "bab");
  EXPECT_FALSE(a.Selected());
  b.SetSelected(false);
  EXPECT_FALSE(b.Selected());
  EXPECT_EQ(selected, "bab");
}

// A toolbar's buttons are the form's, numbered from 1, each with its key, picture,
// description and a value of 0, all shown; the buttons start 24 x 22 pixels.
TEST_P(DesktopConformance, ToolbarButtonsComeFromTheForm) {
  platform::Window& window = Make(WindowKind::kToolWindow);
  auto& bar = window.GetToolbar("Toolbar1");
  ASSERT_EQ(bar.ButtonCount(), 3);
  EXPECT_FALSE(bar.Button(0).ok());
  EXPECT_FALSE(bar.Button(4).ok());
  const struct {
    const char* key;
    const char* image;
  } buttons[] = {{"Back", "back"}, {"Forward", "forward"}, {"Stop", "stop"}};
  for (int index = 1; index <= 3; ++index) {
    const auto& want = buttons[index - 1];
    SCOPED_TRACE(want.key);
    platform::ToolbarButton& button = **bar.Button(index);
    EXPECT_EQ(button.Key(), want.key);
    EXPECT_EQ(button.Image(), want.image);
    EXPECT_EQ(button.Description(), want.key);
    EXPECT_TRUE(button.Visible());
    EXPECT_EQ(button.Value(), 0);
  }
  EXPECT_EQ(bar.ImageList(), "Images");
  EXPECT_EQ(bar.ButtonWidth(), 360.0f);
  EXPECT_EQ(bar.ButtonHeight(), 330.0f);
}

// A button's picture is a key of the toolbar's image list: another key of the list is
// taken, one the list lacks is refused and the picture stays; with an empty list every
// key is refused.
TEST_P(DesktopConformance, AToolbarButtonTakesOnlyPicturesOfItsImageList) {
  platform::Window& window = Make(WindowKind::kToolWindow);
  auto& bar = window.GetToolbar("Toolbar1");
  platform::ToolbarButton& back = **bar.Button(1);
  EXPECT_TRUE(back.SetImage("stop").ok());
  EXPECT_EQ(back.Image(), "stop");
  EXPECT_FALSE(back.SetImage("msie").ok());
  EXPECT_EQ(back.Image(), "stop");
  ASSERT_TRUE(bar.SetImageList("Empty").ok());
  EXPECT_FALSE(back.SetImage("back").ok());
  ASSERT_TRUE(bar.SetImageList("Images").ok());
  EXPECT_TRUE(back.SetImage("back").ok());
  EXPECT_EQ(back.Image(), "back");
}

// A toolbar keeps a height of its own: asked to be no higher than its buttons, it reads back
// one row of them and its edges, and so does it after its buttons grew to larger images.
TEST_P(DesktopConformance, AToolbarIsOneRowOfButtonsAndItsEdgesHigh) {
  namespace metrics = sim::metrics;
  platform::Window& window = Make(WindowKind::kToolWindow);
  auto& bar = window.GetToolbar("Toolbar1");
  const platform::Twips edges = static_cast<platform::Twips>(metrics::kToolbarEdgeTopPixels +
                                                             metrics::kToolbarEdgeBottomPixels) *
                                h().desktop().TwipsPerPixelY();
  bar.SetHeight(bar.ButtonHeight());
  EXPECT_EQ(bar.Height(), bar.ButtonHeight() + edges);
  ASSERT_TRUE(bar.SetImageList("Images"));
  bar.SetButtonHeight(0);
  bar.Refresh();
  bar.SetHeight(0);
  EXPECT_EQ(bar.ButtonHeight(),
            static_cast<platform::Twips>(16 + metrics::kToolButtonExtraHeightPixels) *
                h().desktop().TwipsPerPixelY());
  EXPECT_EQ(bar.Height(), bar.ButtonHeight() + edges);
}

// The palette's button sizes: a refresh grows the buttons to their pictures (and back),
// never below 24 x 22 pixels; the toolbar stays at least one row of them high.
TEST_P(DesktopConformance, RefreshGrowsToolbarButtonsToTheirPictures) {
  namespace metrics = sim::metrics;
  platform::Window& window = Make(WindowKind::kToolWindow);
  auto& bar = window.GetToolbar("Toolbar1");
  EXPECT_EQ(bar.ButtonWidth(), 360.0f);  // 24 x 22 pixels before any change
  EXPECT_EQ(bar.ButtonHeight(), 330.0f);
  const platform::Twips edges = static_cast<platform::Twips>(metrics::kToolbarEdgeTopPixels +
                                                             metrics::kToolbarEdgeBottomPixels) *
                                h().desktop().TwipsPerPixelY();
  const struct {
    const char* list;
    int pixels;
  } cases[] = {{"Images", 16}, {"Images32", 32}, {"Images48", 48}, {"Images", 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    ASSERT_TRUE(bar.SetImageList(c.list));
    bar.SetButtonWidth(360);
    bar.SetButtonHeight(329.953f);  // as a form's twips read back: asked in whole pixels
    EXPECT_EQ(bar.ButtonHeight(), 330.0f) << "until the refresh";
    bar.Refresh();
    const int width = std::max(24, c.pixels + metrics::kToolButtonExtraWidthPixels);
    const int height = std::max(22, c.pixels + metrics::kToolButtonExtraHeightPixels);
    EXPECT_EQ(bar.ButtonWidth(), 15.0f * static_cast<float>(width));
    EXPECT_EQ(bar.ButtonHeight(), 15.0f * static_cast<float>(height));
    bar.SetWidth(bar.ButtonWidth() * 2);
    EXPECT_EQ(bar.Width(), bar.ButtonWidth() * 2);
    bar.SetHeight(100);
    EXPECT_EQ(bar.Height(), bar.ButtonHeight() + edges) << "one row of buttons and its edges";
  }
  // A larger width asked for is kept.
  bar.SetButtonWidth(900);
  bar.Refresh();
  EXPECT_EQ(bar.ButtonWidth(), 900.0f);
  // Lists and pictures that are not there are refused.
  EXPECT_FALSE(bar.SetImageList("Images(9)"));
  EXPECT_EQ(bar.ImageList(), "Images");
  auto button = bar.Button(1);
  ASSERT_TRUE(button);
  EXPECT_FALSE((*button)->SetImage("no such picture"));
  EXPECT_FALSE(bar.Button(4));
}

// The palette's toolbar arrangement, saved at exit and restored by the next palette: a
// restore that changes which buttons show raises one change, one that changes nothing
// none, and with nothing saved it fails.
TEST_P(DesktopConformance, AToolbarArrangementIsSavedAndRestored) {
  h().FreshToolbarStore();
  platform::Window& window = Make(WindowKind::kToolWindow);
  auto& bar = window.GetToolbar("Toolbar1");
  int changes = 0;
  bar.on_change = [&] { ++changes; };
  EXPECT_FALSE(bar.RestoreToolbar("1", "JORVToolBar", "Settings")) << "nothing saved";
  (*bar.Button(2))->SetVisible(false);
  ASSERT_TRUE(bar.SaveToolbar("1", "JORVToolBar", "Settings"));
  EXPECT_EQ(changes, 0);

  platform::Window& again = Make(WindowKind::kToolWindow);
  auto& bar2 = again.GetToolbar("Toolbar1");
  bar2.on_change = [&] { ++changes; };
  ASSERT_TRUE(bar2.RestoreToolbar("1", "JORVToolBar", "Settings"));
  EXPECT_TRUE((*bar2.Button(1))->Visible());
  EXPECT_FALSE((*bar2.Button(2))->Visible());
  EXPECT_TRUE((*bar2.Button(3))->Visible());
  EXPECT_EQ(changes, 1) << "the restore changed which buttons show";
  ASSERT_TRUE(bar2.RestoreToolbar("1", "JORVToolBar", "Settings"));
  EXPECT_EQ(changes, 1) << "nothing changed";
}

TEST_P(DesktopConformance, ToolbarRightButtonRaisesOneEventPerClick) {
  platform::Window& window = Make(WindowKind::kToolWindow);
  auto& bar = window.GetToolbar("Toolbar1");
  std::vector<int> presses;
  bar.on_mouse_down = [&](int button, int, float, float) { presses.push_back(button); };
  ASSERT_TRUE(ShowActive(window));
  for (int click = 1; click <= 3; ++click) {
    h().Click(bar, platform::kRightButton);
    EXPECT_TRUE(h().RunUntil([&] { return presses.size() >= static_cast<std::size_t>(click); }));
    h().Settle();
  }
  EXPECT_EQ(presses, (std::vector<int>{2, 2, 2}));
}

// A plain button the program presses (the launch button while a browser runs) shows
// pressed and reads back so; the user's click raises the click and leaves the value to
// the program. A check button (the palette's shrink button) follows the clicks, its new
// value already set when the click is raised.
TEST_P(DesktopConformance, APlainToolbarButtonStaysAsTheProgramSetsIt) {
  platform::Window& window = Make(WindowKind::kToolWindow);
  auto& bar = window.GetToolbar("Toolbar1");
  std::vector<std::string> clicked;
  bar.on_button_click = [&](platform::ToolbarButton& button) { clicked.push_back(button.Key()); };
  ASSERT_TRUE(ShowActive(window));
  auto forward = bar.Button(2);
  ASSERT_TRUE(forward);
  for (const std::int16_t value : {std::int16_t{1}, std::int16_t{0}, std::int16_t{1}}) {
    SCOPED_TRACE(value);
    (*forward)->SetValue(value);
    EXPECT_EQ((*forward)->Value(), value);
    h().ClickButton(bar, 2);
    EXPECT_TRUE(h().RunUntil([&] { return clicked.size() == 1; }));
    EXPECT_EQ((*forward)->Value(), value) << "the click changed a plain button";
    clicked.clear();
    h().Settle();
  }

  std::vector<std::int16_t> seen;
  bar.on_button_click = [&](platform::ToolbarButton& button) { seen.push_back(button.Value()); };
  auto stop = bar.Button(3);
  ASSERT_TRUE(stop);
  for (const std::int16_t value : {std::int16_t{1}, std::int16_t{0}}) {
    SCOPED_TRACE(value);
    h().ClickButton(bar, 3);
    EXPECT_TRUE(h().RunUntil([&] { return !seen.empty(); }));
    EXPECT_EQ((*stop)->Value(), value);
    EXPECT_EQ(seen, std::vector<std::int16_t>{value}) << "the value the click handler read";
    seen.clear();
    h().Settle();
  }
}

// A window's resize handling lays it out for the size it is first shown at, also when
// that size was set while it was hidden (the help window takes 80 % of the screen).
TEST_P(DesktopConformance, ResizeHandlingRunsForTheSizeAWindowIsFirstShownAt) {
  platform::WindowForm form = TestForm(WindowKind::kSizable);
  platform::Window& window = Make(form);
  std::vector<std::pair<float, float>> seen;
  window.on_resize = [&] { seen.emplace_back(window.ClientWidth(), window.ClientHeight()); };
  const float width = 0.8f * d().ScreenWidth();
  const float height = 0.8f * d().ScreenHeight();
  window.Move(1500, 1500, width, height);
  ASSERT_TRUE(ShowTopmost(window));
  h().Settle();
  ASSERT_FALSE(seen.empty()) << "no resize handling before or at the first show";
  EXPECT_EQ(seen.back().first, window.ClientWidth());
  EXPECT_EQ(seen.back().second, window.ClientHeight());
  EXPECT_GT(window.ClientWidth(), 4500.0f);

  // And again when the window changes size while shown.
  seen.clear();
  window.Move(1500, 1500, 0.5f * d().ScreenWidth(), 0.5f * d().ScreenHeight());
  EXPECT_TRUE(h().RunUntil([&] { return !seen.empty(); }));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().first, window.ClientWidth());
}

// What the hover tips ask: the window or control under the pointer.
TEST_P(DesktopConformance, WindowUnderAPoint) {
  platform::WindowForm form = TestForm(WindowKind::kFixedDialog);
  // A frame with a check box near its bottom: its centre is on the frame alone.
  form.controls.push_back(
      platform::MakeControl("fraBox", ControlKind::kFrame, {3150, 150, 1200, 1200}, "Box"));
  form.controls.push_back(
      platform::MakeControl("chkBoxed", ControlKind::kCheckBox, {150, 900, 900, 240}, "In"));
  form.controls.back().container = "fraBox";
  platform::Window& window = Make(form);
  ASSERT_TRUE(ShowTopmost(window));
  h().Settle();
  auto under = [&](WindowHandle handle) { return d().WindowFromPoint(h().CentreOf(handle)); };
  const struct {
    const char* control;
    bool own;  // found itself, else its window
  } cases[] = {
      {"cmdOk", true},    {"txtWhere", true},
      {"fraBox", true},   {"chkBoxed", true},  // inside the frame
      {"lblNote", false},                      // a label is drawn on its window
      {"pichook", false},                      // hidden
  };
  for (const auto& c : cases) {
    const WindowHandle control = window.GetControl(c.control).Handle();
    EXPECT_EQ(under(control), c.own ? control : window.Handle()) << c.control;
  }
  // A disabled control is passed over.
  auto& ok = window.GetButton("cmdOk");
  ok.SetEnabled(false);
  EXPECT_EQ(under(ok.Handle()), window.Handle());
  // Another program's window, and a point away from every window of the program.
  const WindowHandle foreign = h().AddForeignWindow({700, 600, 200, 150}, false);
  EXPECT_EQ(d().WindowFromPoint(h().CentreOf(foreign)), foreign);
  const WindowHandle elsewhere = d().WindowFromPoint({5, 1000});
  EXPECT_NE(elsewhere, window.Handle());
  for (const char* name : {"cmdOk", "txtWhere", "fraBox", "chkBoxed", "chkIn", "Toolbar1"})
    EXPECT_NE(elsewhere, window.GetControl(name).Handle()) << name;
}

// Timers, as the poll and the hover tips use them. A timer starts disabled, ticks while
// enabled, never at interval 0, ticks again while its own tick lets events run, and may
// destroy its window from its tick; another window's timer ticks on.
TEST_P(DesktopConformance, TimersTickWhileEnabledNestedAndStopWithTheirWindow) {
  // Waits, letting events run, until done() holds (the simulated clock moves as it waits).
  auto wait_for = [&](const std::function<bool()>& done) {
    for (int waited = 0; waited < 10000 && !done(); waited += 10)
      d().WaitProcessingEvents(10);
    return done();
  };
  platform::Window& window = Make(WindowKind::kToolWindow);
  auto& timer = window.AddTimer("Timer1", 10);
  EXPECT_THROW(window.AddTimer("Timer1", 5), std::logic_error);
  int ticks = 0;
  int nested = 0;
  int depth = 0;
  timer.on_tick = [&] {
    ++ticks;
    if (depth > 0) ++nested;
    if (ticks != 3) return;
    ++depth;
    d().WaitProcessingEvents(200);
    --depth;
  };
  d().WaitProcessingEvents(50);
  EXPECT_EQ(ticks, 0) << "starts disabled";
  timer.SetEnabled(true);
  EXPECT_TRUE(wait_for([&] { return ticks >= 3 && depth == 0; }));
  EXPECT_GE(nested, 5) << "ticks while the third one waited 200 ms at 10 ms";
  const int after = ticks;
  EXPECT_TRUE(wait_for([&] { return ticks >= after + 3; })) << "ticking on after the wait";

  timer.SetInterval(0);
  const int before = ticks;
  d().WaitProcessingEvents(100);
  EXPECT_EQ(ticks, before) << "interval 0";
  timer.SetInterval(10);
  timer.SetEnabled(false);
  d().WaitProcessingEvents(100);
  EXPECT_EQ(ticks, before) << "disabled";

  // A tick that destroys its window; the other window's timer goes on.
  platform::Window& other = Make(WindowKind::kFixedDialog);
  int other_ticks = 0;
  auto& kept = other.AddTimer("Timer1", 10);
  kept.on_tick = [&] { ++other_ticks; };
  kept.SetEnabled(true);
  bool gone = false;
  timer.on_tick = [&] {
    windows_.front().reset();
    gone = true;
  };
  timer.SetEnabled(true);
  EXPECT_TRUE(wait_for([&] { return gone; }));
  const int other_before = other_ticks;
  EXPECT_TRUE(wait_for([&] { return other_ticks >= other_before + 3; }));
}

// No window of the program has a control box or a minimise or maximise box. Closed
// through the window manager all the same (a close box it insists on, Alt+F4), a window
// presses its own way out, the form's close button, and nothing else happens: no unload,
// no move. With no close button named, closing does nothing.
TEST_P(DesktopConformance, NoWindowMinimisesOrMaximisesAndClosingPressesItsOwnWayOut) {
  for (const KindCase& kind : kKinds) {
    for (const bool named : {true, false}) {
      SCOPED_TRACE(std::string(kind.name) + (named ? ", close button named" : ", none named"));
      platform::WindowForm form = TestForm(kind.kind);
      if (named) form.close_button = "cmdOk";
      platform::Window& window = Make(form);
      int unloads = 0;
      int presses = 0;
      window.on_query_unload = [&] { ++unloads; };
      window.GetButton("cmdOk").on_click = [&] { ++presses; };
      ASSERT_TRUE(ShowTopmost(window));
      h().Settle();
      const Rect before = window.Place();
      if (const auto boxes = h().Boxes(window.Handle())) {
        EXPECT_FALSE(boxes->minimise);
        // Where the window manager ties maximise to resizing, the sizable kind keeps its
        // border and so the box; the fixed kinds are spared it everywhere.
        EXPECT_EQ(boxes->maximise, boxes->maximise_with_resize && boxes->resize);
      }
      h().MinimiseByUser(window.Handle());
      h().Settle();
      EXPECT_TRUE(h().Shown(window.Handle())) << "minimised";
      h().CloseByUser(window.Handle());
      if (named) {
        EXPECT_TRUE(h().RunUntil([&] { return presses > 0; }));
      }
      h().Settle();
      EXPECT_EQ(presses, named ? 1 : 0);
      EXPECT_TRUE(h().Shown(window.Handle())) << "closed";
      EXPECT_TRUE(window.Visible());
      EXPECT_EQ(window.Place().left, before.left);
      EXPECT_EQ(window.Place().top, before.top);
      EXPECT_EQ(unloads, 0);
      window.on_query_unload = nullptr;
      windows_.clear();
    }
  }
}

// A window minimised to the task bar leaves the screen and is listed there, as an
// ordinary window, until the user picks it: then its handler runs and, shown by the
// program, it is its own kind of window again, out of the task bar, at its place. A show by
// the program ends it too, without the event.
TEST_P(DesktopConformance, AWindowMinimisedToTheTaskBarIsListedThereUntilTheUserPicksIt) {
  platform::Window& window = Make(WindowKind::kToolWindow);
  int restored = 0;
  window.on_restored_by_user = [&] {
    ++restored;
    window.Show();
  };
  ASSERT_TRUE(ShowTopmost(window));
  h().Settle();
  const Rect before = window.Place();
  EXPECT_FALSE(h().InTaskBar(window.Handle())) << "a tool window in the task bar";

  ASSERT_TRUE(window.MinimizeToTaskBar());
  EXPECT_TRUE(window.MinimizedToTaskBar());
  EXPECT_TRUE(h().RunUntil([&] {
    return !h().Shown(window.Handle()) && h().InTaskBar(window.Handle());
  })) << "not listed in the task bar while off the screen";
  EXPECT_FALSE(window.Visible());
  h().Settle();
  EXPECT_EQ(restored, 0) << "brought back before the user picked it";

  h().PickInTaskBar(window.Handle());
  EXPECT_TRUE(h().RunUntil([&] { return restored == 1 && h().Shown(window.Handle()); }));
  EXPECT_FALSE(window.MinimizedToTaskBar());
  EXPECT_TRUE(window.Visible());
  h().Settle();
  EXPECT_FALSE(h().InTaskBar(window.Handle())) << "still in the task bar once back";
  EXPECT_EQ(window.Place().left, before.left);
  EXPECT_EQ(window.Place().top, before.top);
  EXPECT_EQ(restored, 1);

  // Back by the program's own show: no event, out of the task bar, kept above.
  ASSERT_TRUE(window.MinimizeToTaskBar());
  ASSERT_TRUE(h().RunUntil([&] { return h().InTaskBar(window.Handle()); }));
  ASSERT_TRUE(ShowTopmost(window));
  h().Settle();
  EXPECT_FALSE(window.MinimizedToTaskBar());
  EXPECT_FALSE(h().InTaskBar(window.Handle()));
  EXPECT_TRUE(h().Topmost(window.Handle()));
  EXPECT_EQ(restored, 1);
  window.on_restored_by_user = nullptr;
}

// A global key reaches the program while another program's window has the keyboard, once
// for each press, until the program lets it go; a key another program holds is refused.
TEST_P(DesktopConformance, AGlobalKeyReachesTheProgramFromAnotherProgramUntilLetGo) {
  const WindowHandle other = h().AddForeignWindow({100, 100, 400, 300}, false);
  ASSERT_EQ(h().ActiveWindow(), other);
  int presses = 0;
  ASSERT_EQ(d().GrabGlobalKey("^%j", [&] { ++presses; }), platform::Desktop::GlobalKey::kGrabbed);
  h().PressKeys("^%j");
  EXPECT_TRUE(h().RunUntil([&] { return presses == 1; }));
  h().PressKeys("^%j");
  EXPECT_TRUE(h().RunUntil([&] { return presses == 2; }));
  h().Settle();
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(h().ActiveWindow(), other) << "the press moved the keyboard by itself";

  EXPECT_EQ(d().GrabGlobalKey("^%j", {}), platform::Desktop::GlobalKey::kGrabbed);
  h().PressKeys("^%j");
  h().Settle();
  EXPECT_EQ(presses, 2) << "a key let go still reached the program";

  h().HoldKeyElsewhere("^%k");
  EXPECT_EQ(d().GrabGlobalKey("^%k", [&] { ++presses; }),
            platform::Desktop::GlobalKey::kTakenByAnother);
}

// A window with a caption shows a caption bar on every desktop, and the user moves the
// window by dragging that bar; the kinds without a caption get no bar.
TEST_P(DesktopConformance, ACaptionedWindowHasACaptionBarToDragItBy) {
  for (const KindCase& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const bool captioned = kind.kind == WindowKind::kToolWindow ||
                           kind.kind == WindowKind::kFixedDialog ||
                           kind.kind == WindowKind::kSizable;
    platform::Window& window = Make(kind.kind);
    ASSERT_TRUE(ShowTopmost(window));
    h().Settle();
    if (const auto bar = h().CaptionBar(window.Handle())) {
      EXPECT_EQ(*bar >= 12, captioned) << "caption bar of " << *bar << " px";
    }
    // Only the sizable kind can be resized by its border.
    if (const auto boxes = h().Boxes(window.Handle()); boxes && captioned) {
      EXPECT_EQ(boxes->resize, kind.kind == WindowKind::kSizable);
    }
    if (captioned) {
      const Rect before = window.Place();
      constexpr int kRight = 60;
      constexpr int kDown = 40;
      if (const std::string why = h().DragByCaption(window.Handle(), kRight, kDown); !why.empty())
        GTEST_SKIP() << "no drag here: " << why;
      const float tx = d().TwipsPerPixelX();
      const float ty = d().TwipsPerPixelY();
      EXPECT_TRUE(h().RunUntil([&] { return window.Place().left != before.left; }))
          << "not dragged";
      h().Settle();
      EXPECT_NEAR(window.Place().left - before.left, static_cast<float>(kRight) * tx, 2 * tx);
      EXPECT_NEAR(window.Place().top - before.top, static_cast<float>(kDown) * ty, 2 * ty);
    }
    windows_.clear();
  }
}

std::vector<DesktopEntry> Desktops() {
  std::vector<DesktopEntry> entries{SimDesktopEntry()};
#ifdef JORV_HAVE_QT_DESKTOP
  entries.push_back(QtDesktopEntry());
#endif
  return entries;
}

// Two monitors, the primary left or right of the other: the desktop reports them as the
// window system does, and a centred window lands on the primary one.
TEST_P(DesktopConformance, MonitorsAsTheWindowSystemSeesThemAndCentringOnThePrimary) {
  const std::vector<MonitorPixels> seen = h().Monitors();
  if (seen.size() < 2)
    GTEST_SKIP() << "needs a desktop of two monitors (scripts/with-two-monitors.sh)";
  const float tx = d().TwipsPerPixelX();
  const float ty = d().TwipsPerPixelY();
  std::vector<MonitorPixels> reported;
  for (const platform::Rect& m : d().Monitors())
    reported.push_back({static_cast<int>(std::lround(m.left / tx)),
                        static_cast<int>(std::lround(m.top / ty)),
                        static_cast<int>(std::lround(m.width / tx)),
                        static_cast<int>(std::lround(m.height / ty))});
  EXPECT_EQ(reported, seen);
  EXPECT_EQ(d().ScreenWidth(), static_cast<float>(seen.front().width) * tx);

  platform::Window& window = Make(WindowKind::kToolWindow);
  app::CenterForm(d(), window);
  ASSERT_TRUE(ShowTopmost(window));
  const MonitorPixels& primary = seen.front();
  // The frame shifts the client area by a few pixels at most.
  const platform::Point centre = h().CentreOf(window.Handle());
  EXPECT_NEAR(centre.x, primary.x + primary.width / 2, 16);
  EXPECT_NEAR(centre.y, primary.y + primary.height / 2, 32);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopConformance, ::testing::ValuesIn(Desktops()),
                         [](const auto& entry) { return entry.param.name; });

}  // namespace
}  // namespace jorv::testing
