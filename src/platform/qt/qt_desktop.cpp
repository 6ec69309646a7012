#include "platform/qt/qt_desktop.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/qt/global_key.h"
#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/window_manager.h"
#include "platform/qt/x11_calls.h"
#include "platform/try.h"

namespace jorv::qt {

using platform::Twips;
using platform::WindowHandle;

namespace {

// The window calls' vocabulary, as the adapter below speaks it: z-order bands, flags
// that leave the place, the showing and the activation alone, and show commands.
constexpr WindowHandle kHwndTop = 0;
constexpr WindowHandle kHwndTopmost = static_cast<WindowHandle>(-1);
constexpr WindowHandle kHwndNoTopmost = static_cast<WindowHandle>(-2);
constexpr unsigned kSwpNoSize = 1;
constexpr unsigned kSwpNoMove = 2;
constexpr unsigned kSwpNoActivate = 16;
constexpr unsigned kSwpShowWindow = 64;
constexpr int kSwHide = 0;
constexpr int kSwShowMaximized = 3;
constexpr int kSwShowNoActivate = 4;

// How long keys for a foreign window wait for it to become active: the wait ends as soon
// as it is, but a busy machine's window manager can take a second or more.
constexpr int kActivationWaitMs = 2000;
// How long one of the program's windows brought to the front is to keep the keyboard
// before it is taken to have it.
constexpr int kKeyboardKeptMs = 300;
// How long a foreign window that has not taken the keyboard yet is given before it is
// asked for again, where the window manager may drop the request.
constexpr int kKeyboardAskAgainMs = 150;
// How long it goes on asking for the keyboard, all told.
constexpr qint64 kKeyboardAskMs = qint64{2} * kActivationWaitMs;

// Frames measured under openbox 3.6 (Debian 12's default theme) around Qt 6.4 windows,
// for windows not yet framed: tool windows and fixed dialogs a 1 px border and a 19 px
// title bar, resizable windows a 4 px handle at the bottom too; frameless none.
FrameExtents MeasuredFrame(platform::WindowKind kind) {
  switch (kind) {
    case platform::WindowKind::kToolWindow:
    case platform::WindowKind::kFixedDialog:
      return {1, 20, 1, 1};
    case platform::WindowKind::kSizable:
      return {1, 20, 1, 5};
    case platform::WindowKind::kBorderless:
    case platform::WindowKind::kFixedSingle:
      return {0, 0, 0, 0};
  }
  return {};
}

// A window as X names it, for the texts of the window calls' failures.
std::string HexHandle(WindowHandle window) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(window));
  return text;
}

std::size_t KindIndex(platform::WindowKind kind) {
  return static_cast<std::size_t>(kind);
}

double LogicalDpiX() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double LogicalDpiY() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchY() : 96.0;
}

}  // namespace

QtDesktop::QtDesktop() : x_(XCalls::Open()) {
  clock_.start();
  InstallAccessibleRoles();
}

QtDesktop::~QtDesktop() {
  if (busy_) QApplication::restoreOverrideCursor();
}

std::unique_ptr<platform::Window> QtDesktop::CreateWindow(const platform::WindowForm& form) {
  return std::make_unique<QtWindow>(*this, form);
}

// --- screen and units -------------------------------------------------------------

Twips QtDesktop::TwipsPerPixelX() const {
  return static_cast<Twips>(1440.0 / LogicalDpiX());
}

Twips QtDesktop::TwipsPerPixelY() const {
  return static_cast<Twips>(1440.0 / LogicalDpiY());
}

Twips QtDesktop::ScreenWidth() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? TwipsX(screen->geometry().width()) : 0;
}

Twips QtDesktop::ScreenHeight() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? TwipsY(screen->geometry().height()) : 0;
}

std::vector<platform::Rect> QtDesktop::Monitors() const {
  // Qt keeps a screen for each monitor the window system reports (RandR on X).
  std::vector<platform::Rect> monitors;
  const QScreen* primary = QGuiApplication::primaryScreen();
  auto add = [&](const QScreen* screen) {
    const QRect place = screen->geometry();
    monitors.push_back(platform::Rect{TwipsX(place.x()), TwipsY(place.y()), TwipsX(place.width()),
                                      TwipsY(place.height())});
  };
  if (primary) add(primary);
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != primary) add(screen);
  return monitors;
}

int QtDesktop::PixelsX(Twips twips) const {
  return static_cast<int>(std::nearbyint(twips / TwipsPerPixelX()));
}

int QtDesktop::PixelsY(Twips twips) const {
  return static_cast<int>(std::nearbyint(twips / TwipsPerPixelY()));
}

Twips QtDesktop::TwipsX(int pixels) const {
  return static_cast<Twips>(pixels) * TwipsPerPixelX();
}

Twips QtDesktop::TwipsY(int pixels) const {
  return static_cast<Twips>(pixels) * TwipsPerPixelY();
}

FrameExtents QtDesktop::FrameOf(platform::WindowKind kind) const {
  const std::size_t i = KindIndex(kind);
  return learned_known_[i] ? learned_[i] : MeasuredFrame(kind);
}

void QtDesktop::LearnFrame(platform::WindowKind kind, FrameExtents frame) {
  const std::size_t i = KindIndex(kind);
  learned_[i] = frame;
  learned_known_[i] = true;
}

// --- pointer and events -----------------------------------------------------------

void QtDesktop::SetBusyPointer(bool on) {
  if (on == busy_) return;
  busy_ = on;
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    while (QApplication::overrideCursor())
      QApplication::restoreOverrideCursor();
}

void QtDesktop::DoEvents() {
  QCoreApplication::processEvents();
}

void QtDesktop::WaitProcessingEvents(int milliseconds) {
  QElapsedTimer elapsed;
  elapsed.start();
  for (;;) {
    const qint64 remaining = milliseconds - elapsed.elapsed();
    if (remaining <= 0) break;
    if (quitting_) {
      // Event loops end at once now; let what is pending run and go.
      QCoreApplication::processEvents();
      break;
    }
    // An event loop of its own sleeps between events, so the wait costs no processor time.
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(remaining), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

std::int64_t QtDesktop::NowMs() const {
  return clock_.elapsed();
}

void QtDesktop::Quit() {
  quitting_ = true;
  QCoreApplication::quit();
}

// --- the program's windows --------------------------------------------------------

void QtDesktop::AddWindow(QtWindow& window) {
  windows_.push_back(&window);
}

void QtDesktop::RemoveWindow(QtWindow& window) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), &window), windows_.end());
}

QtWindow* QtDesktop::WindowByHandle(WindowHandle handle) const {
  for (QtWindow* window : windows_)
    if (window->Handle() == handle) return window;
  return nullptr;
}

QtControlBase* QtDesktop::ControlByHandle(WindowHandle handle) const {
  for (QtWindow* window : windows_)
    if (QtControlBase* control = window->ControlByHandle(handle)) return control;
  return nullptr;
}

QtWindow* QtDesktop::WindowOfWidget(const QWidget* widget) const {
  for (QtWindow* window : windows_)
    if (window->Top() == widget) return window;
  return nullptr;
}

// --- window calls -----------------------------------------------------------------

platform::Status QtDesktop::ShowKeptAbove(WindowHandle window, bool above) {
  return SetWindowPos(window, above ? kHwndTopmost : kHwndNoTopmost, 0, 0, 0, 0,
                      kSwpNoMove | kSwpNoSize | kSwpShowWindow | kSwpNoActivate);
}

platform::Status QtDesktop::RaiseWithoutActivating(WindowHandle window) {
  return SetWindowPos(window, kHwndTop, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate);
}

platform::Status QtDesktop::ShowWithoutActivating(WindowHandle window) {
  return ShowWindow(window, kSwShowNoActivate);
}

platform::Status QtDesktop::ShowMaximized(WindowHandle window) {
  return ShowWindow(window, kSwShowMaximized);
}

platform::Status QtDesktop::BringToFront(WindowHandle window) {
  return SetForegroundWindow(window);
}

void QtDesktop::RaiseOwnWithoutActivating(QtWindow& window) {
  const WindowHandle handle = window.Handle();
  if (x_ && x_->Viewable(handle)) {
    const WindowManager manager = WindowManagerNamed(x_->WindowManagerName());
    if (jorv::qt::RaiseRequestActivates(manager)) {
      // Out of the above layer and back: the window manager puts a window that enters a
      // layer on top of it, and the activation stays where it was.
      if (window.StaysOnTop()) {
        x_->SetState(handle, false, "_NET_WM_STATE_ABOVE");
        x_->SetState(handle, true, "_NET_WM_STATE_ABOVE");
      }
      return;
    }
    // The raise the program asks for is the user's doing: its time is now.
    if (RaiseRequestNeedsUserTime(manager)) x_->StampUserTime(handle);
  }
  window.RaiseWithoutActivating();
}

bool QtDesktop::ShowOwnWithoutActivating(QtWindow& window) {
  window.ShowWithoutActivating();
  return true;
}

platform::Status QtDesktop::ForeignReachable(WindowHandle window) {
  if (!x_)
    return platform::Fail(platform::ErrorKind::kNotSupported,
                          "no X display: a window not the program's cannot be reached");
  if (!x_->Exists(window))
    return platform::Fail(platform::ErrorKind::kGone, "window " + HexHandle(window) + " is gone");
  return {};
}

platform::Status QtDesktop::SetWindowPos(WindowHandle window, WindowHandle insert_after, int x,
                                         int y, int cx, int cy, unsigned flags) {
  const bool topmost = insert_after == kHwndTopmost;
  const bool not_topmost = insert_after == kHwndNoTopmost;
  if (QtWindow* own = WindowByHandle(window)) {
    if (topmost || not_topmost) own->SetStaysOnTop(topmost);
    if (!(flags & kSwpNoMove) || !(flags & kSwpNoSize)) {
      const platform::Rect place = own->Place();
      const Twips left = (flags & kSwpNoMove) ? place.left : TwipsX(x);
      const Twips top = (flags & kSwpNoMove) ? place.top : TwipsY(y);
      const Twips width = (flags & kSwpNoSize) ? place.width : TwipsX(std::max(cx, 0));
      const Twips height = (flags & kSwpNoSize) ? place.height : TwipsY(std::max(cy, 0));
      own->Move(left, top, width, height);
    }
    if (flags & kSwpShowWindow) {
      if (flags & kSwpNoActivate)
        ShowOwnWithoutActivating(*own);
      else
        own->Show();
    } else if (topmost || insert_after == kHwndTop) {
      if (own->Visible()) RaiseOwnWithoutActivating(*own);
    }
    return {};
  }
  JORV_TRY(ForeignReachable(window));
  if (topmost || not_topmost) x_->SetState(window, topmost, "_NET_WM_STATE_ABOVE");
  if (flags & kSwpShowWindow) x_->Map(window);
  if (!(flags & kSwpNoActivate)) {
    HandActivationTo(window);
    x_->Activate(window);
  }
  return {};
}

platform::Status QtDesktop::ShowWindow(WindowHandle window, int command) {
  if (QtWindow* own = WindowByHandle(window)) {
    switch (command) {
      case kSwShowMaximized:
        own->FitAll();
        own->Top()->showMaximized();
        own->Top()->activateWindow();
        break;
      case kSwShowNoActivate:
        ShowOwnWithoutActivating(*own);
        break;
      case kSwHide:
        own->Hide();
        break;
      default:
        own->Show();
        break;
    }
    return {};
  }
  JORV_TRY(ForeignReachable(window));
  // Made transient once the window is mapped: openbox reads the hint when it changes,
  // and a hint naming a window it does not manage yet is lost for good (the palette then
  // fell behind the browser once it went full screen).
  if (command != kSwShowNoActivate) HandActivationTo(window);
  x_->Show(window, command == kSwShowMaximized, command != kSwShowNoActivate);
  KeepAbove(window);
  if (command != kSwShowNoActivate && TransientForTakenAtMap()) ActivateOnceViewable(window);
  RaiseTopmostWithoutWindowManager();
  return {};
}

platform::Status QtDesktop::SetForegroundWindow(WindowHandle window) {
  if (QtWindow* own = WindowByHandle(window)) {
    if (!x_) {
      handed_to_ = 0;
      own->Top()->raise();
      own->Top()->activateWindow();
      return {};
    }
    // A foreign window the program has just shown takes the keyboard as it comes on the
    // screen: that comes first, and then this window's turn. Once this window is on the
    // screen too (it may have been shown a moment ago), the window manager is asked as a
    // pager asks, for the user: while another program has the keyboard, the toolkit's own
    // request can be refused as one that would steal it.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kActivationWaitMs &&
           (!x_->Viewable(window) ||
            (handed_to_ != 0 && x_->Exists(handed_to_) && x_->ActiveWindow() != handed_to_ &&
             handed_at_.elapsed() < kActivationWaitMs)))
      WaitProcessingEvents(10);
    handed_to_ = 0;
    if (KeyboardOnlyAtMap(*own)) {
      // Mapped anew, as a popup of the full-screen window: asked for, the keyboard would
      // end the full screen.
      if (x_->ActiveWindow() != window) x_->MapAnew(window, kActivationWaitMs);
      return {};
    }
    own->Top()->raise();
    own->Top()->activateWindow();
    // A browser shown a moment ago asks for the keyboard once its window is mapped, which
    // can come after this request: the keyboard is asked for again, until it has stayed
    // here a while.
    QElapsedTimer held;
    for (int asked = 0; asked < 4 && waited.elapsed() < kKeyboardAskMs;) {
      if (x_->ActiveWindow() != window) {
        // The browser may have gone full screen meanwhile: asked for, the keyboard would
        // end that.
        if (KeyboardOnlyAtMap(*own))
          x_->MapAnew(window, kActivationWaitMs);
        else
          x_->Activate(window);
        ++asked;
        held.invalidate();
      } else if (!held.isValid()) {
        held.start();
      } else if (held.elapsed() >= kKeyboardKeptMs) {
        break;
      }
      WaitProcessingEvents(20);
    }
    return NotActivated(window);
  }
  JORV_TRY(ForeignReachable(window));
  KeepAbove(window);
  HandActivationTo(window);
  x_->Activate(window);
  RaiseTopmostWithoutWindowManager();
  // Keys typed next must reach it: wait (briefly) until the window manager has moved the
  // focus there.
  QElapsedTimer waited;
  waited.start();
  // Where the window manager drops the request or moves the keyboard on (see
  // TransientForTakenAtMap), it is asked again while the window is on the screen without
  // the keyboard, until the window has kept it a while.
  const bool ask_again = TransientForTakenAtMap();
  QElapsedTimer asked, held;
  asked.start();
  while (waited.elapsed() < kActivationWaitMs) {
    if (x_->ActiveWindow() == window) {
      if (!ask_again) break;
      if (!held.isValid())
        held.start();
      else if (held.elapsed() >= kKeyboardKeptMs)
        break;
    } else {
      held.invalidate();
      if (ask_again && asked.elapsed() >= kKeyboardAskAgainMs && x_->Viewable(window)) {
        x_->Activate(window);
        asked.restart();
      }
    }
    WaitProcessingEvents(10);
  }
  return NotActivated(window);
}

platform::Status QtDesktop::NotActivated(WindowHandle window) {
  // A window off the screen is not the window manager's to activate.
  if (x_->ActiveWindow() == window || !x_->Viewable(window)) return {};
  return platform::Fail(platform::ErrorKind::kRefused,
                        "the window manager did not make window " + HexHandle(window) +
                            " active within " + std::to_string(kActivationWaitMs) + " ms");
}

void QtDesktop::ActivateOnceViewable(WindowHandle window) {
  // The request is lost while the window manager has not taken the window on yet, and a
  // window kept above it that has the keyboard keeps it as the window is taken on.
  QElapsedTimer waited;
  waited.start();
  while (!x_->Viewable(window) && waited.elapsed() < kActivationWaitMs)
    WaitProcessingEvents(10);
  x_->Activate(window);
}

void QtDesktop::KeepAbove(WindowHandle foreign) {
  // An active full-screen window covers even topmost windows under openbox; a window
  // transient for it stays above it. So the program's topmost windows become transient
  // for the foreign window the program steers.
  kept_above_ = foreign;
  for (QtWindow* window : windows_)
    if (window->StaysOnTop()) SetOwnTransientFor(window->Handle(), StackedOver(*window));
}

WindowHandle QtDesktop::StackedOver(const QtWindow& window) const {
  // A window transient for its owner stays above it under every window manager, and
  // with it above the steered window the owner is transient for: a dialog waiting for
  // the user is never covered by the palette.
  const std::string& owner = window.Form().owner;
  if (!owner.empty())
    for (const QtWindow* other : windows_)
      if (other != &window && other->Form().name == owner) return other->Handle();
  return KeptAbove();
}

void QtDesktop::DropMinimiseAndMaximise(WindowHandle window) const {
  if (!x_) return;
  // The toolkit's Motif hints offer no minimise, maximise or close; where the window
  // manager does not go by them, another window type does it (see window_manager.h).
  // The types the toolkit wrote must have reached the server before they are read here.
  const char* type = FramedWindowType(WindowManagerNamed(x_->WindowManagerName()));
  if (!type) return;
  QGuiApplication::sync();
  x_->PutWindowTypeFirst(window, type);
}

void QtDesktop::SeparateWindowGroup(WindowHandle window) const {
  if (!x_ || !LeadsOwnWindowGroup(WindowManagerNamed(x_->WindowManagerName()))) return;
  // The hints the toolkit wrote as it made the window are on the server (read, then kept).
  QGuiApplication::sync();
  x_->SetWindowGroupAlone(window, true);
}

bool QtDesktop::AnswersFrameRequest(bool frameless) const {
  return x_ && FrameRequestAnswered(WindowManagerNamed(x_->WindowManagerName()), frameless);
}

bool QtDesktop::KeepsPlaceOnceFramed() const {
  return x_ && jorv::qt::KeepsPlaceOnceFramed(WindowManagerNamed(x_->WindowManagerName()));
}

bool QtDesktop::FramesWhereClientWasPut() const {
  return x_ && jorv::qt::FramesWhereClientWasPut(WindowManagerNamed(x_->WindowManagerName()));
}

bool QtDesktop::RaiseRequestActivates() const {
  return x_ && jorv::qt::RaiseRequestActivates(WindowManagerNamed(x_->WindowManagerName()));
}

bool QtDesktop::TransientForTakenAtMap() const {
  return x_ && jorv::qt::TransientForTakenAtMap(WindowManagerNamed(x_->WindowManagerName()));
}

bool QtDesktop::KeyboardOnlyAtMap(const QtWindow& window) const {
  if (!x_ || !window.StaysOnTop() ||
      !FocusEndsFullScreen(WindowManagerNamed(x_->WindowManagerName())))
    return false;
  const WindowHandle steered = KeptAbove();
  return steered != 0 && x_->HasState(steered, "_NET_WM_STATE_FULLSCREEN");
}

void QtDesktop::SetOwnTransientFor(WindowHandle window, WindowHandle owner) const {
  if (!x_) return;
  x_->SetTransientFor(window, owner);
  const WindowManager manager = WindowManagerNamed(x_->WindowManagerName());
  if (RewritesTransientForAfterMap(manager)) x_->RewriteSizeHints(window);
  if (jorv::qt::TransientForTakenAtMap(manager)) {
    const auto [left, top] = x_->Origin(window);
    x_->MoveTo(window, left, top);
  }
}

void QtDesktop::GroupKeptAbove(WindowHandle window, bool above) const {
  if (x_ && GroupsKeptAboveApart(WindowManagerNamed(x_->WindowManagerName())))
    x_->SetWindowGroupAlone(window, above);
}

void QtDesktop::Mapped(const QtWindow& window) const {
  if (!x_) return;
  GroupKeptAbove(window.Handle(), window.StaysOnTop());
  // The toolkit wrote WM_TRANSIENT_FOR before the map: the window's leader for a tool
  // window or dialog. A topmost window is kept transient for what it stays above.
  const WindowHandle handle = window.Handle();
  const WindowHandle owner = window.StaysOnTop() ? StackedOver(window) : 0;
  const WindowHandle now = x_->TransientFor(handle);
  if (owner != 0) {
    if (now != owner) SetOwnTransientFor(handle, owner);
  } else if (now != 0 &&
             RewritesTransientForAfterMap(WindowManagerNamed(x_->WindowManagerName()))) {
    SetOwnTransientFor(handle, 0);
  }
}

void QtDesktop::RaiseTopmostWithoutWindowManager() {
  // With no window manager there is no topmost band and no transient stacking: the
  // window mapped last lies on top. The program's topmost windows are raised over it.
  if (!x_ || x_->WindowManagerRunning()) return;
  for (QtWindow* window : windows_)
    if (window->StaysOnTop() && window->Visible()) x_->Raise(window->Handle());
}

void QtDesktop::HandActivationTo(WindowHandle foreign) {
  handed_to_ = foreign;
  handed_at_.start();
}

bool QtDesktop::AnotherProgramActive() const {
  if (!x_) return false;
  const WindowHandle active = x_->ActiveWindow();
  if (handed_to_ != 0 && active != handed_to_ && handed_at_.elapsed() < kActivationWaitMs &&
      x_->Exists(handed_to_))
    return true;
  if (active == 0 || WindowByHandle(active)) return false;
  for (const QWidget* widget : QApplication::topLevelWidgets())
    if (widget->internalWinId() == active) return false;
  return true;
}

WindowHandle QtDesktop::KeptAbove() const {
  return kept_above_ != 0 && x_ && x_->Exists(kept_above_) ? kept_above_ : 0;
}

platform::Status QtDesktop::SendKeys(const std::string& keys) {
  if (!x_) return platform::Fail("no X display");
  const std::string why = x_->TypeKeys(keys);
  if (!why.empty()) return platform::Fail(why);
  // The keys have reached the server; give their receiver a moment to take them in.
  WaitProcessingEvents(50);
  return {};
}

platform::Desktop::GlobalKey QtDesktop::GrabGlobalKey(const std::string& keys,
                                                      std::function<void()> on_press) {
  if (!on_press) {
    if (global_key_) global_key_->Release();
    on_global_key_ = nullptr;
    return GlobalKey::kGrabbed;
  }
  if (!global_key_) {
    global_key_ = XGlobalKey::Open();
    if (!global_key_) return GlobalKey::kUnavailable;
    global_key_events_ =
        std::make_unique<QSocketNotifier>(global_key_->Fd(), QSocketNotifier::Read);
    QObject::connect(global_key_events_.get(), &QSocketNotifier::activated, [this] {
      // Each press as an event of its own: its handler may let events run.
      for (int presses = global_key_->TakePresses(); presses > 0; --presses)
        QTimer::singleShot(0, global_key_events_.get(), [this] { Raise(on_global_key_); });
    });
  }
  switch (global_key_->Grab(keys)) {
    case XGlobalKey::Outcome::kGrabbed:
      on_global_key_ = std::move(on_press);
      // What the grab's round trip read is waiting already, unseen by the notifier.
      QTimer::singleShot(0, global_key_events_.get(), [this] {
        for (int presses = global_key_->TakePresses(); presses > 0; --presses)
          Raise(on_global_key_);
      });
      return GlobalKey::kGrabbed;
    case XGlobalKey::Outcome::kTakenByAnother:
      return GlobalKey::kTakenByAnother;
    case XGlobalKey::Outcome::kUnavailable:
      break;
  }
  return GlobalKey::kUnavailable;
}

WindowHandle QtDesktop::GetActiveWindow() const {
  const QWidget* active = QApplication::activeWindow();
  if (!active || AnotherProgramActive()) return 0;
  const QtWindow* window = WindowOfWidget(active);
  return window ? window->Handle() : 0;
}

platform::Point QtDesktop::GetCursorPos() const {
  const QPoint at = QCursor::pos();
  return {at.x(), at.y()};
}

WindowHandle QtDesktop::WindowFromPoint(platform::Point point) const {
  const QPoint at(point.x, point.y);
  if (QWidget* widget = QApplication::widgetAt(at)) {
    // The nearest control with a window of its own that is shown and enabled; else the
    // top-level window.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
      for (QtWindow* window : windows_) {
        if (window->Top() == w) return window->Handle();
        QtControlBase* control = window->ControlOfWidget(w);
        if (control && control->HasOwnWindow() && w->isVisible() && w->isEnabled())
          return control->ControlHandle();
      }
    }
  }
  return x_ ? x_->ClientAt(point.x, point.y) : 0;
}

}  // namespace jorv::qt
