// The window calls on a window that is not one of the program's (the browser's, in use),
// and typed keys, on the private X desktop.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/x11_calls.h"
#include "qt_environment.h"

namespace jorv::qt {
namespace {

using testing::RunEventsUntil;

// Another program's top-level window, as far as the desktop can tell: not made by it.
class ForeignWindow : public QWidget {
 public:
  ForeignWindow() {
    setWindowTitle(QStringLiteral("foreign"));
    resize(300, 200);
  }
  // Key presses in the order they arrive. A press of a modifier such as Alt is an entry of its
  // own, so tests look for the entry they want instead of comparing the whole list.
  std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    keys.emplace_back(event->key(), event->modifiers());
  }
};

// Each test has a desktop of its own and at most one foreign window, which is made only when the
// test asks for it.
class WindowCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JORV_REQUIRE_DISPLAY();
    desktop_ = std::make_unique<QtDesktop>();
    ASSERT_NE(desktop_->X(), nullptr);
  }
  // The foreign window goes first, while the desktop still stands, and the deletions are flushed
  // once both are gone. When SetUp stopped early both pointers are null and resetting them does
  // nothing.
  void TearDown() override {
    foreign_.reset();
    desktop_.reset();
    QtPlatform::FlushDeletions();
  }
  // Asking for winId() makes the native window without showing it, so the handle can be used while
  // the window is still unmapped. A second call destroys the window made before, and its handle
  // with it.
  platform::WindowHandle MakeForeign() {
    foreign_ = std::make_unique<ForeignWindow>();
    return static_cast<platform::WindowHandle>(foreign_->winId());
  }

  std::unique_ptr<QtDesktop> desktop_;
  std::unique_ptr<ForeignWindow> foreign_;
};

TEST_F(WindowCallsTest, TopmostWindowsStayAboveTheSteeredWindowEvenInFullScreen) {
  platform::WindowForm form;
  form.name = "frmMain";
  form.kind = platform::WindowKind::kToolWindow;
  form.place = {1500, 1500, 3000, 1500};
  auto palette = desktop_->CreateWindow(form);
  // The palette is shown before the browser's window exists, so its place above that window has to
  // be set up later, when the browser is shown.
  ASSERT_TRUE(desktop_->ShowKeptAbove(palette->Handle(), true));
  XCalls& x = *desktop_->X();
  ASSERT_TRUE(RunEventsUntil([&] { return x.Viewable(palette->Handle()); }));

  const platform::WindowHandle browser = MakeForeign();
  ASSERT_TRUE(desktop_->ShowMaximized(browser));
  ASSERT_TRUE(RunEventsUntil([&] { return x.ActiveWindow() == browser; }));
  x.SetState(browser, true, "_NET_WM_STATE_FULLSCREEN");
  ASSERT_TRUE(RunEventsUntil([&] { return x.HasState(browser, "_NET_WM_STATE_FULLSCREEN"); }));
  // The transient hint ties the palette to the browser's window, and window managers keep a
  // transient above the window it names.
  EXPECT_EQ(x.TransientFor(palette->Handle()), browser);
  // The stacking order runs from bottom to top, so the later position is the higher window: with
  // the browser at 0 and the palette at 1, p > b holds. Both must be found first, since a missing
  // window gives end(), which would compare as the highest.
  auto above = [&] {
    const auto order = x.Stacking();
    const auto p = std::find(order.begin(), order.end(), palette->Handle());
    const auto b = std::find(order.begin(), order.end(), browser);
    return p != order.end() && b != order.end() && p > b;
  };
  EXPECT_TRUE(RunEventsUntil(above));
  // The order could be right for a moment and then change as the manager finishes with the
  // full-screen window, so it is read again after a pause.
  desktop_->WaitProcessingEvents(200);
  EXPECT_TRUE(above());
  EXPECT_TRUE(x.Viewable(palette->Handle()));
}

TEST_F(WindowCallsTest, SendKeysTypesAltAIntoTheForegroundWindow) {
  const platform::WindowHandle window = MakeForeign();
  ASSERT_TRUE(desktop_->ShowMaximized(window));
  // Typed keys go to the window that has the focus, so sending them before this one is active
  // would lose them to another.
  ASSERT_TRUE(RunEventsUntil([&] { return foreign_->isActiveWindow(); }));
  ASSERT_TRUE(desktop_->SendKeys("%a"));
  // Waits for an A with whatever modifiers, so that an A without Alt fails at the check below and
  // not as a timeout here.
  ASSERT_TRUE(RunEventsUntil([&] {
    for (const auto& [key, modifiers] : foreign_->keys)
      if (key == Qt::Key_A) return true;
    return false;
  }));
  bool alt_a = false;
  for (const auto& [key, modifiers] : foreign_->keys)
    alt_a = alt_a || (key == Qt::Key_A && modifiers == Qt::AltModifier);
  EXPECT_TRUE(alt_a);
  // A key name that is not known and a brace that is not closed are both refused with false.
  EXPECT_FALSE(desktop_->SendKeys("{NOSUCHKEY}"));
  EXPECT_FALSE(desktop_->SendKeys("{ENTER"));
}

}  // namespace
}  // namespace jorv::qt
