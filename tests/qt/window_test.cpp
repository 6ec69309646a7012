// Windows and controls built from forms on the real X desktop (Xvfb + openbox).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QWindow>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "desktop/test_form.h"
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

using platform::ControlKind;
using platform::Rect;
using platform::WindowKind;
using testing::RunEventsUntil;

using testing::TestForm;

class QtWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JORV_REQUIRE_DISPLAY();
    desktop_ = std::make_unique<QtDesktop>();
    ASSERT_NE(desktop_->X(), nullptr);
    // A twip is 1/1440 inch, so 96 dpi gives 1440 / 96 = 15 twips a pixel. The pixel figures
    // expected throughout these tests rest on that factor.
    ASSERT_EQ(desktop_->TwipsPerPixelX(), 15.0f) << "the tests assume 96 dpi";
  }
  // Windows go before the desktop that made them, and the flush comes last so that widgets whose
  // deletion was put off do not live on into the next test.
  void TearDown() override {
    windows_.clear();
    desktop_.reset();
    QtPlatform::FlushDeletions();
  }

  QtWindow& Make(WindowKind kind) { return Make(TestForm(kind)); }
  QtWindow& Make(const platform::WindowForm& form) {
    windows_.push_back(desktop_->CreateWindow(form));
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
  platform::WindowForm form = TestForm(WindowKind::kToolWindow);
  form.controls.push_back(
      platform::MakeControl("fraBox", ControlKind::kFrame, {3000, 1200, 1350, 900}, "Box"));
  form.controls.push_back(
      platform::MakeControl("chkBoxed", ControlKind::kCheckBox, {150, 300, 900, 300}, "In"));
  form.controls.back().container = "fraBox";
  QtWindow& window = Make(form);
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
  QWidget* in_frame = WidgetOf(window, "chkBoxed");
  EXPECT_EQ(in_frame->parentWidget(), WidgetOf(window, "fraBox"));
  EXPECT_EQ(in_frame->mapTo(window.Client(), QPoint(0, 0)), QPoint(210, 100));
  // The combo box's height follows its font, not the height asked for.
  const auto& combo = window.GetComboBox("txtWhere");
  EXPECT_NE(combo.Height(), 330.0f);
  EXPECT_EQ(combo.Height(), 15.0f * static_cast<float>(WidgetOf(window, "txtWhere")->height()));
  std::cout << "[measured] editable combo box, Arial 8.25 pt: "
            << WidgetOf(window, "txtWhere")->height() << " px high\n";
}

TEST_F(QtWindowTest, FontsBelowOnePointAreDrawnAtOne) {
  QtWindow& window = Make(WindowKind::kFixedDialog);
  auto& button = window.GetButton("cmdOk");
  // The size asked for is what GetFont() gives back; only the font the widget draws with is raised
  // to one point.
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
  // The simulated desktop's figures are held against the real window manager's, so the two cannot
  // drift apart unnoticed.
  const sim::metrics::Frame expected = sim::metrics::FrameOf(GetParam());
  std::cout << "[measured] frame of kind " << static_cast<int>(GetParam()) << ": " << frame.left
            << ", " << frame.top << ", " << frame.right << ", " << frame.bottom << "\n";
  // The simulated frame counts the window manager's border and the top widget's own inset
  // together, so the inset is added to each measured side.
  const int inset = window.Top()->Inset();
  EXPECT_EQ(frame.left + inset, expected.left);
  EXPECT_EQ(frame.top + inset, expected.top);
  EXPECT_EQ(frame.right + inset, expected.right);
  EXPECT_EQ(frame.bottom + inset, expected.bottom);
  EXPECT_EQ(window.ClientWidth(), 4500.0f);
  EXPECT_EQ(window.Width(), 15.0f * static_cast<float>(window.Top()->frameGeometry().width()));
  EXPECT_EQ(window.Width() - window.ClientWidth(),
            15.0f * static_cast<float>(expected.left + expected.right));

  // In pixels the corner goes to 3000 / 15 = 200 and 2250 / 15 = 150, which is what the wait looks
  // for.
  window.Move(3000, 2250, 6000, 4500);
  ASSERT_TRUE(
      RunEventsUntil([&] { return window.Top()->frameGeometry().topLeft() == QPoint(200, 150); }));
  const Rect place = window.Place();
  EXPECT_EQ(place.left, 3000.0f);
  EXPECT_EQ(place.top, 2250.0f);
  EXPECT_EQ(place.width, 6000.0f);
  EXPECT_EQ(place.height, 4500.0f);
  // Move sets the outer size, so the client area gets what the frame leaves: with one pixel on
  // each side it would be 6000 - 30 = 5970 twips.
  EXPECT_EQ(window.ClientWidth(),
            6000.0f - 15.0f * static_cast<float>(expected.left + expected.right));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FrameTest,
                         ::testing::Values(WindowKind::kToolWindow, WindowKind::kFixedDialog,
                                           WindowKind::kSizable, WindowKind::kBorderless,
                                           WindowKind::kFixedSingle));

// The toolbar's buttons are drawn at the size it reports, whatever their pictures.
// (How a refresh sizes them is a desktop conformance case.)
TEST_F(QtWindowTest, ToolbarButtonWidgetsTakeTheSizeTheToolbarReports) {
  QtWindow& window = Make(WindowKind::kToolWindow);
  auto& bar = static_cast<QtToolbar&>(window.GetToolbar("Toolbar1"));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(bar.SetImageList(i == 0 ? "Images" : "Images" + std::to_string(16 * (i + 1))));
    bar.SetButtonWidth(360);
    bar.SetButtonHeight(330);
    bar.Refresh();
    QToolButton* tool = bar.FindButton("Back")->Widget();
    EXPECT_EQ(tool->size(), QSize(static_cast<int>(bar.ButtonWidth() / 15.0f),
                                  static_cast<int>(bar.ButtonHeight() / 15.0f)))
        << i;
    const QSize hint = tool->sizeHint();
    std::cout << "[measured] QToolButton size hint with a " << 16 * (i + 1)
              << " px icon: " << hint.width() << " x " << hint.height() << "\n";
  }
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
  // The menu opens from inside the handling of the press, while the pointer is still on the
  // button.
  bar.on_mouse_down = [&](int button, int, float, float) {
    if (button == platform::kRightButton) menu.Popup();
  };
  QWidget* first = static_cast<QtToolbarButton*>(*bar.Button(1))->Widget();
  ASSERT_TRUE(RunEventsUntil([&] { return first->isVisible(); }, 5000));
  // Moves the real X pointer, so that Qt gets its enter and leave events from the X server as it
  // would from a user. The call blocks until xdotool ends, and the events are handled only when
  // the test next runs its event loop. True only when the command exits with 0.
  const auto xdotool = [](const std::string& what) {
    return std::system(("xdotool " + what).c_str()) == 0;
  };
  const QPoint on_first = first->mapToGlobal(first->rect().center());
  // The short sleep separates the move from the click; button 3 is the right one.
  ASSERT_TRUE(xdotool("mousemove " + std::to_string(on_first.x()) + " " +
                      std::to_string(on_first.y()) + " sleep 0.2 click 3"));
  QMenu* popup = static_cast<QtMenu&>(menu).Widget();
  ASSERT_TRUE(RunEventsUntil([&] { return popup->isVisible(); }, 5000));
  // The action's rectangle is in the popup's own coordinates, while xdotool needs a point on the
  // screen.
  const QPoint item = popup->mapToGlobal(popup->actionGeometry(popup->actions().front()).center());
  ASSERT_TRUE(xdotool("mousemove " + std::to_string(item.x()) + " " + std::to_string(item.y()) +
                      " sleep 0.2 click 1"));
  ASSERT_TRUE(RunEventsUntil([&] { return chosen && !popup->isVisible(); }, 5000));
  ASSERT_TRUE(xdotool("mousemove 2 2"));
  // The condition never holds, so this simply handles events for the full time and lets a late
  // leave event arrive before the check.
  RunEventsUntil([] { return false; }, 500);
  EXPECT_FALSE(first->underMouse());
}

// The arrangement lives in the settings file, its keys matched without regard to case.
// (Saving and restoring it is a desktop conformance case.)
TEST_F(QtWindowTest, ToolbarArrangementIsKeptInTheSettingsFile) {
  // The process number in the path keeps test runs going on at the same time out of each other's
  // file.
  const std::string path =
      ::testing::TempDir() + "/toolbar-" + std::to_string(::getpid()) + "/settings.ini";
  IniSettings settings(path);
  desktop_->SetSettings(&settings);
  QtWindow& window = Make(WindowKind::kToolWindow);
  auto& bar = window.GetToolbar("Toolbar1");
  (*bar.Button(2))->SetVisible(false);
  // Saved while the button is hidden. It is then shown again, so that only the restore can account
  // for its being hidden at the end.
  ASSERT_TRUE(bar.SaveToolbar("1", "JORVToolBar", "Settings"));
  (*bar.Button(2))->SetVisible(true);
  ASSERT_TRUE(bar.RestoreToolbar("1", "jorvtoolbar", "SETTINGS"));
  EXPECT_FALSE((*bar.Button(2))->Visible());
  // A new store on the same file sees it.
  EXPECT_TRUE(IniSettings(path).Read("JORVToolBar", "Settings", "1").has_value());
  // The settings are a local of this test and the desktop outlives them, so the desktop must let
  // go of the pointer before they are destroyed.
  desktop_->SetSettings(nullptr);
}

// The history as the palette keeps it: each address shown, then put on top of the list.
// The keys work from the entry the edit field shows: Down steps to the one below it, the
// list opens on it, and Enter there picks it; text of the user's own is on no entry.
TEST_F(QtWindowTest, ComboKeysWorkFromTheEntryTheEditFieldShows) {
  QtWindow& window = Make(WindowKind::kToolWindow);
  auto& combo = window.GetComboBox("txtWhere");
  std::vector<std::string> picked;
  combo.on_click = [&] { picked.push_back(combo.Text()); };
  for (const char* address : {" home", " one", " two", " three", " four"}) {
    combo.SetText(address);
    combo.AddItem(address, 0);
  }
  ASSERT_TRUE(ShowFramed(window));
  auto* qcombo = static_cast<QComboBox*>(WidgetOf(window, "txtWhere"));
  QAbstractItemView* list = qcombo->view();
  qcombo->setFocus();
  const auto press = [](QWidget* to, int key, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(to, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(to, &up);
  };
  const auto open = [&] {
    press(qcombo, Qt::Key_Down, Qt::AltModifier);
    return RunEventsUntil([&] { return list->isVisible(); });
  };

  press(qcombo, Qt::Key_Down);
  EXPECT_EQ(picked, std::vector<std::string>{" three"});

  combo.SetText(" four");
  ASSERT_TRUE(open());
  EXPECT_EQ(list->currentIndex().row(), 0);
  press(list, Qt::Key_Return);
  EXPECT_EQ(picked, (std::vector<std::string>{" three", " four"}));
  ASSERT_TRUE(RunEventsUntil([&] { return !list->isVisible(); }));

  combo.SetText(" typed");
  ASSERT_TRUE(open());
  EXPECT_FALSE(list->currentIndex().isValid()) << "on " << list->currentIndex().row();
  EXPECT_EQ(combo.Text(), " typed");
  press(list, Qt::Key_Escape);
  EXPECT_EQ(combo.Text(), " typed");
}

}  // namespace
}  // namespace jorv::qt
