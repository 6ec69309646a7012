// Windows and controls built from forms on the real X desktop (Xvfb + openbox).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QToolButton>
#include <QWindow>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_toolbar.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/x11_calls.h"
#include "platform/sim/sim_metrics.h"
#include "qt_environment.h"

namespace jorv::qt {
namespace {

using platform::ControlForm;
using platform::ControlKind;
using platform::Rect;
using platform::WindowKind;
using testing::RunEventsUntil;

ControlForm Control(const char* name, ControlKind kind, Rect place, const char* container = "") {
  ControlForm c;
  c.name = name;
  c.kind = kind;
  c.place = place;
  c.caption = name;
  c.container = container;
  return c;
}

// 300 x 200 pixels of client area at 15 twips a pixel.
platform::WindowForm TestForm(WindowKind kind) {
  platform::WindowForm w;
  w.name = "frmTest";
  w.kind = kind;
  w.caption = "Test form";
  w.place = Rect{1500, 1500, 4500, 3000};
  w.controls.push_back(Control("cmdOk", ControlKind::kPushButton, {150, 150, 1200, 450}));
  w.controls.push_back(Control("fraBox", ControlKind::kFrame, {1500, 150, 2700, 1500}));
  w.controls.push_back(Control("chkIn", ControlKind::kCheckBox, {150, 300, 1500, 300}, "fraBox"));
  w.controls.push_back(
      Control("optA", ControlKind::kOptionButton, {150, 600, 1200, 300}, "fraBox"));
  w.controls.push_back(
      Control("optB", ControlKind::kOptionButton, {150, 900, 1200, 300}, "fraBox"));
  w.controls[3].group = w.controls[4].group = "size";
  w.controls.push_back(Control("lblNote", ControlKind::kLabel, {150, 900, 1200, 300}));
  w.controls.push_back(Control("txtWhere", ControlKind::kComboBox, {150, 1800, 3000, 999}));
  w.controls.push_back(Control("Toolbar1", ControlKind::kToolbar, {150, 2400, 4000, 300}));
  for (int i = 0; i < 3; ++i) {
    const int pixels[] = {16, 32, 48};
    w.image_lists.push_back(platform::ImageListForm{
        "Images(" + std::to_string(i) + ")", pixels[i], {"back", "forward", "stop"}});
  }
  platform::ToolbarForm bar;
  bar.control = "Toolbar1";
  bar.image_list = "Images(0)";
  bar.buttons = {{"Back", false, "back", "Back", {}, {}},
                 {"Forward", false, "forward", "Forward", {}, {}},
                 {"Stop", true, "stop", "Stop", {}, {}}};
  w.toolbars.push_back(bar);
  w.menus.push_back(platform::MenuForm{"mnuPOP", "", {{"mnuGrow", "Grow"}}});
  return w;
}

class QtWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JORV_REQUIRE_DISPLAY();
    desktop_ = std::make_unique<QtDesktop>();
    ASSERT_NE(desktop_->X(), nullptr);
    ASSERT_EQ(desktop_->TwipsPerPixelX(), 15.0f) << "the tests assume 96 dpi";
  }
  void TearDown() override {
    windows_.clear();
    desktop_.reset();
    QtPlatform::FlushDeletions();
  }

  QtWindow& Make(WindowKind kind) {
    windows_.push_back(desktop_->CreateWindow(TestForm(kind)));
    return static_cast<QtWindow&>(*windows_.back());
  }
  QWidget* WidgetOf(QtWindow& window, const char* name) {
    return window.FindControl(name)->Widget();
  }
  // Shows the window and waits until the window manager has framed and mapped it.
  bool ShowFramed(QtWindow& window) {
    window.Show();
    const bool framed =
        window.Kind() == WindowKind::kBorderless || window.Kind() == WindowKind::kFixedSingle;
    return RunEventsUntil([&] {
      return desktop_->X()->Viewable(window.Handle()) &&
             (framed || !window.Top()->windowHandle()->frameMargins().isNull());
    });
  }

  std::unique_ptr<QtDesktop> desktop_;
  std::vector<std::unique_ptr<platform::Window>> windows_;
};

TEST_F(QtWindowTest, BuiltHiddenWithTheClientSizeAndControlsAtTheirPlaces) {
  QtWindow& window = Make(WindowKind::kToolWindow);
  EXPECT_FALSE(window.Visible());
  EXPECT_EQ(window.ClientWidth(), 4500.0f);
  EXPECT_EQ(window.ClientHeight(), 3000.0f);
  EXPECT_EQ(window.Place().left, 1500.0f);
  EXPECT_EQ(window.Place().top, 1500.0f);
  // The client area where the frame of its kind will put it.
  const FrameExtents frame = desktop_->FrameOf(WindowKind::kToolWindow);
  EXPECT_EQ(window.Top()->geometry().topLeft(), QPoint(100 + frame.left, 100 + frame.top));
  EXPECT_EQ(WidgetOf(window, "cmdOk")->geometry(), QRect(10, 10, 80, 30));
  // A control in a frame is placed relative to the frame.
  QWidget* in_frame = WidgetOf(window, "chkIn");
  EXPECT_EQ(in_frame->parentWidget(), WidgetOf(window, "fraBox"));
  EXPECT_EQ(in_frame->mapTo(window.Client(), QPoint(0, 0)), QPoint(110, 30));
  // The combo box's height follows its font, not the height asked for.
  const auto& combo = window.GetComboBox("txtWhere");
  EXPECT_NE(combo.Height(), 999.0f);
  EXPECT_EQ(combo.Height(), 15.0f * static_cast<float>(WidgetOf(window, "txtWhere")->height()));
  std::cout << "[measured] editable combo box, Arial 8.25 pt: "
            << WidgetOf(window, "txtWhere")->height() << " px high\n";
}

TEST_F(QtWindowTest, FontsBelowOnePointAreDrawnAtOne) {
  QtWindow& window = Make(WindowKind::kFixedDialog);
  auto& button = window.GetButton("cmdOk");
  button.SetFontSize(0.5f);
  EXPECT_EQ(button.GetFont().size, 0.5f);
  EXPECT_EQ(WidgetOf(window, "cmdOk")->font().pointSizeF(), 1.0);
}

// What openbox puts around each kind of window, and that Place and Move speak of the
// outer frame.
class FrameTest : public QtWindowTest, public ::testing::WithParamInterface<WindowKind> {};

TEST_P(FrameTest, PlaceIsTheOuterFrameAndMoveSetsIt) {
  QtWindow& window = Make(GetParam());
  ASSERT_TRUE(ShowFramed(window));
  const FrameExtents frame = window.Frame();
  const sim::metrics::Frame expected = sim::metrics::FrameOf(GetParam());
  std::cout << "[measured] frame of kind " << static_cast<int>(GetParam()) << ": " << frame.left
            << ", " << frame.top << ", " << frame.right << ", " << frame.bottom << "\n";
  const int inset = window.Top()->Inset();
  EXPECT_EQ(frame.left + inset, expected.left);
  EXPECT_EQ(frame.top + inset, expected.top);
  EXPECT_EQ(frame.right + inset, expected.right);
  EXPECT_EQ(frame.bottom + inset, expected.bottom);
  EXPECT_EQ(window.ClientWidth(), 4500.0f);
  EXPECT_EQ(window.Width(), 15.0f * static_cast<float>(window.Top()->frameGeometry().width()));
  EXPECT_EQ(window.Width() - window.ClientWidth(),
            15.0f * static_cast<float>(expected.left + expected.right));

  window.Move(3000, 2250, 6000, 4500);
  ASSERT_TRUE(
      RunEventsUntil([&] { return window.Top()->frameGeometry().topLeft() == QPoint(200, 150); }));
  const Rect place = window.Place();
  EXPECT_EQ(place.left, 3000.0f);
  EXPECT_EQ(place.top, 2250.0f);
  EXPECT_EQ(place.width, 6000.0f);
  EXPECT_EQ(place.height, 4500.0f);
  EXPECT_EQ(window.ClientWidth(),
            6000.0f - 15.0f * static_cast<float>(expected.left + expected.right));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FrameTest,
                         ::testing::Values(WindowKind::kToolWindow, WindowKind::kFixedDialog,
                                           WindowKind::kSizable, WindowKind::kBorderless,
                                           WindowKind::kFixedSingle));

TEST_F(QtWindowTest, TopmostShowWithFlags83TakesNoActivation) {
  QtWindow& first = Make(WindowKind::kFixedDialog);
  ASSERT_TRUE(ShowFramed(first));
  ASSERT_TRUE(RunEventsUntil([&] { return desktop_->GetActiveWindow() == first.Handle(); }));

  QtWindow& palette = Make(WindowKind::kToolWindow);
  ASSERT_TRUE(desktop_->SetWindowPos(palette.Handle(), platform::kHwndTopmost, 0, 0, 0, 0, 83));
  EXPECT_TRUE(palette.Visible());
  ASSERT_TRUE(RunEventsUntil([&] { return desktop_->X()->Viewable(palette.Handle()); }))
      << "qt visible " << palette.Top()->isVisible() << " winid " << palette.Top()->winId()
      << " handle " << palette.Handle();
  ASSERT_TRUE(RunEventsUntil(
      [&] { return desktop_->X()->HasState(palette.Handle(), "_NET_WM_STATE_ABOVE"); }));
  desktop_->WaitProcessingEvents(300);
  EXPECT_TRUE(palette.Visible());
  EXPECT_EQ(desktop_->GetActiveWindow(), first.Handle());
  EXPECT_EQ(desktop_->X()->ActiveWindow(), first.Handle());

  // And off again.
  ASSERT_TRUE(desktop_->SetWindowPos(palette.Handle(), platform::kHwndNoTopmost, 0, 0, 0, 0, 83));
  EXPECT_TRUE(RunEventsUntil(
      [&] { return !desktop_->X()->HasState(palette.Handle(), "_NET_WM_STATE_ABOVE"); }));
}

TEST_F(QtWindowTest, WindowCallsOnAWindowThatDoesNotExistFail) {
  constexpr platform::WindowHandle kNoSuchWindow = 0x7ffffff0;
  EXPECT_FALSE(desktop_->SetWindowPos(kNoSuchWindow, platform::kHwndTopmost, 0, 0, 0, 0, 83));
  EXPECT_FALSE(desktop_->ShowWindow(kNoSuchWindow, platform::kSwShowMaximized));
  EXPECT_FALSE(desktop_->SetForegroundWindow(kNoSuchWindow));
}

TEST_F(QtWindowTest, WindowFromPointFindsControlsWithWindowsOfTheirOwn) {
  QtWindow& window = Make(WindowKind::kFixedDialog);
  ASSERT_TRUE(ShowFramed(window));
  auto center_of = [&](const char* name) {
    QWidget* widget = WidgetOf(window, name);
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    return platform::Point{at.x(), at.y()};
  };
  EXPECT_EQ(desktop_->WindowFromPoint(center_of("cmdOk")), window.GetButton("cmdOk").Handle());
  EXPECT_EQ(desktop_->WindowFromPoint(center_of("txtWhere")),
            window.GetComboBox("txtWhere").Handle());
  // A label is drawn on its window.
  EXPECT_EQ(desktop_->WindowFromPoint(center_of("lblNote")), window.Handle());
  // A disabled control is passed over for what holds it.
  window.GetButton("cmdOk").SetEnabled(false);
  EXPECT_EQ(desktop_->WindowFromPoint(center_of("cmdOk")), window.Handle());
  // Far from every window of the program: the root has no client.
  const platform::WindowHandle elsewhere = desktop_->WindowFromPoint({5, 1000});
  EXPECT_NE(elsewhere, window.Handle());
  EXPECT_EQ(desktop_->ControlByHandle(elsewhere), nullptr);
}

TEST_F(QtWindowTest, ToolbarButtonsGrowToTheirImagesOnRefresh) {
  QtWindow& window = Make(WindowKind::kToolWindow);
  auto& bar = static_cast<QtToolbar&>(window.GetToolbar("Toolbar1"));
  EXPECT_EQ(bar.ButtonWidth(), 360.0f);  // 24 x 22 pixels before any change
  EXPECT_EQ(bar.ButtonHeight(), 330.0f);
  for (int i = 0; i < 3; ++i) {
    const int pixels = 16 * (i + 1);
    ASSERT_TRUE(bar.SetImageList("Images(" + std::to_string(i) + ")"));
    bar.SetButtonWidth(360);
    bar.SetButtonHeight(330);
    bar.Refresh();
    const int width = std::max(24, pixels + sim::metrics::kToolButtonExtraWidthPixels);
    const int height = std::max(22, pixels + sim::metrics::kToolButtonExtraHeightPixels);
    EXPECT_EQ(bar.ButtonWidth(), 15.0f * static_cast<float>(width)) << pixels;
    EXPECT_EQ(bar.ButtonHeight(), 15.0f * static_cast<float>(height)) << pixels;
    QToolButton* tool = bar.FindButton("Back")->Widget();
    EXPECT_EQ(tool->size(), QSize(width, height)) << pixels;
    EXPECT_GE(bar.Height(), bar.ButtonHeight());
    const QSize hint = tool->sizeHint();
    std::cout << "[measured] QToolButton size hint with a " << pixels
              << " px icon: " << hint.width() << " x " << hint.height() << "\n";
  }
  EXPECT_FALSE(bar.SetImageList("Images(9)"));
  auto button = bar.Button(1);
  ASSERT_TRUE(button);
  EXPECT_FALSE((*button)->SetImage("no such picture"));
  EXPECT_FALSE(bar.Button(4));
}

// A plain button shows pressed only when the program says so, and a click leaves that
// as it was; a check button follows the clicks.
TEST_F(QtWindowTest, PlainToolbarButtonsKeepTheValueTheProgramSetsCheckButtonsToggle) {
  QtWindow& window = Make(WindowKind::kToolWindow);
  auto& bar = static_cast<QtToolbar&>(window.GetToolbar("Toolbar1"));
  std::vector<std::string> clicked;
  bar.on_button_click = [&](platform::ToolbarButton& b) { clicked.push_back(b.Key()); };
  struct Case {
    const char* key;
    std::int16_t set;
    std::int16_t after_click;
  } cases[] = {{"Back", 1, 1}, {"Back", 0, 0}, {"Stop", 0, 1}, {"Stop", 1, 0}};
  for (const Case& c : cases) {
    QtToolbarButton* button = bar.FindButton(c.key);
    button->SetValue(c.set);
    EXPECT_EQ(button->Value(), c.set) << c.key << " set to " << c.set;
    button->Widget()->click();
    EXPECT_EQ(button->Value(), c.after_click) << c.key << " clicked after " << c.set;
  }
  EXPECT_EQ(clicked, (std::vector<std::string>{"Back", "Back", "Stop", "Stop"}));
}

// As the collapsed palette's popup: the right button pressed on a toolbar button opens
// the menu there, the user picks an item, and the pointer then leaves. The button the
// pointer rested on is not left drawn as the one under it.
TEST_F(QtWindowTest, AButtonThePointerLeftDuringAPopupIsNotLeftHighlighted) {
  QtWindow& window = Make(WindowKind::kToolWindow);
  window.Show();
  auto& bar = window.GetToolbar("Toolbar1");
  auto& menu = window.GetMenu("mnuPOP");
  bool chosen = false;
  menu.Item("mnuGrow").on_click = [&] { chosen = true; };
  bar.on_mouse_down = [&](int button, int, float, float) {
    if (button == platform::kRightButton) menu.Popup();
  };
  QWidget* first = static_cast<QtToolbarButton*>(*bar.Button(1))->Widget();
  ASSERT_TRUE(RunEventsUntil([&] { return first->isVisible(); }, 5000));
  const auto xdotool = [](const std::string& what) {
    return std::system(("xdotool " + what).c_str()) == 0;
  };
  const QPoint on_first = first->mapToGlobal(first->rect().center());
  ASSERT_TRUE(xdotool("mousemove " + std::to_string(on_first.x()) + " " +
                      std::to_string(on_first.y()) + " sleep 0.2 click 3"));
  QMenu* popup = static_cast<QtMenu&>(menu).Widget();
  ASSERT_TRUE(RunEventsUntil([&] { return popup->isVisible(); }, 5000));
  const QPoint item = popup->mapToGlobal(popup->actionGeometry(popup->actions().front()).center());
  ASSERT_TRUE(xdotool("mousemove " + std::to_string(item.x()) + " " + std::to_string(item.y()) +
                      " sleep 0.2 click 1"));
  ASSERT_TRUE(RunEventsUntil([&] { return chosen && !popup->isVisible(); }, 5000));
  ASSERT_TRUE(xdotool("mousemove 2 2"));
  RunEventsUntil([] { return false; }, 500);
  EXPECT_FALSE(first->underMouse());
}

TEST_F(QtWindowTest, ToolbarArrangementIsSavedAndRestoredInTheSettingsStore) {
  const std::string path =
      ::testing::TempDir() + "/toolbar-" + std::to_string(::getpid()) + "/settings.ini";
  IniSettings settings(path);
  desktop_->SetSettings(&settings);
  QtWindow& window = Make(WindowKind::kToolWindow);
  auto& bar = window.GetToolbar("Toolbar1");
  int changes = 0;
  bar.on_change = [&] { ++changes; };
  EXPECT_FALSE(bar.RestoreToolbar("1", "JORVToolBar", "Settings"));

  (*bar.Button(2))->SetVisible(false);
  ASSERT_TRUE(bar.SaveToolbar("1", "JORVToolBar", "Settings"));
  (*bar.Button(2))->SetVisible(true);
  ASSERT_TRUE(bar.RestoreToolbar("1", "jorvtoolbar", "SETTINGS"));
  EXPECT_TRUE((*bar.Button(1))->Visible());
  EXPECT_FALSE((*bar.Button(2))->Visible());
  EXPECT_TRUE((*bar.Button(3))->Visible());
  EXPECT_EQ(changes, 1) << "the restore changed which buttons show";
  ASSERT_TRUE(bar.RestoreToolbar("1", "JORVToolBar", "Settings"));
  EXPECT_EQ(changes, 1) << "nothing changed";
  // A new store on the same file sees it.
  EXPECT_TRUE(IniSettings(path).Read("JORVToolBar", "Settings", "1").has_value());
  desktop_->SetSettings(nullptr);
}

TEST_F(QtWindowTest, ComboClickComesOnlyFromAPickInTheList) {
  QtWindow& window = Make(WindowKind::kToolWindow);
  auto& combo = window.GetComboBox("txtWhere");
  int clicks = 0;
  std::string text_at_click;
  combo.on_click = [&] {
    ++clicks;
    text_at_click = combo.Text();
  };
  combo.SetText(" typed");
  combo.AddItem("first", 0);
  combo.AddItem("second", 5);
  combo.AddItem("zeroth", 0);
  EXPECT_EQ(combo.Text(), " typed");
  EXPECT_EQ(combo.ListCount(), 3);
  EXPECT_EQ(combo.ListItem(0), "zeroth");
  EXPECT_EQ(combo.ListItem(2), "second");
  EXPECT_FALSE(combo.RemoveItem(3));
  EXPECT_EQ(clicks, 0);

  auto* qcombo = static_cast<QComboBox*>(WidgetOf(window, "txtWhere"));
  emit qcombo->activated(2);  // what a pick from the drop-down list raises
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(text_at_click, "second");
}

TEST_F(QtWindowTest, CheckAndOptionButtonsRaiseTheirEventsOnChangesOnly) {
  QtWindow& window = Make(WindowKind::kFixedDialog);
  auto& check = window.GetCheckBox("chkIn");
  std::vector<int> changes;
  check.on_change = [&](std::int16_t value) { changes.push_back(value); };
  check.SetValue(-1);
  check.SetValue(1);
  check.SetValue(0);
  check.SetValue(0);
  EXPECT_EQ(changes, (std::vector<int>{-1, 0}));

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
  a.SetSelected(false);
  EXPECT_FALSE(a.Selected());
}

TEST_F(QtWindowTest, TimersTickWhileEnabledAndNeverAtIntervalZero) {
  QtWindow& window = Make(WindowKind::kToolWindow);
  auto& timer = window.AddTimer("Timer1", 10);
  int ticks = 0;
  timer.on_tick = [&] { ++ticks; };
  desktop_->WaitProcessingEvents(50);
  EXPECT_EQ(ticks, 0);  // starts disabled
  timer.SetEnabled(true);
  EXPECT_TRUE(RunEventsUntil([&] { return ticks >= 2; }));
  timer.SetInterval(0);
  const int before = ticks;
  desktop_->WaitProcessingEvents(100);
  EXPECT_EQ(ticks, before);
  EXPECT_THROW(window.AddTimer("Timer1", 5), std::logic_error);
}

// A handler that lets events run (a wait, the poll's recovery) still sees its own timer
// tick meanwhile, as it does every other.
TEST_F(QtWindowTest, ATimerTicksAgainWhileItsOwnTickLetsEventsRun) {
  QtWindow& window = Make(WindowKind::kToolWindow);
  auto& timer = window.AddTimer("Timer1", 10);
  int ticks = 0;
  int nested = 0;
  int depth = 0;
  timer.on_tick = [&] {
    ++ticks;
    if (depth > 0) ++nested;
    if (ticks != 1) return;
    ++depth;
    desktop_->WaitProcessingEvents(200);
    --depth;
  };
  timer.SetEnabled(true);
  EXPECT_TRUE(RunEventsUntil([&] { return ticks >= 1 && depth == 0; }));
  EXPECT_GE(nested, 5) << "ticks while the first one waited 200 ms at 10 ms";
  const int after = ticks;
  EXPECT_TRUE(RunEventsUntil([&] { return ticks >= after + 3; })) << "ticking on after the wait";
}

TEST_F(QtWindowTest, ATimerMayDestroyItsWindowFromItsOwnTick) {
  Make(WindowKind::kToolWindow);
  auto& timer = windows_.back()->AddTimer("Timer1", 5);
  bool gone = false;
  timer.on_tick = [&] {
    windows_.clear();
    gone = true;
  };
  timer.SetEnabled(true);
  EXPECT_TRUE(RunEventsUntil([&] { return gone; }));
  desktop_->WaitProcessingEvents(50);
}

}  // namespace
}  // namespace jorv::qt
