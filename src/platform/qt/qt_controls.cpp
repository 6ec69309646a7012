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
#include "platform/qt/qt_window.h"

namespace jorv::qt {

using platform::ControlKind;
using platform::Twips;

namespace {

int ButtonCode(Qt::MouseButtons buttons) {
  int code = 0;
  if (buttons & Qt::LeftButton) code |= platform::kLeftButton;
  if (buttons & Qt::RightButton) code |= platform::kRightButton;
  if (buttons & Qt::MiddleButton) code |= platform::kMiddleButton;
  return code;
}

int ShiftCode(Qt::KeyboardModifiers modifiers) {
  int code = 0;
  if (modifiers & Qt::ShiftModifier) code |= platform::kShift;
  if (modifiers & Qt::ControlModifier) code |= platform::kCtrl;
  if (modifiers & Qt::AltModifier) code |= platform::kAlt;
  return code;
}

using platform::kEnterKey;
using platform::kEscapeKey;
using platform::kMenuKey;

// A text document's own margin around its text, in pixels.
constexpr int kDocumentMargin = 4;

}  // namespace

int VirtualKey(int qt_key) {
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return 'A' + (qt_key - Qt::Key_A);
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return '0' + (qt_key - Qt::Key_0);
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return 112 + (qt_key - Qt::Key_F1);
  switch (qt_key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kEnterKey;
    case Qt::Key_Escape:
      return kEscapeKey;
    case Qt::Key_Menu:
      return kMenuKey;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    default:
      return 0;
  }
}

bool Relay::eventFilter(QObject* watched, QEvent* event) {
  if (!target_ || !watched->isWidgetType()) return false;
  return target_->HandleEvent(static_cast<QWidget*>(watched), event);
}

// --- base -------------------------------------------------------------------------

QtControlBase::QtControlBase(QtWindow& window, const platform::ControlForm& form,
                             platform::WindowHandle handle)
    : window_(window),
      form_(form),
      handle_(handle),
      place_(form.place),
      font_(form.font),
      caption_(form.caption),
      fore_(form.fore) {
  place_.width = std::max(place_.width, Twips{0});
  place_.height = std::max(place_.height, Twips{0});
}

QtControlBase::~QtControlBase() {
  for (auto& relay : relays_)
    if (relay) relay->Detach();
}

QtDesktop& QtControlBase::Desktop() const {
  return window_.Desktop();
}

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
  widget_->setParent(frame ? frame->Widget() : window_.Client());
  if (!TakesFocus()) widget_->setFocusPolicy(Qt::NoFocus);
  widget_->setFont(ToQFont(font_));
  if (fore_ != platform::kDefaultColour) BaseSetForeColour(fore_);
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
  widget_->setGeometry(d.PixelsX(place_.left), d.PixelsY(place_.top), d.PixelsX(place_.width),
                       d.PixelsY(place_.height));
  Refit();
}

void QtControlBase::Refit() {
  if (!window_.FitsWait()) FitText();
}

void QtControlBase::SetFittedFont(const QFont& font) {
  if (widget_->font() != font) widget_->setFont(font);
}

QRect QtControlBase::TextRoom(const QRect& contents) const {
  if (widget_->isHidden() || MostlyHidden(widget_)) return {};
  QRect room = contents & ShownPart(widget_);
  if (const auto* frame = dynamic_cast<const QtFrame*>(Container()))
    room &= frame->Inside().translated(-widget_->pos());
  return room;
}

void QtControlBase::FitIndicatorCaption(const QString& caption, int contents_element) {
  QStyleOptionButton option;
  option.initFrom(widget_);
  option.text = caption;
  const QRect contents = widget_->style()->subElementRect(
      static_cast<QStyle::SubElement>(contents_element), &option, widget_);
  const QRect room = TextRoom(contents);
  if (room.isEmpty()) return;
  SetFittedFont(FitCaption(ToQFont(font_), caption, contents, Qt::AlignLeft | Qt::AlignVCenter,
                           room, widget_));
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

bool QtControlBase::BaseVisible() const {
  return !widget_->isHidden();
}

void QtControlBase::BaseSetVisible(bool visible) {
  widget_->setVisible(visible);
  Refit();  // a hidden control's text is fitted when it shows
}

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
  widget_->setFocus(Qt::OtherFocusReason);
  return {};
}

void QtControlBase::BaseSetForeColour(platform::Colour colour) {
  fore_ = colour;
  if (colour == platform::kDefaultColour) return;
  QPalette palette = widget_->palette();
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
  // One event is offered to a widget and then to its parent when the first ignores it;
  // it is raised once.
  const QEvent::Type type = event->type();
  if (event->isInputEvent()) {
    const auto* input = static_cast<QInputEvent*>(event);
    // A mouse event reaches the parent as a copy (same type, time and place), not as the
    // same object: a right press on a toolbar button came to the toolbar twice.
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    const QPointF global = mouse ? mouse->globalPosition() : QPointF();
    const bool same_mouse = mouse && input->timestamp() != 0 &&
                            input->timestamp() == last_timestamp_ && global == last_global_;
    if ((event == last_event_ || same_mouse) && static_cast<int>(type) == last_type_ &&
        input->timestamp() == last_timestamp_)
      return false;
    last_event_ = event;
    last_type_ = static_cast<int>(type);
    last_timestamp_ = input->timestamp();
    last_global_ = global;
  }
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
      if (code == kEnterKey && form_.kind == ControlKind::kPushButton) {
        static_cast<QtPushButton*>(this)->Press();
        return true;
      }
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
      const QPoint at = source->mapTo(widget_, mouse->position().toPoint());
      const Twips x = d.TwipsX(at.x());
      const Twips y = d.TwipsY(at.y());
      const int shift = ShiftCode(mouse->modifiers());
      const bool consume = ClickFromRelease();
      if (type == QEvent::MouseButtonPress) {
        Raise(control.on_mouse_down, ButtonCode(mouse->button()), shift, x, y);
      } else if (type == QEvent::MouseMove) {
        Raise(control.on_mouse_move, ButtonCode(mouse->buttons()), shift, x, y);
      } else if (type == QEvent::MouseButtonDblClick) {
        if (auto* edit = qobject_cast<QLineEdit*>(source)) {
          // The edit field's own double click (it selects a word) first, so that what the
          // handler selects is what stays selected.
          static_cast<QObject*>(edit)->event(event);
          Raise(control.on_double_click);
          return true;
        }
        Raise(control.on_double_click);
      } else if (mouse->button() == Qt::LeftButton && widget_->rect().contains(at) &&
                 (consume || form_.kind == ControlKind::kTextBox)) {
        Raise(control.on_click);
      }
      return consume;
    }
    default:
      return false;
  }
}

// --- push buttons, check boxes, option buttons, frames ----------------------------

QtPushButton::QtPushButton(QtWindow& window, const platform::ControlForm& form,
                           platform::WindowHandle h)
    : QtControl(window, form, h) {
  auto* button = new QPushButton();
  button->setAutoDefault(false);
  Attach(button);
  auto* relay = relays_.front().data();
  QObject::connect(button, &QPushButton::clicked, relay, [relay] {
    if (auto* self = relay->Target()) Raise(self->AsControl().on_click);
  });
}

void QtPushButton::Press() {
  static_cast<QPushButton*>(widget_)->click();
}

void QtPushButton::ShowCaption() {
  static_cast<QPushButton*>(widget_)->setText(ToQ(caption_));
}

void QtPushButton::FitText() {
  auto* button = static_cast<QPushButton*>(widget_);
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const QRect contents =
      button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
  // The style's contents begin on the bevel just inside the border: a glyph on it runs into
  // the border, so the glyphs keep a pixel inside the contents all round.
  const QRect room = TextRoom(contents.adjusted(1, 1, -1, -1));
  if (room.isEmpty()) return;
  SetFittedFont(
      FitCaption(ToQFont(font_), button->text(), contents, Qt::AlignCenter, room, button));
}

QtCheckBox::QtCheckBox(QtWindow& window, const platform::ControlForm& form,
                       platform::WindowHandle h)
    : QtControl(window, form, h), box_(new QCheckBox()) {
  Attach(box_);
  auto* relay = relays_.front().data();
  QObject::connect(box_, &QCheckBox::toggled, relay, [relay](bool on) {
    if (auto* self = relay->Target())
      Raise(static_cast<QtCheckBox*>(self)->on_change, on ? std::int16_t{-1} : std::int16_t{0});
  });
  QObject::connect(box_, &QCheckBox::clicked, relay, [relay] {
    if (auto* self = relay->Target()) Raise(self->AsControl().on_click);
  });
}

std::int16_t QtCheckBox::Value() const {
  return box_->isChecked() ? std::int16_t{-1} : std::int16_t{0};
}

void QtCheckBox::SetValue(std::int16_t value) {
  box_->setChecked(value != 0);  // toggled, and so on_change, only on a change
}

void QtCheckBox::ShowCaption() {
  box_->setText(ToQ(caption_));
}

void QtCheckBox::FitText() {
  FitIndicatorCaption(box_->text(), QStyle::SE_CheckBoxContents);
}

QtOptionButton::QtOptionButton(QtWindow& window, const platform::ControlForm& form,
                               platform::WindowHandle h)
    : QtControl(window, form, h), button_(new QRadioButton()) {
  Attach(button_);
  window.OptionGroup(form.group)->addButton(button_);
  auto* relay = relays_.front().data();
  QObject::connect(button_, &QRadioButton::toggled, relay, [relay](bool on) {
    if (!on) return;
    if (auto* self = relay->Target()) Raise(static_cast<QtOptionButton*>(self)->on_select);
  });
  QObject::connect(button_, &QRadioButton::clicked, relay, [relay] {
    if (auto* self = relay->Target()) Raise(self->AsControl().on_click);
  });
}

bool QtOptionButton::Selected() const {
  return button_->isChecked();
}

void QtOptionButton::SetSelected(bool selected) {
  if (selected) {
    button_->setChecked(true);
    return;
  }
  // An exclusive group keeps one button on; clearing one from code clears it alone.
  QButtonGroup* group = button_->group();
  if (group) group->setExclusive(false);
  button_->setChecked(false);
  if (group) group->setExclusive(true);
}

void QtOptionButton::ShowCaption() {
  button_->setText(ToQ(caption_));
}

void QtOptionButton::FitText() {
  FitIndicatorCaption(button_->text(), QStyle::SE_RadioButtonContents);
}

QtFrame::QtFrame(QtWindow& window, const platform::ControlForm& form, platform::WindowHandle h)
    : QtControl(window, form, h) {
  auto* frame = new QGroupBox();
  frame->setStyle(ControlStyle());
  Attach(frame);
}

void QtFrame::ShowCaption() {
  static_cast<QGroupBox*>(widget_)->setTitle(ToQ(caption_));
}

namespace {
QStyleOptionGroupBox FrameOption(const QGroupBox* frame) {
  QStyleOptionGroupBox option;
  option.initFrom(frame);
  option.text = frame->title();
  option.lineWidth = 1;
  option.textAlignment = frame->alignment();
  option.subControls = QStyle::SC_GroupBoxFrame;
  if (!frame->title().isEmpty()) option.subControls |= QStyle::SC_GroupBoxLabel;
  return option;
}
}  // namespace

QRect QtFrame::Inside() const {
  const auto* frame = static_cast<const QGroupBox*>(widget_);
  const QStyleOptionGroupBox option = FrameOption(frame);
  return frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents,
                                        frame);
}

void QtFrame::FitText() {
  auto* frame = static_cast<QGroupBox*>(widget_);
  if (frame->title().isEmpty() || MostlyHidden(frame)) return;
  // The title stands on the top border, between the corners, a little way in from them.
  const QFont font = ToQFont(font_);
  const QRect room = QRect(kFrameTitleLeft, 0, std::max(frame->width() - 2 * kFrameTitleLeft, 0),
                           QFontMetrics(font).height()) &
                     ShownPart(frame);
  SetFittedFont(FitCaption(font, frame->title(),
                           room.adjusted(kFrameTitleGap, 0, -kFrameTitleGap, 0),
                           Qt::AlignLeft | Qt::AlignVCenter, room));
  for (const auto& control : window_.Controls())
    if (control->Form().container == form_.name) control->Refit();
}

// --- labels, pictures, images -----------------------------------------------------

QtLabel::QtLabel(QtWindow& window, const platform::ControlForm& form, platform::WindowHandle h)
    : QtControl(window, form, h), label_(new QLabel()) {
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(form.word_wrap);
  switch (form.align) {
    case platform::Align::kLeft:
      label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      break;
    case platform::Align::kCenter:
      label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      break;
    case platform::Align::kRight:
      label_->setAlignment(Qt::AlignRight | Qt::AlignTop);
      break;
  }
  Attach(label_);
}

void QtLabel::ShowCaption() {
  label_->setText(ToQ(caption_));
  if (form_.auto_size) ApplyPlace();
}

void QtLabel::ApplyPlace() {
  if (form_.auto_size) {
    const QtDesktop& d = Desktop();
    if (form_.word_wrap) {
      const int width = d.PixelsX(place_.width);
      place_.height = d.TwipsY(label_->heightForWidth(width));
    } else {
      const QSize size = label_->sizeHint();
      // Slanted glyphs reach past the text's advance; the label makes room for them on
      // both sides, whichever way it aligns its text.
      const QFontMetricsF fm(label_->font());
      const QString text = label_->text();
      const QRectF glyphs = fm.tightBoundingRect(text);
      const qreal overhang =
          std::max({0.0, glyphs.right() - fm.horizontalAdvance(text), -glyphs.left()});
      place_.width = d.TwipsX(size.width() + 2 * static_cast<int>(std::ceil(overhang)));
      place_.height = d.TwipsY(size.height());
    }
  }
  QtControlBase::ApplyPlace();
}

void QtLabel::FitText() {
  if (form_.auto_size) return;
  const QRect contents = label_->contentsRect();
  const QRect room = TextRoom(contents);
  if (room.isEmpty()) return;
  if (form_.word_wrap)
    SetFittedFont(FitLines(ToQFont(font_), label_->text(), contents.width(), room.height()));
  else
    SetFittedFont(
        FitCaption(ToQFont(font_), label_->text(), contents, label_->alignment(), room, label_));
}

QtPictureBox::QtPictureBox(QtWindow& window, const platform::ControlForm& form,
                           platform::WindowHandle h)
    : QtControl(window, form, h) {
  auto* area = new QWidget();
  area->setMouseTracking(true);
  Attach(area);
}

QtImageBox::QtImageBox(QtWindow& window, const platform::ControlForm& form,
                       platform::WindowHandle h)
    : QtControl(window, form, h), label_(new QLabel()) {
  label_->setScaledContents(true);
  Attach(label_);
}

void QtImageBox::SetPicture(const std::string& picture_name) {
  picture_ = picture_name;
  label_->setPixmap(NamedPicture(picture_name));
}

void QtImageBox::ApplyPlace() {
  QtControlBase::ApplyPlace();
}

// --- text boxes and combo boxes ---------------------------------------------------

QtTextBox::QtTextBox(QtWindow& window, const platform::ControlForm& form, platform::WindowHandle h)
    : QtControl(window, form, h) {
  if (form.multiline) {
    lines_ = new QPlainTextEdit();
    lines_->setReadOnly(form.read_only);
    lines_->setVerticalScrollBarPolicy(form.vertical_scroll ? Qt::ScrollBarAsNeeded
                                                            : Qt::ScrollBarAlwaysOff);
    lines_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Attach(lines_);
    Watch(lines_->viewport());
  } else {
    line_ = new QLineEdit();
    // Before anything asks the line how a screen reader sees it.
    if (form.status_line) MarkStatusLine(line_);
    line_->setReadOnly(form.read_only);
    // The text stands at the top of the box, as in the desktop's own one-line boxes: a box
    // that its window shows only the upper part of still shows its text.
    switch (form.align) {
      case platform::Align::kLeft:
        line_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        break;
      case platform::Align::kCenter:
        line_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        break;
      case platform::Align::kRight:
        line_->setAlignment(Qt::AlignRight | Qt::AlignTop);
        break;
    }
    Attach(line_);
  }
}

std::string QtTextBox::Text() const {
  return line_ ? FromQ(line_->text()) : FromQ(lines_->toPlainText());
}

void QtTextBox::SetText(const std::string& text) {
  caption_ = text;
  ShowCaption();
  Refit();
}

void QtTextBox::ShowCaption() {
  if (line_) {
    line_->setText(ToQ(caption_));
    line_->setCursorPosition(0);
  } else {
    lines_->setPlainText(ToQ(caption_));
  }
}

void QtTextBox::FitText() {
  if (line_)
    FitLineText();
  else if (!form_.vertical_scroll)
    FitManyLines();
}

// A one-line box too small for its font's line with its border loses the border, raises
// its line into the space above its tallest letters, and then draws in the size that fits.
// The line stands one pixel below the top.
void QtTextBox::FitLineText() {
  const auto room = [this] {
    QStyleOptionFrame panel;
    panel.initFrom(line_);
    panel.rect = line_->rect();
    panel.lineWidth = line_->hasFrame()
                          ? line_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, line_)
                          : 0;
    panel.state |= QStyle::State_Sunken;
    return TextRoom(line_->style()->subElementRect(QStyle::SE_LineEditContents, &panel, line_));
  };
  line_->setFrame(true);
  line_->setTextMargins(0, 0, 0, 0);
  QRect shown = room();
  if (shown.isEmpty()) return;
  const QFont font = ToQFont(font_);
  const QFontMetricsF fm(font);
  if (1 + fm.ascent() + fm.descent() <= shown.height() + 0.5) {
    SetFittedFont(font);
    return;
  }
  line_->setFrame(false);
  shown = room();
  const RaisedLine line = FitRaisedLine(font, shown.height());
  SetFittedFont(line.font);
  line_->setTextMargins(0, line.top_margin, 0, 0);
}

// A box of several lines that cannot scroll shows all its lines: too small for them with
// its border and margins, it loses those, and then draws in the size that fits.
void QtTextBox::FitManyLines() {
  const QString text = lines_->toPlainText();
  const QFont font = ToQFont(font_);
  // The font in which the text fits inside the box's present border and margins.
  const auto fitted = [&] {
    const QRect room = TextRoom(lines_->contentsRect());
    const int margin = static_cast<int>(std::ceil(lines_->document()->documentMargin()));
    return FitLines(font, text, room.width() - 2 * margin, room.height() - 2 * margin);
  };
  if (TextRoom(lines_->contentsRect()).isEmpty()) return;
  lines_->setFrameShape(QFrame::StyledPanel);
  lines_->document()->setDocumentMargin(kDocumentMargin);
  if (fitted() != font) {
    lines_->setFrameShape(QFrame::NoFrame);
    lines_->document()->setDocumentMargin(1);
  }
  SetFittedFont(fitted());
}

int QtTextBox::SelStart() const {
  if (line_) return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
  return lines_->textCursor().selectionStart();
}

int QtTextBox::SelLength() const {
  if (line_) return line_->hasSelectedText() ? line_->selectionLength() : 0;
  const QTextCursor cursor = lines_->textCursor();
  return cursor.selectionEnd() - cursor.selectionStart();
}

void QtTextBox::Select(int start, int length) {
  const int size = line_ ? static_cast<int>(line_->text().size())
                         : static_cast<int>(lines_->toPlainText().size());
  start = std::clamp(start, 0, size);
  length = std::clamp(length, 0, size - start);
  if (line_) {
    line_->setSelection(start, length);
    return;
  }
  QTextCursor cursor = lines_->textCursor();
  cursor.setPosition(start);
  cursor.setPosition(start + length, QTextCursor::KeepAnchor);
  lines_->setTextCursor(cursor);
}

QtComboBox::QtComboBox(QtWindow& window, const platform::ControlForm& form,
                       platform::WindowHandle h)
    : QtControl(window, form, h), combo_(new QComboBox()) {
  combo_->setEditable(true);
  // The program keeps the list itself: Enter neither adds to it nor completes from it.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setCompleter(nullptr);
  Attach(combo_);
  Watch(combo_->lineEdit());
  // Its edit field is read by the same name: what the user types there is the location.
  combo_->lineEdit()->setAccessibleName(combo_->accessibleName());
  combo_->lineEdit()->setAccessibleDescription(combo_->accessibleDescription());
  auto* relay = relays_.front().data();
  // Only a pick from the list is a click; typing and Enter are not.
  QObject::connect(combo_, &QComboBox::activated, relay, [relay, combo = combo_](int index) {
    combo->setEditText(combo->itemText(index));
    if (auto* self = relay->Target()) Raise(self->AsControl().on_click);
  });
}

std::string QtComboBox::Text() const {
  return FromQ(combo_->currentText());
}

void QtComboBox::SetText(const std::string& text) {
  caption_ = text;
  ShowCaption();
}

void QtComboBox::ShowCaption() {
  combo_->setEditText(ToQ(caption_));
  combo_->lineEdit()->setCursorPosition(0);
}

void QtComboBox::ApplyPlace() {
  // The height follows the font; the height asked for is not used.
  place_.height = Desktop().TwipsY(combo_->sizeHint().height());
  QtControlBase::ApplyPlace();
}

int QtComboBox::SelStart() const {
  const QLineEdit* edit = combo_->lineEdit();
  return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

int QtComboBox::SelLength() const {
  const QLineEdit* edit = combo_->lineEdit();
  return edit->hasSelectedText() ? edit->selectionLength() : 0;
}

void QtComboBox::Select(int start, int length) {
  QLineEdit* edit = combo_->lineEdit();
  const auto size = static_cast<int>(edit->text().size());
  start = std::clamp(start, 0, size);
  length = std::clamp(length, 0, size - start);
  edit->setSelection(start, length);
}

int QtComboBox::ListCount() const {
  return combo_->count();
}

std::string QtComboBox::ListItem(int index) const {
  if (index < 0 || index >= combo_->count()) return {};
  return FromQ(combo_->itemText(index));
}

void QtComboBox::AddItem(const std::string& text, int index) {
  // Inserting must not change the text in the edit field.
  const QString shown = combo_->currentText();
  if (index < 0 || index >= combo_->count())
    combo_->addItem(ToQ(text));
  else
    combo_->insertItem(index, ToQ(text));
  combo_->setEditText(shown);
}

platform::Status QtComboBox::RemoveItem(int index) {
  if (index < 0 || index >= combo_->count())
    return platform::Fail(form_.name + ": no list entry " + std::to_string(index));
  const QString shown = combo_->currentText();
  combo_->removeItem(index);
  combo_->setEditText(shown);
  return {};
}

}  // namespace jorv::qt
