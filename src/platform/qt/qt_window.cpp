#include "platform/qt/qt_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <stdexcept>

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_images.h"
#include "platform/qt/qt_toolbar.h"
#include "platform/qt/start_trace.h"
#include "platform/qt/x11_calls.h"

namespace jorv::qt {

using platform::ControlKind;
using platform::Rect;
using platform::Twips;
using platform::WindowKind;

namespace {

// How long a window manager may take to say what frame it will draw.
constexpr int kFrameAnswerMs = 500;
// How often a window in the task bar is looked at: whether the user has brought it back.
constexpr int kTaskBarWatchMs = 250;
// How soon after it went to the task bar a window shown again is taken for one the window
// manager showed by itself, not the user.
constexpr int kTaskBarSettleMs = 1500;
// How long the user's pick may take to give the window the keyboard.
constexpr int kTaskBarPickMs = 600;

Qt::WindowFlags FlagsOf(WindowKind kind) {
  switch (kind) {
    // A caption bar with the title and no box at all: the toolkit's Motif hints then
    // offer the window manager a move (and a resize for a sizable window), nothing more.
    case WindowKind::kToolWindow:
      return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    case WindowKind::kFixedDialog:
      return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    case WindowKind::kSizable:
      return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    case WindowKind::kBorderless:
    case WindowKind::kFixedSingle:
      return Qt::Tool | Qt::FramelessWindowHint;
  }
  return Qt::Window;
}

bool FixedSize(WindowKind kind) {
  return kind != WindowKind::kSizable;
}

}  // namespace

// --- the outer widget -------------------------------------------------------------

TopWidget::TopWidget(QtWindow* owner, Qt::WindowFlags flags, int inset)
    : QWidget(nullptr, flags), owner_(owner), inset_(inset) {}

void TopWidget::closeEvent(QCloseEvent* event) {
  // The window manager's close button: the program decides what closing means.
  event->ignore();
  if (owner_) owner_->CloseRequested();
}

void TopWidget::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && owner_ && owner_->EnterPressed()) {
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Escape && owner_ && owner_->EscapePressed()) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TopWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (owner_) owner_->Resized();
}

void TopWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && owner_) {
    event->accept();
    owner_->BackgroundClicked();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void TopWidget::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (inset_ <= 0) return;
  QPainter painter(this);
  painter.setPen(QPen(palette().color(QPalette::WindowText), inset_));
  painter.drawRect(rect().adjusted(0, 0, -inset_, -inset_));
}

bool ExposeWatcher::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && owner_ && static_cast<QWindow*>(watched)->isExposed())
    owner_->Exposed();
  if (event->type() == QEvent::WindowStateChange && owner_) owner_->StateChanged();
  return false;
}

// --- timers -----------------------------------------------------------------------

QtTimer::QtTimer(std::string name, int interval_ms)
    : name_(std::move(name)),
      interval_(interval_ms),
      timer_(new QTimer()),
      nested_(new QTimer()),
      self_(std::make_shared<QtTimer*>(this)) {
  timer_->setTimerType(Qt::PreciseTimer);
  nested_->setTimerType(Qt::PreciseTimer);
  // A tick runs straight from the timer's signal: no event of its own, no extra wake-up.
  // Qt does not deliver a timer's signal again while its slot runs, even when the slot
  // lets events run, and the program's handlers rely on ticking again then. So while a
  // tick runs, a second timer stands in, and each of its ticks is queued to run as an
  // event of its own (one at a time), so that its slot returns at once.
  QObject::connect(timer_, &QTimer::timeout, [weak = std::weak_ptr<QtTimer*>(self_)] {
    auto owner = weak.lock();
    if (!owner || !*owner) return;
    QtTimer& timer = **owner;
    timer.nested_->start(timer.interval_);
    timer.Tick();  // may destroy the timer
    if (*owner) (*owner)->nested_->stop();
  });
  QObject::connect(nested_, &QTimer::timeout, [weak = std::weak_ptr<QtTimer*>(self_)] {
    auto owner = weak.lock();
    if (!owner || !*owner || (*owner)->queued_) return;
    (*owner)->queued_ = true;
    QMetaObject::invokeMethod((*owner)->timer_,
                              [weak] {
                                auto self = weak.lock();
                                if (!self || !*self) return;
                                (*self)->queued_ = false;
                                (*self)->Tick();
                              },
                              Qt::QueuedConnection);
  });
}

void QtTimer::Tick() {
  if (!enabled_ || interval_ <= 0) return;
  if (!StartTrace::On()) {
    Raise(on_tick);  // may destroy the timer
    return;
  }
  const std::string label = "tick:" + name_;
  const long long start = StartTrace::Now();
  Raise(on_tick);
  StartTrace::Interval(label.c_str(), start, StartTrace::Now());
}

QtTimer::~QtTimer() {
  *self_ = nullptr;
  timer_->stop();
  timer_->deleteLater();
  nested_->stop();
  nested_->deleteLater();
}

void QtTimer::Arm() {
  if (enabled_ && interval_ > 0) {
    timer_->start(interval_);
    if (nested_->isActive()) nested_->start(interval_);
  } else {
    timer_->stop();
    nested_->stop();
  }
}

void QtTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  Arm();
}

void QtTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Arm();
}

// --- menus ------------------------------------------------------------------------

QtMenuItem::QtMenuItem(const platform::MenuItemForm& form, QAction* action)
    : form_(form), action_(action), self_(std::make_shared<QtMenuItem*>(this)) {
  QObject::connect(action, &QAction::triggered, [weak = std::weak_ptr<QtMenuItem*>(self_)] {
    auto self = weak.lock();
    if (!self || !*self) return;
    Raise((*self)->on_click);
  });
}

QtMenuItem::~QtMenuItem() {
  *self_ = nullptr;
}

bool QtMenuItem::Enabled() const {
  return action_ && action_->isEnabled();
}

void QtMenuItem::SetEnabled(bool enabled) {
  if (action_) action_->setEnabled(enabled);
}

namespace {

// A widget the pointer left while a popup menu held the mouse never hears of it, and a
// toolbar button would stay drawn raised: where the pointer is decides again.
void ForgetHoverThePointerLeft() {
  const QPoint pointer = QCursor::pos();
  for (QWidget* widget : QApplication::allWidgets()) {
    if (!widget->testAttribute(Qt::WA_UnderMouse)) continue;
    if (widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(pointer))) continue;
    widget->setAttribute(Qt::WA_UnderMouse, false);
    widget->update();
  }
}

}  // namespace

QtMenu::QtMenu(const platform::MenuForm& form) : form_(form), menu_(new QMenu()) {
  // After the chosen item's handler, which may move the window under the pointer.
  QObject::connect(menu_, &QMenu::aboutToHide, menu_,
                   [] { QTimer::singleShot(0, [] { ForgetHoverThePointerLeft(); }); });
  for (const auto& item : form.items) {
    QAction* action =
        item.caption == "-" ? menu_->addSeparator() : menu_->addAction(ToQ(item.caption));
    items_.push_back(std::make_unique<QtMenuItem>(item, action));
  }
}

QtMenu::~QtMenu() {
  items_.clear();
  menu_->hide();
  menu_->deleteLater();
}

platform::MenuItem& QtMenu::Item(const std::string& name) {
  for (auto& item : items_)
    if (item->Name() == name) return *item;
  throw std::logic_error("menu " + form_.name + " has no item " + name);
}

void QtMenu::Popup() {
  // At the pointer; asked for from the keyboard while the pointer is elsewhere, under the
  // control that holds the keyboard instead.
  QPoint at = QCursor::pos();
  QWidget* focus = QApplication::focusWidget();
  if (focus && !focus->window()->frameGeometry().contains(at))
    at = focus->mapToGlobal(QPoint(0, focus->height()));
  menu_->popup(at);
}

// --- windows ----------------------------------------------------------------------

QtWindow::QtWindow(QtDesktop& desktop, const platform::WindowForm& form)
    : desktop_(desktop),
      form_(form),
      caption_(form.caption),
      top_(new TopWidget(this, FlagsOf(form.kind), form.kind == WindowKind::kFixedSingle ? 1 : 0)),
      client_(new QWidget(top_)) {
  for (const auto& control : form.controls)
    if (!by_name_.emplace(control.name, nullptr).second)
      throw std::logic_error(form.name + ": two controls named " + control.name);
  top_->setWindowTitle(ToQ(form.caption));
  if (!form.accessible_name.empty()) top_->setAccessibleName(ToQ(form.accessible_name));
  top_->setFont(ToQFont(form.font));
  if (form.has_icon) top_->setWindowIcon(ProgramIcon());
  if (form.back != platform::kDefaultColour) {
    QPalette palette = top_->palette();
    palette.setColor(QPalette::Window, form.back == platform::kButtonFace
                                           ? QApplication::palette().color(QPalette::Button)
                                           : ToQColor(form.back));
    top_->setPalette(palette);
    top_->setAutoFillBackground(true);
  }
  // The window's native handle exists from the start: it is the window's handle.
  const int width = std::max(desktop.PixelsX(form.place.width), 0);
  const int height = std::max(desktop.PixelsY(form.place.height), 0);
  const int inset = top_->Inset();
  if (FixedSize(form.kind)) top_->setFixedSize(width + 2 * inset, height + 2 * inset);
  PlaceClient(desktop.PixelsX(form.place.left), desktop.PixelsY(form.place.top), width + 2 * inset,
              height + 2 * inset);
  FitClient();
  handle_ = static_cast<platform::WindowHandle>(top_->winId());
  last_client_width_ = client_->width();
  last_client_height_ = client_->height();
  desktop.DropMinimiseAndMaximise(handle_);
  desktop.SeparateWindowGroup(handle_);
  // The window manager's frame for this window, before anything is placed inside it: a
  // place read back after the show is then the place that was set.
  if (AskFrame())
    PlaceClient(desktop.PixelsX(form.place.left), desktop.PixelsY(form.place.top),
                width + 2 * inset, height + 2 * inset);
  // The focus is the window's own until the program gives it to a control: activation
  // alone does not hand it to the first control.
  top_->setFocus(Qt::OtherFocusReason);
  auto* watcher = new ExposeWatcher(top_->windowHandle(), this);
  top_->windowHandle()->installEventFilter(watcher);
  expose_watcher_ = watcher;
  task_bar_watch_ = new QTimer(top_);
  task_bar_watch_->setInterval(kTaskBarWatchMs);
  QObject::connect(task_bar_watch_, &QTimer::timeout, top_, [this] { CheckTaskBar(); });
  desktop_.AddWindow(*this);

  // Frames first, so that the controls in them find their container.
  std::vector<const platform::ControlForm*> order;
  for (const auto& control : form.controls)
    if (control.kind == ControlKind::kFrame) order.push_back(&control);
  for (const auto& control : form.controls)
    if (control.kind != ControlKind::kFrame) order.push_back(&control);
  for (const platform::ControlForm* control : order) {
    const platform::WindowHandle handle = desktop.NewControlHandle();
    std::unique_ptr<QtControlBase> made;
    switch (control->kind) {
      case ControlKind::kPushButton:
        made = std::make_unique<QtPushButton>(*this, *control, handle);
        break;
      case ControlKind::kCheckBox:
        made = std::make_unique<QtCheckBox>(*this, *control, handle);
        break;
      case ControlKind::kOptionButton:
        made = std::make_unique<QtOptionButton>(*this, *control, handle);
        break;
      case ControlKind::kFrame:
        made = std::make_unique<QtFrame>(*this, *control, handle);
        break;
      case ControlKind::kLabel:
        made = std::make_unique<QtLabel>(*this, *control, handle);
        break;
      case ControlKind::kTextBox:
        made = std::make_unique<QtTextBox>(*this, *control, handle);
        break;
      case ControlKind::kComboBox:
        made = std::make_unique<QtComboBox>(*this, *control, handle);
        break;
      case ControlKind::kPictureBox:
        made = std::make_unique<QtPictureBox>(*this, *control, handle);
        break;
      case ControlKind::kImage:
        made = std::make_unique<QtImageBox>(*this, *control, handle);
        break;
      case ControlKind::kToolbar: {
        const platform::ToolbarForm* toolbar = nullptr;
        for (const auto& t : form.toolbars)
          if (t.control == control->name) toolbar = &t;
        made = std::make_unique<QtToolbar>(*this, *control, toolbar, handle);
        break;
      }
    }
    by_name_[control->name] = made.get();
    controls_.push_back(std::move(made));
  }
  // Controls stack in the order they are listed, later ones on top; a frame's border
  // above all it holds.
  for (const auto& control : form.controls)
    by_name_[control.name]->Widget()->raise();
  for (const auto& control : controls_)
    if (auto* frame = dynamic_cast<QtFrame*>(control.get())) frame->KeepBorderOnTop();
  for (const auto& menu : form.menus)
    menus_.push_back(std::make_unique<QtMenu>(menu));
}

QtWindow::~QtWindow() {
  Raise(on_query_unload);
  timers_.clear();
  menus_.clear();
  controls_.clear();
  desktop_.RemoveWindow(*this);
  task_bar_watch_->stop();
  task_bar_watch_->disconnect();
  top_->Detach();
  if (QObject* watcher = expose_watcher_) static_cast<ExposeWatcher*>(watcher)->Detach();
  top_->hide();
  top_->deleteLater();
}

FrameExtents QtWindow::Frame() const {
  // In the task bar the window is framed as an ordinary window, not as its own kind.
  if (top_->isVisible() && !in_task_bar_) {
    // The window manager's own word (_NET_FRAME_EXTENTS), or else the toolkit's reading
    // of where the frame put the window.
    std::optional<FrameExtents> drawn;
    if (XCalls* x = desktop_.X(); x && handle_ != 0) {
      if (const auto extents = x->FrameExtents(handle_))
        drawn = FrameExtents{(*extents)[0], (*extents)[2], (*extents)[1], (*extents)[3]};
    }
    if (!drawn) {
      // Only a reading that can be a frame: while the window manager takes the window
      // on, the toolkit can work out margins from a frame it has not placed yet (under
      // kwin, 0, 0, -397, -278), and a frame learned so would make every later size
      // wrong by as much.
      if (QWindow* window = top_->windowHandle()) {
        const QMargins margins = window->frameMargins();
        if (!margins.isNull() && margins.left() >= 0 && margins.top() >= 0 &&
            margins.right() >= 0 && margins.bottom() >= 0)
          drawn = FrameExtents{margins.left(), margins.top(), margins.right(), margins.bottom()};
      }
    }
    if (drawn) {
      frame_ = drawn;
      desktop_.LearnFrame(form_.kind, *drawn);
    }
  }
  return frame_ ? *frame_ : desktop_.FrameOf(form_.kind);
}

bool QtWindow::AskFrame() {
  XCalls* x = desktop_.X();
  if (!x || handle_ == 0) return false;
  if (!desktop_.AnswersFrameRequest(FlagsOf(form_.kind).testFlag(Qt::FramelessWindowHint)))
    return false;
  // The type, hints and owner the toolkit wrote must be on the server before the window
  // manager reads them.
  QGuiApplication::sync();
  const auto extents = x->RequestFrameExtents(handle_, kFrameAnswerMs);
  if (!extents) return false;
  frame_ = FrameExtents{(*extents)[0], (*extents)[2], (*extents)[1], (*extents)[3]};
  desktop_.LearnFrame(form_.kind, *frame_);
  return true;
}

void QtWindow::AskFrameBeforeMapping() {
  if (top_->isVisible()) return;
  const FrameExtents before = Frame();
  const QPoint corner = top_->geometry().topLeft() - QPoint(before.left, before.top);
  if (!AskFrame()) return;
  const FrameExtents now = *frame_;
  if (now.left == before.left && now.top == before.top && now.right == before.right &&
      now.bottom == before.bottom)
    return;
  PlaceFrameKeepingClient(corner);
}

void QtWindow::PlaceFrameKeepingClient(QPoint corner) {
  const FrameExtents frame = Frame();
  Move(desktop_.TwipsX(corner.x()), desktop_.TwipsY(corner.y()),
       desktop_.TwipsX(top_->width() + frame.left + frame.right),
       desktop_.TwipsY(top_->height() + frame.top + frame.bottom));
}

// A window manager lets go of a window that is unmapped by putting it back on the root
// window, and some put the client where the frame's corner was (mutter), whatever the
// gravity: mapped there again, it would come back a caption bar higher. The client is put
// back first, once the window manager is done with it; mapped before that, the window
// could be taken back on while it still sits in the old frame.
void QtWindow::KeepPlaceThroughWithdraw() {
  if (top_->isVisible() || !kept_) return;
  const QRect kept = *kept_;
  kept_.reset();
  XCalls* x = desktop_.X();
  if (!x || handle_ == 0) return;
  x->AwaitWithdrawn(handle_, kFrameAnswerMs);
  const auto [left, top] = x->Origin(handle_);
  if (left != kept.x() || top != kept.y()) x->MoveTo(handle_, kept.x(), kept.y());
  // The toolkit may have heard of the withdraw's move already.
  if (top_->geometry() != kept) top_->setGeometry(kept);
}

// The window's place is kept as where its client area is, and the frame is added by
// the figures of the frame: Qt's frame-inclusive position depends on frame margins it
// forgets while the window is unmapped, and a window hidden and shown again (the tray)
// came back a frame's height away from where it was.
Rect QtWindow::Place() const {
  const FrameExtents frame = Frame();
  const QRect client = top_->geometry();
  return Rect{desktop_.TwipsX(client.x() - frame.left), desktop_.TwipsY(client.y() - frame.top),
              desktop_.TwipsX(client.width() + frame.left + frame.right),
              desktop_.TwipsY(client.height() + frame.top + frame.bottom)};
}

void QtWindow::Move(Twips left, Twips top, Twips width, Twips height) {
  const FrameExtents frame = Frame();
  const int outer_width = std::max(desktop_.PixelsX(width), 0);
  const int outer_height = std::max(desktop_.PixelsY(height), 0);
  const int inner_width = std::max(outer_width - frame.left - frame.right, 0);
  const int inner_height = std::max(outer_height - frame.top - frame.bottom, 0);
  if (FixedSize(form_.kind)) top_->setFixedSize(inner_width, inner_height);
  PlaceClient(desktop_.PixelsX(left), desktop_.PixelsY(top), inner_width, inner_height);
  FitClient();
}

void QtWindow::PlaceClient(int left, int top, int width, int height) {
  const FrameExtents frame = Frame();
  reckoned_ = frame;
  placed_ = QRect(left, top, width + frame.left + frame.right, height + frame.top + frame.bottom);
  // A client geometry: the window manager puts the client there and its frame around it.
  top_->setGeometry(left + frame.left, top + frame.top, width, height);
  if (!top_->isVisible() && kept_) kept_ = top_->geometry();
}

void QtWindow::FitClient() {
  const int inset = top_->Inset();
  const int width = std::max(top_->width() - 2 * inset, 0);
  const int height = std::max(top_->height() - 2 * inset, 0);
  client_->setGeometry(inset, inset, width, height);
  // What the window shows of its controls may have changed.
  for (const auto& control : controls_)
    control->Refit();
  if (handle_ == 0) return;  // still being built
  // Every change after the window was built counts, also one made while it is hidden:
  // a window sized before its first show is laid out for that size when it appears.
  if (width != last_client_width_ || height != last_client_height_) {
    last_client_width_ = width;
    last_client_height_ = height;
    Raise(on_resize);
  }
}

Twips QtWindow::ClientWidth() const {
  return desktop_.TwipsX(std::max(top_->width() - 2 * top_->Inset(), 0));
}

Twips QtWindow::ClientHeight() const {
  return desktop_.TwipsY(std::max(top_->height() - 2 * top_->Inset(), 0));
}

void QtWindow::SetCaption(const std::string& caption) {
  caption_ = caption;
  top_->setWindowTitle(ToQ(caption));
}

bool QtWindow::Visible() const {
  return top_->isVisible() && !in_task_bar_;
}

void QtWindow::FitAll() {
  if (!fits_wait_) return;
  fits_wait_ = false;
  for (const auto& control : controls_)
    control->FitText();
}

void QtWindow::Show() {
  LeaveTaskBar();
  FitAll();
  KeepPlaceThroughWithdraw();
  AskFrameBeforeMapping();
  top_->setAttribute(Qt::WA_ShowWithoutActivating, false);
  top_->windowHandle()->setProperty("_q_showWithoutActivating", false);
  top_->show();
  // The hint the toolkit wrote names its leader; where it counts at once, the window it
  // stays above is named at once too.
  if (desktop_.TransientForTakenAtMap()) {
    QGuiApplication::sync();
    desktop_.Mapped(*this);
  }
  // Where asking for the keyboard (or a raise, taken as asking) would end the steered
  // window's full screen, the window manager hands it over with the map.
  if (!desktop_.KeyboardOnlyAtMap(*this)) {
    top_->raise();
    top_->activateWindow();
  }
  // Hidden, the window gave the activation up among the widgets while the toolkit's
  // window layer may still count it focused: shown again, the window manager's focus is
  // then no change it passes on, and no control of the window would have the focus (nor
  // its ring, nor the keys). The widgets are told here.
  if (QGuiApplication::focusWindow() == top_->windowHandle() &&
      QApplication::activeWindow() != top_)
    QApplication::setActiveWindow(top_);
}

void QtWindow::ShowWithoutActivating() {
  LeaveTaskBar();
  FitAll();
  // The attribute reaches the native window only when it is made; the window's property
  // is what the xcb backend reads at each map (a user time of 0: the window manager
  // does not give it the focus).
  KeepPlaceThroughWithdraw();
  AskFrameBeforeMapping();
  top_->setAttribute(Qt::WA_ShowWithoutActivating, true);
  top_->windowHandle()->setProperty("_q_showWithoutActivating", true);
  top_->show();
  if (desktop_.TransientForTakenAtMap()) {
    QGuiApplication::sync();
    desktop_.Mapped(*this);
  }
  RaiseWithoutActivating();
}

void QtWindow::RaiseWithoutActivating() {
  if (desktop_.RaiseRequestActivates()) return;
  top_->raise();
}

void QtWindow::SetStaysOnTop(bool on) {
  stays_on_top_ = on;
  // Through the window manager, as for a foreign window: changing Qt's own flag on a
  // window that has a native window already keeps it from being mapped (Qt 6.4, xcb).
  // A window not on the screen yet hears of it once it is (ApplyStaysOnTop on expose).
  XCalls* x = desktop_.X();
  if (!x) return;
  desktop_.SetOwnTransientFor(handle_, on ? desktop_.StackedOver(*this) : 0);
  desktop_.GroupKeptAbove(handle_, on);
  if (x->Viewable(handle_)) x->SetState(handle_, on, "_NET_WM_STATE_ABOVE");
}

void QtWindow::KeepPlaceInDrawnFrame() {
  if (reckoned_ && desktop_.FramesWhereClientWasPut()) {
    // The frame's corner is where the client was put: the client goes where the place
    // set puts it inside the frame drawn, by a move the window manager takes as it is.
    XCalls* x = desktop_.X();
    const FrameExtents drawn = Frame();
    const QPoint client = placed_.topLeft() + QPoint(drawn.left, drawn.top);
    if (x && handle_ != 0 && x->Origin(handle_) != std::array<int, 2>{client.x(), client.y()})
      x->MoveTo(handle_, client.x(), client.y());
    return;
  }
  if (!reckoned_ || !desktop_.KeepsPlaceOnceFramed()) return;
  const FrameExtents was = *reckoned_;
  const FrameExtents drawn = Frame();
  if (drawn.left == was.left && drawn.top == was.top && drawn.right == was.right &&
      drawn.bottom == was.bottom)
    return;
  // Where the window was put, not where the toolkit last heard it is: while the window
  // manager frames it, that can be the client's place inside the new frame. Only the
  // place: resizing a fixed window just framed also loses clicks on it for about a
  // second under mutter.
  PlaceFrameKeepingClient(placed_.topLeft());
}

void QtWindow::Exposed() {
  // Mapped as an ordinary window: not the program's own kind of window until it is back.
  if (in_task_bar_) return;
  // A window manager that drew another frame than the one the place was worked out with,
  // or that says nothing before the map (kwin): the place set is kept all the same.
  KeepPlaceInDrawnFrame();
  XCalls* x = desktop_.X();
  if (!x) return;
  // The xcb backend writes WM_TRANSIENT_FOR of a tool window or dialog at each map.
  desktop_.Mapped(*this);
  // A window the program showed without the activation did not ask for it: kwin takes
  // such a map for an activation it refused and marks the window as demanding attention
  // until the user clicks it.
  if (top_->testAttribute(Qt::WA_ShowWithoutActivating) &&
      x->HasState(handle_, "_NET_WM_STATE_DEMANDS_ATTENTION"))
    x->SetState(handle_, false, "_NET_WM_STATE_DEMANDS_ATTENTION");
  // Mapping anew clears the window manager's state; the band is the program's to keep.
  if (!stays_on_top_) return;
  if (!x->HasState(handle_, "_NET_WM_STATE_ABOVE"))
    x->SetState(handle_, true, "_NET_WM_STATE_ABOVE");
}

void QtWindow::Hide() {
  if (in_task_bar_) {
    LeaveTaskBar();
    return;
  }
  if (top_->isVisible()) {
    kept_ = top_->geometry();
    // Where the window is now, moved by the user or the program, is where it is to be
    // put back once it is framed again: the place last set may be long out of date.
    const FrameExtents frame = Frame();
    reckoned_ = frame;
    placed_ = kept_->marginsAdded(QMargins(frame.left, frame.top, frame.right, frame.bottom));
  }
  top_->hide();
}

// Listed in the task bar and the window switcher while it is off the screen: minimised
// (iconic) as an ordinary window. A tool window is left out of both by every window
// manager, and of the window switchers of xfwm4, kwin and GNOME.
bool QtWindow::MinimizeToTaskBar() {
  XCalls* x = desktop_.X();
  if (in_task_bar_) return true;
  if (!x || !x->WindowManagerRunning() || handle_ == 0) return false;
  Hide();
  // The window manager must have let go of it before it takes it on as another kind.
  x->AwaitWithdrawn(handle_, kFrameAnswerMs);
  own_flags_ = top_->windowHandle()->flags();
  // The toolkit writes the type, the Motif hints and the owner (none: a normal window
  // is transient for nothing) from the flags; the states the window manager left are
  // cleared, so that nothing of the tool window's stays.
  top_->windowHandle()->setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::WindowMinimizeButtonHint);
  x->SetTransientFor(handle_, 0);
  x->ClearStates(handle_);
  in_task_bar_ = true;
  top_->setWindowState((top_->windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
  top_->setAttribute(Qt::WA_ShowWithoutActivating, true);
  top_->windowHandle()->setProperty("_q_showWithoutActivating", true);
  top_->show();
  QGuiApplication::sync();
  seen_minimised_ = false;
  back_since_.invalidate();
  minimised_at_.start();
  // Minimised before anything else happens on the desktop: a window manager that moves
  // the keyboard to it meanwhile (the browser hidden next had it) shows it instead.
  QElapsedTimer waited;
  waited.start();
  while (!seen_minimised_ && waited.elapsed() < kFrameAnswerMs) {
    CheckTaskBar();
    if (!seen_minimised_) QThread::msleep(5);
  }
  // A window manager that maps it as it is, not minimised, is asked once it has it.
  if (!seen_minimised_ && x->Viewable(handle_)) x->Iconify(handle_);
  // The user brings it back through the window manager, which may tell the toolkit
  // nothing it goes by: it is looked at while it is in the task bar.
  task_bar_watch_->start();
  return true;
}

void QtWindow::StateChanged() {
  if (!in_task_bar_) return;
  // Later: the toolkit is in the middle of telling of the change.
  QTimer::singleShot(0, top_, [this] { CheckTaskBar(); });
}

void QtWindow::CheckTaskBar() {
  XCalls* x = desktop_.X();
  if (!in_task_bar_ || !x) return;
  // What the window manager says, not the toolkit: mutter keeps a minimised window's
  // WM_STATE Normal (and the window mapped, for its previews), and the toolkit, which goes
  // by WM_STATE alone, then takes it for shown. Minimised is Iconic or hidden.
  const bool minimised = x->AwaitIconic(handle_, 0) || x->HasState(handle_, "_NET_WM_STATE_HIDDEN");
  if (minimised) {
    seen_minimised_ = true;
    back_since_.invalidate();
    return;
  }
  // Not yet taken on as minimised, or back: only once it has been minimised is it back.
  if (!seen_minimised_ || !x->Viewable(handle_)) return;
  // Shown again a moment after it went, by the window manager alone (kwin, at times, as
  // the browser hidden with it goes), without the keyboard that the user's pick gives it
  // soon after: minimised again.
  if (minimised_at_.elapsed() < kTaskBarSettleMs && x->ActiveWindow() != handle_) {
    if (!back_since_.isValid()) back_since_.start();
    if (back_since_.elapsed() >= kTaskBarPickMs) {
      back_since_.invalidate();
      x->Iconify(handle_);
    }
    return;
  }
  back_since_.invalidate();
  LeaveTaskBar();
  if (on_restored_by_user)
    Raise(on_restored_by_user);
  else
    Show();
}

void QtWindow::LeaveTaskBar() {
  if (!in_task_bar_) return;
  in_task_bar_ = false;
  task_bar_watch_->stop();
  // Where it was before it went to the task bar stays where it comes back: kept_ is from
  // that hide, and the window manager may have put the ordinary window elsewhere.
  top_->hide();
  top_->setWindowState(top_->windowState() & ~Qt::WindowMinimized);
  if (XCalls* x = desktop_.X()) {
    x->AwaitWithdrawn(handle_, kFrameAnswerMs);
    x->ClearStates(handle_);
  }
  top_->windowHandle()->setFlags(own_flags_);
  desktop_.DropMinimiseAndMaximise(handle_);
  desktop_.SeparateWindowGroup(handle_);
}

void QtWindow::PaintNow() {
  top_->repaint();
}

void QtWindow::CloseRequested() {
  // No window of the program has a control box: each ends by its own command (the
  // palette's exit, the help window's exit, the options dialog's close). Where the window
  // manager draws a close box anyway, or closes on a key, closing presses that command's
  // button. Later, as a click is: its handler may destroy this window, which is in the
  // middle of its close event now; a button destroyed meanwhile is not pressed.
  if (form_.close_button.empty()) return;
  QtControlBase* button = FindControl(form_.close_button);
  if (!button || button->Kind() != ControlKind::kPushButton) return;
  QMetaObject::invokeMethod(button->Widget(), "click", Qt::QueuedConnection);
}

bool QtWindow::EnterPressed() {
  return PressIfReachable(DefaultButton());
}

bool QtWindow::EscapePressed() {
  return PressIfReachable(ButtonMarked(&platform::ControlForm::cancel_button));
}

bool QtWindow::PressIfReachable(QtControlBase* button) {
  if (!button || !button->Widget()->isVisible() || !button->Widget()->isEnabled()) return false;
  static_cast<QtPushButton*>(button)->Press();
  return true;
}

void QtWindow::Resized() {
  FitClient();
}

void QtWindow::BackgroundClicked() {
  Raise(on_click);
}

QtControlBase* QtWindow::FindControl(const std::string& name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

QtControlBase* QtWindow::ControlByHandle(platform::WindowHandle handle) const {
  for (const auto& control : controls_)
    if (control->ControlHandle() == handle) return control.get();
  return nullptr;
}

QtControlBase* QtWindow::ControlOfWidget(const QWidget* widget) const {
  for (const auto& control : controls_)
    if (control->Widget() == widget) return control.get();
  return nullptr;
}

QtControlBase* QtWindow::DefaultButton() const {
  return ButtonMarked(&platform::ControlForm::default_button);
}

QtControlBase* QtWindow::ButtonMarked(bool platform::ControlForm::*mark) const {
  for (const auto& control : controls_)
    if (control->Kind() == ControlKind::kPushButton && control->Form().*mark) return control.get();
  return nullptr;
}

QButtonGroup* QtWindow::OptionGroup(const std::string& group) {
  QButtonGroup*& made = groups_[group];
  if (!made) made = new QButtonGroup(top_);
  return made;
}

const platform::ImageListForm* QtWindow::FindImageList(const std::string& name) const {
  for (const auto& list : form_.image_lists)
    if (list.name == name) return &list;
  return nullptr;
}

template <typename T>
T& QtWindow::Typed(const std::string& name, const char* kind) {
  QtControlBase* control = FindControl(name);
  if (!control) throw std::logic_error(form_.name + " has no control " + name);
  auto* typed = dynamic_cast<T*>(control);
  if (!typed) throw std::logic_error(form_.name + "." + name + " is not a " + kind);
  return *typed;
}

platform::Control& QtWindow::GetControl(const std::string& name) {
  QtControlBase* control = FindControl(name);
  if (!control) throw std::logic_error(form_.name + " has no control " + name);
  return control->AsControl();
}
platform::PushButton& QtWindow::GetButton(const std::string& name) {
  return Typed<QtPushButton>(name, "push button");
}
platform::CheckBox& QtWindow::GetCheckBox(const std::string& name) {
  return Typed<QtCheckBox>(name, "check box");
}
platform::OptionButton& QtWindow::GetOptionButton(const std::string& name) {
  return Typed<QtOptionButton>(name, "option button");
}
platform::TextBox& QtWindow::GetTextBox(const std::string& name) {
  return Typed<QtTextBox>(name, "text box");
}
platform::ComboBox& QtWindow::GetComboBox(const std::string& name) {
  return Typed<QtComboBox>(name, "combo box");
}
platform::Label& QtWindow::GetLabel(const std::string& name) {
  return Typed<QtLabel>(name, "label");
}
platform::Frame& QtWindow::GetFrame(const std::string& name) {
  return Typed<QtFrame>(name, "frame");
}
platform::PictureBox& QtWindow::GetPictureBox(const std::string& name) {
  return Typed<QtPictureBox>(name, "picture box");
}
platform::ImageBox& QtWindow::GetImage(const std::string& name) {
  return Typed<QtImageBox>(name, "image");
}
platform::Toolbar& QtWindow::GetToolbar(const std::string& name) {
  return Typed<QtToolbar>(name, "toolbar");
}

platform::PopupMenu& QtWindow::GetMenu(const std::string& name) {
  for (auto& menu : menus_)
    if (menu->Name() == name) return *menu;
  throw std::logic_error(form_.name + " has no menu " + name);
}

platform::Timer& QtWindow::AddTimer(const std::string& name, int interval_ms) {
  for (const auto& timer : timers_)
    if (timer->Name() == name) throw std::logic_error(form_.name + ": two timers named " + name);
  timers_.push_back(std::make_unique<QtTimer>(name, interval_ms));
  return *timers_.back();
}

}  // namespace jorv::qt
