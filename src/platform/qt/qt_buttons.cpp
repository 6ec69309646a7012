// Push buttons, check boxes, option buttons and frames.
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
#include <QPainter>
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

QtPushButton::QtPushButton(QtWindow& window, const platform::ControlForm& form,
                           platform::WindowHandle h)
    : QtControl(window, form, h) {
  auto* button = new QPushButton();
  // In a dialog a push button is auto-default unless told otherwise, and Enter could then press
  // it.
  button->setAutoDefault(false);
  Attach(button);
  auto* relay = relays_.front().data();
  // The relay is the connection's context, so the connection ends with it; its target may be null,
  // and the click is then dropped.
  QObject::connect(button, &QPushButton::clicked, relay, [relay] {
    if (auto* self = relay->Target()) Raise(self->AsControl().on_click);
  });
}

void QtPushButton::Press() {
  // Raises clicked, and so on_click, as a user's press would; Qt ignores it on a disabled button.
  static_cast<QPushButton*>(widget_)->click();
}

void QtPushButton::ShowCaption() {
  static_cast<QPushButton*>(widget_)->setText(ToQ(caption_));
}

QtCheckBox::QtCheckBox(QtWindow& window, const platform::ControlForm& form,
                       platform::WindowHandle h)
    : QtControl(window, form, h), box_(new QCheckBox()) {
  Attach(box_);
  auto* relay = relays_.front().data();
  // On a user's click Qt emits toggled before clicked, so on_change comes first and on_click
  // already sees the new value. A change made through SetValue raises on_change alone.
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
  // Each nonzero value checks the box, so setting 1 reads back as -1.
  box_->setChecked(value != 0);  // toggled, and so on_change, only on a change
}

void QtCheckBox::ShowCaption() {
  box_->setText(ToQ(caption_));
}

QtOptionButton::QtOptionButton(QtWindow& window, const platform::ControlForm& form,
                               platform::WindowHandle h)
    : QtControl(window, form, h), button_(new QRadioButton()) {
  Attach(button_);
  // Buttons that share form.group join one QButtonGroup, which keeps them exclusive among
  // themselves even when their parent widgets differ.
  window.OptionGroup(form.group)->addButton(button_);
  auto* relay = relays_.front().data();
  QObject::connect(button_, &QRadioButton::toggled, relay, [relay](bool on) {
    // Selecting one button also toggles the previous one off; dropping that signal leaves a single
    // on_select, from the button now on. Clicking a button that is already on raises only
    // on_click.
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
  // While exclusive, the group would refuse to uncheck its checked button. Turning exclusivity
  // back on selects nothing, so the group may stay with no button on until the next selection.
  if (group) group->setExclusive(false);
  button_->setChecked(false);
  if (group) group->setExclusive(true);
}

void QtOptionButton::ShowCaption() {
  button_->setText(ToQ(caption_));
}

namespace {

// The frame's border drawn once more above what the frame holds: a control placed on the
// border (a frame inside a frame that ends a pixel above its bottom) would otherwise
// paint over it. Clicks and the pointer pass through to what lies below. The window puts
// it above the controls the frame holds (QtFrame::KeepBorderOnTop); the frame gives it its
// size.
class FrameBorder final : public QWidget {
 public:
  explicit FrameBorder(QGroupBox* frame) : QWidget(frame), frame_(frame) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStyleOptionGroupBox option;
    option.initFrom(frame_);
    option.text = frame_->title();  // the border stays broken where the title stands
    option.lineWidth = 1;
    option.textAlignment = frame_->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame;
    QPainter painter(this);
    frame_->style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, frame_);
  }

 private:
  QGroupBox* frame_;
};

}  // namespace

QtFrame::QtFrame(QtWindow& window, const platform::ControlForm& form, platform::WindowHandle h)
    : QtControl(window, form, h) {
  auto* frame = new QGroupBox();
  frame->setStyle(ControlStyle());
  border_ = new FrameBorder(frame);
  Attach(frame);
}

void QtFrame::KeepBorderOnTop() {
  border_->raise();
}

void QtFrame::ApplyPlace() {
  QtControlBase::ApplyPlace();
  border_->setGeometry(widget_->rect());
}

void QtFrame::ShowCaption() {
  static_cast<QGroupBox*>(widget_)->setTitle(ToQ(caption_));
}

}  // namespace jorv::qt
