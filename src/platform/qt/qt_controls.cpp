#include "platform/qt/qt_controls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cmath>

#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_fit.h"
#include "platform/qt/qt_images.h"
#include "platform/qt/qt_input.h"
#include "platform/qt/qt_window.h"

namespace jorv::qt {

using platform::ControlKind;
using platform::kEnterKey;
using platform::kEscapeKey;
using platform::Twips;

// Returning false lets the event go on to the widget, which is what happens once the control has
// detached. The widget check makes the cast below valid.
bool Relay::eventFilter(QObject* watched, QEvent* event) {
  if (!target_ || !watched->isWidgetType()) return false;
  return target_->HandleEvent(static_cast<QWidget*>(watched), event);
}

QtControlBase::QtControlBase(QtWindow& window, const platform::ControlForm& form,
                             platform::WindowHandle handle)
    : window_(window),
      form_(form),
      handle_(handle),
      place_(form.place),
      font_(form.font),
      caption_(form.caption),
      fore_(form.fore) {
  // A negative size counts as zero, as in BaseMove: a width of -15 becomes 0.
  place_.width = std::max(place_.width, Twips{0});
  place_.height = std::max(place_.height, Twips{0});
}

// A relay is deleted with its widget, which may go before or after the control. The QPointer is
// null in the first case; in the second, detaching keeps later events from reaching a destroyed
// control.
QtControlBase::~QtControlBase() {
  for (auto& relay : relays_)
    if (relay) relay->Detach();
}

QtDesktop& QtControlBase::Desktop() const {
  return window_.Desktop();
}

// Null makes Attach use the window's client area. A control naming itself as its container gets
// null too, so it is never made its own parent.
QtControlBase* QtControlBase::Container() const {
  if (form_.container.empty()) return nullptr;
  QtControlBase* frame = window_.FindControl(form_.container);
  return frame == this ? nullptr : frame;
}

bool QtControlBase::HasOwnWindow() const {
  return platform::HasOwnWindow(form_.kind);
}

bool QtControlBase::TakesFocus() const {
  return platform::TakesFocus(form_.kind);
}

// HandleEvent also consumes the mouse events of these kinds. Text boxes get their click from a
// release as well, but are left out here because their edit field still needs the event.
bool QtControlBase::ClickFromRelease() const {
  switch (form_.kind) {
    case ControlKind::kLabel:
    case ControlKind::kPictureBox:
    case ControlKind::kImage:
    case ControlKind::kFrame:
      return true;
    default:
      return false;
  }
}

void QtControlBase::Attach(QWidget* widget) {
  widget_ = widget;
  QtControlBase* frame = Container();
  // The frame must already have its widget, or this one would be left without a parent and become
  // a top-level window. Qt hides a widget given a new parent, so visibility is set further down.
  widget_->setParent(frame ? frame->Widget() : window_.Client());
  if (!TakesFocus()) widget_->setFocusPolicy(Qt::NoFocus);
  widget_->setFont(ToQFont(font_));
  if (fore_ != platform::kDefaultColour) BaseSetForeColour(fore_);
  // Plain widgets paint their background from Window, and only with auto-fill on; entry fields use
  // Base. Button face is looked up in the application's palette, not converted as a colour value.
  if (form_.back != platform::kDefaultColour && !form_.transparent) {
    QPalette palette = widget_->palette();
    const QColor back = form_.back == platform::kButtonFace
                            ? QApplication::palette().color(QPalette::Button)
                            : ToQColor(form_.back);
    palette.setColor(QPalette::Window, back);
    palette.setColor(QPalette::Base, back);
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(true);
  }
  // What a screen reader says of it.
  if (!form_.accessible_name.empty()) widget_->setAccessibleName(ToQ(form_.accessible_name));
  widget_->setAccessibleDescription(ToQ(form_.description));
  Watch(widget_);
  ShowCaption();
  ApplyPlace();
  widget_->setVisible(form_.visible);
  Refit();
}

// The widget holds the current description; form_ keeps only the initial one.
std::string QtControlBase::BaseDescription() const {
  return FromQ(widget_->accessibleDescription());
}

void QtControlBase::BaseSetDescription(const std::string& text) {
  widget_->setAccessibleDescription(ToQ(text));
}

void QtControlBase::Watch(QWidget* widget) {
  auto* relay = new Relay(widget, this);
  widget->installEventFilter(relay);
  relays_.emplace_back(relay);
}

void QtControlBase::ApplyPlace() {
  const QtDesktop& d = Desktop();
  // Each value is rounded by itself. At 15 twips a pixel, left 100 and width 100 both become 7, so
  // the right edge is at 14, although 200 twips alone would give 13.
  widget_->setGeometry(d.PixelsX(place_.left), d.PixelsY(place_.top), d.PixelsX(place_.width),
                       d.PixelsY(place_.height));
  Refit();
}

void QtControlBase::BaseMove(Twips left, Twips top, Twips width, Twips height) {
  place_ = platform::Rect{left, top, std::max(width, Twips{0}), std::max(height, Twips{0})};
  ApplyPlace();
}

void QtControlBase::BaseSetFontSize(float points) {
  font_.size = points;
  widget_->setFont(ToQFont(font_));
  ApplyPlace();
}

// Asks for the control's own setting: isVisible would also be false while the window or the
// container is hidden.
bool QtControlBase::BaseVisible() const {
  return !widget_->isHidden();
}

void QtControlBase::BaseSetVisible(bool visible) {
  widget_->setVisible(visible);
  Refit();  // a hidden control's text is fitted when it shows
}

// Kept apart from the widget's state, which is also disabled when its container is.
void QtControlBase::BaseSetEnabled(bool enabled) {
  enabled_ = enabled;
  widget_->setEnabled(enabled);
}

platform::Status QtControlBase::BaseSetFocus() {
  if (!window_.Visible()) return platform::Fail(form_.name + ": its window is hidden");
  if (!widget_->isVisibleTo(window_.Top())) return platform::Fail(form_.name + ": not visible");
  if (!widget_->isEnabled()) return platform::Fail(form_.name + ": disabled");
  if (!TakesFocus()) return platform::Fail(form_.name + ": takes no focus");
  // Another program's active window keeps the activation; the focus waits in ours. The
  // window manager is asked, not Qt: Qt learns of a change of activation only later, and
  // activating the window then would take the keyboard back from a browser just shown.
  if (QApplication::activeWindow() && !window_.Desktop().AnotherProgramActive())
    window_.Top()->activateWindow();
  // The control shows its focus ring from now on, as after a move by the keys: the
  // toolkit shows the ring only once the keys have moved the focus in that window, and
  // the user of the keys must see where they go from the first.
  window_.Top()->setAttribute(Qt::WA_KeyboardFocusChange);
  widget_->setFocus(Qt::OtherFocusReason);
  return {};
}

void QtControlBase::BaseSetForeColour(platform::Colour colour) {
  fore_ = colour;
  if (colour == platform::kDefaultColour) return;
  QPalette palette = widget_->palette();
  // Labels, buttons and entry fields draw their text from different palette roles.
  for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    palette.setColor(role, ToQColor(colour));
  widget_->setPalette(palette);
}

void QtControlBase::BaseSetCaption(const std::string& caption) {
  caption_ = caption;
  ShowCaption();
  Refit();
}

bool QtControlBase::HandleEvent(QWidget* source, QEvent* event) {
  // An event already raised on a child is not raised again (RepeatedInput).
  if (repeated_.Repeats(event)) return false;
  const QEvent::Type type = event->type();
  platform::Control& control = AsControl();
  const QtDesktop& d = Desktop();
  switch (type) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // Opening a drop-down or a menu, or another window taking the activation, leaves
      // the focus where it is.
      if (source != widget_ || reason == Qt::PopupFocusReason ||
          reason == Qt::ActiveWindowFocusReason)
        return false;
      Raise(type == QEvent::FocusIn ? control.on_got_focus : control.on_lost_focus);
      return false;
    }
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      const int code = VirtualKey(key->key());
      if (code == 0) return false;
      // A focused button takes Enter before the window is offered it.
      if (code == kEnterKey && form_.kind == ControlKind::kPushButton) {
        static_cast<QtPushButton*>(this)->Press();
        return true;
      }
      // Enter in a multi-line box makes a new line, so the window is not offered it. Keys the
      // window takes raise no on_key_down.
      const bool multiline = form_.kind == ControlKind::kTextBox && form_.multiline;
      if (code == kEnterKey && !multiline && window_.EnterPressed()) return true;
      if (code == kEscapeKey && window_.EscapePressed()) return true;
      Raise(control.on_key_down, code, ShiftCode(key->modifiers()));
      return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Measured from the control's corner even when a child got the event: 6 pixels into a child
      // that starts at 4 is 10, or 150 twips at 15 a pixel.
      const QPoint at = source->mapTo(widget_, mouse->position().toPoint());
      const Twips x = d.TwipsX(at.x());
      const Twips y = d.TwipsY(at.y());
      const int shift = ShiftCode(mouse->modifiers());
      // Worked out before any handler runs: a handler may destroy this control, and the return
      // below must not touch it then.
      const bool consume = ClickFromRelease();
      if (type == QEvent::MouseButtonPress) {
        Raise(control.on_mouse_down, ButtonCode(mouse->button()), shift, x, y);
      } else if (type == QEvent::MouseMove) {
        // A move has no button of its own, so the buttons held down are reported.
        Raise(control.on_mouse_move, ButtonCode(mouse->buttons()), shift, x, y);
      } else if (type == QEvent::MouseButtonDblClick) {
        if (auto* edit = qobject_cast<QLineEdit*>(source)) {
          // The edit field's own double click (it selects a word) first, so that what the
          // handler selects is what stays selected.
          static_cast<QObject*>(edit)->event(event);
          Raise(control.on_double_click);
          // The field has already had this event, so it must not be delivered again.
          return true;
        }
        Raise(control.on_double_click);
      } else if (mouse->button() == Qt::LeftButton && widget_->rect().contains(at) &&
                 (consume || form_.kind == ControlKind::kTextBox)) {
        // A press dragged off the control and released outside gives no click. A double click on a
        // label raises click, double click, click, as both releases come here.
        Raise(control.on_click);
      }
      return consume;
    }
    default:
      return false;
  }
}

}  // namespace jorv::qt
