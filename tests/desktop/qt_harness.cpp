// The Qt desktop under test: QtDesktop and QtTray on the private X desktop (Xvfb,
// openbox, trayer), seen from a connection of the test's own, which also plays the
// other program and the user's mouse.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "desktop/desktop_harness.h"
#include "platform/qt/ini_settings.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_images.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_tray.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/window_manager.h"
#include "platform/qt/x11_calls.h"
#include "qt/qt_environment.h"
#include "shared/status_notifier.h"
#include "shared/x_view.h"

namespace jorv::testing {
namespace {

constexpr int kDeadlineMs = 5000;
// Long enough for openbox to have acted on anything asked of it.
constexpr int kSettleMs = 300;
// How long a window must stay where it is before it is clicked.
constexpr int kHeldMs = 150;

class QtHarness final : public DesktopHarness {
 public:
  explicit QtHarness(std::unique_ptr<XView> x)
      : x_(std::move(x)), tray_(desktop_, qt::ProgramIcon()) {}
  ~QtHarness() override {
    desktop_.SetSettings(nullptr);
    qt::QtPlatform::FlushDeletions();
  }

  platform::Desktop& desktop() override { return desktop_; }
  platform::Tray& tray() override { return tray_; }
  bool RunUntil(const std::function<bool()>& done) override {
    return RunEventsUntil(done, kDeadlineMs);
  }
  void Settle() override { desktop_.WaitProcessingEvents(kSettleMs); }

  platform::WindowHandle AddForeignWindow(platform::Rect pixels, bool full_screen) override {
    const auto window =
        x_->CreateWindow({static_cast<int>(pixels.left), static_cast<int>(pixels.top),
                          static_cast<int>(pixels.width), static_cast<int>(pixels.height)},
                         full_screen);
    RunUntil([&] { return x_->Viewable(window) && x_->ActiveWindow() == window; });
    return window;
  }

  bool Shown(platform::WindowHandle window) override { return x_->Viewable(window); }
  bool Topmost(platform::WindowHandle window) override {
    return x_->HasState(window, "_NET_WM_STATE_ABOVE");
  }
  bool Maximised(platform::WindowHandle window) override {
    // A window manager with no maximised state (i3): the frame fills the work area.
    if (!x_->Supports("_NET_WM_STATE_MAXIMIZED_VERT")) {
      const auto on_screen = x_->Settled(window);
      return on_screen && on_screen->maximized;
    }
    return x_->HasState(window, "_NET_WM_STATE_MAXIMIZED_VERT") &&
           x_->HasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ");
  }
  bool FullScreen(platform::WindowHandle window) override {
    const PixelRect at = x_->Geometry(window);
    const PixelRect screen = x_->Screen();
    return x_->HasState(window, "_NET_WM_STATE_FULLSCREEN") && at.x == 0 && at.y == 0 &&
           at.width == screen.width && at.height == screen.height;
  }
  platform::WindowHandle ActiveWindow() override { return x_->ActiveWindow(); }
  bool Above(platform::WindowHandle a, platform::WindowHandle b) override {
    const auto order = x_->Stacking();
    const auto ia = std::find(order.begin(), order.end(), a);
    const auto ib = std::find(order.begin(), order.end(), b);
    return ia != order.end() && ib != order.end() && ia > ib;
  }
  std::optional<FrameBoxes> Boxes(platform::WindowHandle window) override {
    const auto actions = x_->AllowedActions(window);
    auto has = [&](const char* name) {
      return std::find(actions.begin(), actions.end(), name) != actions.end();
    };
    qt::XCalls* x = desktop_.X();
    return FrameBoxes{
        has("_NET_WM_ACTION_MINIMIZE"),
        has("_NET_WM_ACTION_MAXIMIZE_HORZ") || has("_NET_WM_ACTION_MAXIMIZE_VERT"),
        has("_NET_WM_ACTION_CLOSE"), has("_NET_WM_ACTION_RESIZE"),
        x && qt::OffersMaximiseWithResize(qt::WindowManagerNamed(x->WindowManagerName()))};
  }

  std::vector<MonitorPixels> Monitors() override {
    std::vector<MonitorPixels> seen;
    for (const PixelRect& m : x_->Monitors())
      seen.push_back({m.x, m.y, m.width, m.height});
    return seen;
  }

  platform::Point CentreOf(platform::WindowHandle handle) override {
    QWidget* widget = nullptr;
    if (qt::QtWindow* window = desktop_.WindowByHandle(handle)) widget = window->Client();
    if (qt::QtControlBase* control = desktop_.ControlByHandle(handle)) widget = control->Widget();
    if (!widget) {
      const PixelRect at = x_->Geometry(handle);
      return {at.x + at.width / 2, at.y + at.height / 2};
    }
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    return {centre.x(), centre.y()};
  }

  void Click(platform::Control& control, int button) override {
    UntilInPlace(control.Handle());
    platform::Point at = CentreOf(control.Handle());
    // A check box or an option button takes a click on its box or its caption, at its left.
    if (qt::QtControlBase* base = desktop_.ControlByHandle(control.Handle());
        base &&
        (qobject_cast<QCheckBox*>(base->Widget()) || qobject_cast<QRadioButton*>(base->Widget()))) {
      const QWidget* widget = base->Widget();
      const QPoint box = widget->mapToGlobal(QPoint(widget->height() / 2, widget->height() / 2));
      at = {box.x(), box.y()};
    }
    const unsigned x_button = button == platform::kRightButton    ? 3u
                              : button == platform::kMiddleButton ? 2u
                                                                  : 1u;
    ApartFromTheLastClick();
    x_->Click(at.x, at.y, x_button, 1);
  }
  void DoubleClick(platform::Control& control) override {
    UntilInPlace(control.Handle());
    const platform::Point at = CentreOf(control.Handle());
    ApartFromTheLastClick();
    x_->Click(at.x, at.y, 1, 2);
  }
  // The list opened, then its entry clicked.
  void PickFromList(platform::ComboBox& combo, int index) override {
    qt::QtControlBase* control = desktop_.ControlByHandle(combo.Handle());
    auto* box = control ? qobject_cast<QComboBox*>(control->Widget()) : nullptr;
    if (!box || index < 0 || index >= box->count()) return;
    UntilInPlace(combo.Handle());
    box->showPopup();
    QAbstractItemView* list = box->view();
    if (!RunUntil([&] { return list->isVisible(); })) return;
    desktop_.WaitProcessingEvents(kHeldMs);
    const QRect entry = list->visualRect(box->model()->index(index, 0));
    const QPoint at = list->viewport()->mapToGlobal(entry.center());
    ApartFromTheLastClick();
    x_->Click(at.x(), at.y(), 1, 1);
    RunUntil([&] { return !list->isVisible(); });
  }
  void ClickButton(platform::Toolbar& toolbar, int index) override {
    qt::QtControlBase* bar = desktop_.ControlByHandle(toolbar.Handle());
    if (!bar) return;
    const auto buttons = bar->Widget()->findChildren<QToolButton*>();
    if (index < 1 || buttons.size() < index) return;
    UntilInPlace(toolbar.Handle());
    const QPoint centre = buttons[index - 1]->mapToGlobal(buttons[index - 1]->rect().center());
    ApartFromTheLastClick();
    x_->Click(centre.x(), centre.y(), 1, 1);
  }
  void PressEnter(platform::Window&) override { x_->PressKey("Return"); }
  FramePixels FrameAround(platform::WindowHandle window) override {
    const auto extents = x_->FrameExtents(window);
    return {extents[0], extents[2], extents[1], extents[3]};
  }
  std::optional<int> CaptionBar(platform::WindowHandle window) override {
    return x_->CaptionBar(window);
  }

  std::string DragByCaption(platform::WindowHandle window, int dx, int dy) override {
    if (std::getenv("WAYLAND_DISPLAY"))
      return "the test's mouse (XTest) stays inside XWayland; the Wayland compositor, which "
             "moves the frames, never sees it";
    const PixelRect client = x_->Geometry(window);
    const int caption = x_->CaptionBar(window);
    // Left of the middle of the bar: the title, clear of the boxes at either end.
    x_->Drag(client.x + client.width / 3, client.y - caption / 2, dx, dy);
    desktop_.WaitProcessingEvents(100);
    return {};
  }

  // The frame's close box where the window manager draws one, else what it sends for
  // Alt+F4 and its window menu's close.
  void CloseByUser(platform::WindowHandle window) override {
    const auto boxes = Boxes(window);
    if (boxes && boxes->close)
      x_->RequestClose(window);
    else
      x_->SendDelete(window);
  }
  // The minimise box, or the window menu's minimise: both are there only where the window
  // manager offers the action (some iconify any window that asks for it itself, which is
  // not the user's doing).
  void MinimiseByUser(platform::WindowHandle window) override {
    const auto boxes = Boxes(window);
    if (boxes && boxes->minimise) x_->RequestIconify(window);
  }

  bool InTaskBar(platform::WindowHandle window) override {
    const auto listed = x_->Stacking();
    if (std::find(listed.begin(), listed.end(), window) == listed.end()) return false;
    if (x_->HasState(window, "_NET_WM_STATE_SKIP_TASKBAR")) return false;
    const std::string type = x_->WindowType(window);
    return type.empty() || type == "_NET_WM_WINDOW_TYPE_NORMAL";
  }
  void PickInTaskBar(platform::WindowHandle window) override {
    desktop_.X()->Activate(static_cast<std::uint32_t>(window));
  }
  void PressKeys(const std::string& keys) override {
    ShellOutput("xdotool key --clearmodifiers " + XdotoolKeys(keys));
  }
  void HoldKeyElsewhere(const std::string& keys) override {
    // The test's own connection is another program to the desktop under test.
    EXPECT_TRUE(x_->GrabKey(keys)) << "the test could not hold " << keys;
  }

  bool HasTray() override { return QSystemTrayIcon::isSystemTrayAvailable(); }

  // On an XEmbed tray, the mouse on the icon's window there; where a StatusNotifierItem
  // host shows the icon instead, the host's calls on the item over D-Bus.
  std::string ClickTrayIcon(platform::TrayClick click) override {
    if (tray_.IconCount() == 0) return "no icon in the tray";
    if (const auto icon = EmbeddedIcon()) {
      const PixelRect at = x_->Geometry(*icon);
      const int x = at.x + at.width / 2, y = at.y + at.height / 2;
      if (click == platform::TrayClick::kDoubleClick) {
        ApartFromTheLastClick();
        x_->Click(x, y, 1, 2);
      } else {
        ApartFromTheLastClick();
        x_->Click(x, y, click == platform::TrayClick::kMenu ? 3u : 1u, 1);
      }
      return {};
    }
    std::optional<StatusNotifierItem> item;
    RunUntil([&] { return (item = OwnStatusNotifierItem()).has_value(); });
    if (!item) return "the icon is neither embedded in an XEmbed tray nor on the bus";
    if (click == platform::TrayClick::kDoubleClick)
      return "a StatusNotifierItem host makes no double click";
    const char* method = click == platform::TrayClick::kMenu ? "ContextMenu" : "Activate";
    // The item answers from this thread: the call waits in another while it runs.
    std::atomic<bool> answered = false;
    int status = -1;
    std::thread call([&] {
      status = std::system(("gdbus call --session --dest " + item->service + " --object-path " +
                            item->path + " --method org.kde.StatusNotifierItem." + method +
                            " 10 10 >/dev/null")
                               .c_str());
      answered = true;
    });
    RunUntil([&] { return answered.load(); });
    call.join();
    if (status != 0) return std::string("the item did not take ") + method;
    return {};
  }

  void FreshToolbarStore() override {
    static int stores = 0;
    const std::string folder = ::testing::TempDir() + "/desktop-toolbar-" +
                               std::to_string(::getpid()) + "-" + std::to_string(++stores);
    store_ = std::make_unique<qt::IniSettings>(folder + "/settings.ini");
    desktop_.SetSettings(store_.get());
  }

 private:
  // The user clicks a window once the window manager has put it on the screen where the
  // toolkit has it (the point clicked is worked out from the toolkit's place); a window
  // shown a moment ago may not be there yet.
  // Until X has the window where Qt has it, framed, and it has stayed there a while: once
  // the window manager has drawn its frame, the program may still put the window back at
  // its place inside it (kwin's caption is twice the height counted before it is drawn),
  // and a click aimed just before that move lands a caption bar away from its button.
  void UntilInPlace(platform::WindowHandle control) {
    qt::QtControlBase* base = desktop_.ControlByHandle(control);
    if (!base) return;
    const QWidget* top = base->Widget()->window();
    const auto window = static_cast<std::uint32_t>(top->winId());
    const bool framed = !top->windowFlags().testFlag(Qt::FramelessWindowHint);
    PixelRect last;
    QElapsedTimer held;
    held.start();
    RunUntil([&] {
      const PixelRect at = x_->Geometry(window);
      const QRect qt = top->geometry();
      const auto extents = x_->FrameExtents(window);
      const bool in_place = x_->Viewable(window) &&
                            at == PixelRect{qt.x(), qt.y(), qt.width(), qt.height()} &&
                            (!framed || extents[0] + extents[1] + extents[2] + extents[3] > 0);
      if (!in_place || at != last) {
        last = at;
        held.restart();
        return false;
      }
      return held.elapsed() >= kHeldMs;
    });
  }

  // Clicks meant one by one are not taken for the two halves of a double click.
  void ApartFromTheLastClick() {
    if (last_click_.isValid()) {
      const qint64 wait = QApplication::doubleClickInterval() + 50 - last_click_.elapsed();
      if (wait > 0) desktop_.WaitProcessingEvents(static_cast<int>(wait));
    }
    last_click_.start();
  }

  // "^%j" as xdotool names it: ctrl+alt+j.
  static std::string XdotoolKeys(const std::string& keys) {
    std::string named;
    for (const char c : keys) {
      if (c == '^')
        named += "ctrl+";
      else if (c == '%')
        named += "alt+";
      else if (c == '+')
        named += "shift+";
      else
        named += c;
    }
    return named;
  }

  // The window of the program's tray icon where an XEmbed tray has embedded it and shows it.
  std::optional<std::uint32_t> EmbeddedIcon() {
    QWidget* icon = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == QLatin1String("QSystemTrayIconSys") && widget->isVisible())
        icon = widget;
    if (!icon) return std::nullopt;
    const auto window = static_cast<std::uint32_t>(icon->winId());
    // Embedded: mapped inside the tray's panel, away from the corner it was made at.
    RunUntil([&] {
      const PixelRect at = x_->Geometry(window);
      return x_->Viewable(window) && at.x + at.y > 0;
    });
    return window;
  }
  // The program's StatusNotifierItem as the tray's watcher lists it, "service/path" (empty
  // for none): the item of this process, its registration being given time to arrive.
  QElapsedTimer last_click_;
  std::unique_ptr<XView> x_;
  qt::QtDesktop desktop_;
  qt::QtTray tray_;
  std::unique_ptr<qt::IniSettings> store_;
};

}  // namespace

DesktopEntry QtDesktopEntry() {
  return {"QtDesktop", []() -> std::unique_ptr<DesktopHarness> {
            if (!QtApp()) return nullptr;
            auto x = XView::Open();
            if (!x) return nullptr;
            return std::make_unique<QtHarness>(std::move(x));
          }};
}

}  // namespace jorv::testing
