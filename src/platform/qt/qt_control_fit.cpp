// Fitting each control's text to the room its window shows of it (QtControlBase::
// FitText and the helpers every kind uses).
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

void QtCheckBox::FitText() {
  FitIndicatorCaption(box_->text(), QStyle::SE_CheckBoxContents);
}

void QtOptionButton::FitText() {
  FitIndicatorCaption(button_->text(), QStyle::SE_RadioButtonContents);
}

namespace {

// A text document's own margin around its text, in pixels.
constexpr int kDocumentMargin = 4;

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

}  // namespace jorv::qt
