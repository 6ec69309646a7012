// Labels, picture boxes and images.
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

QtLabel::QtLabel(QtWindow& window, const platform::ControlForm& form, platform::WindowHandle h)
    : QtControl(window, form, h), label_(new QLabel()) {
  // A caption with angle brackets is shown as written, not interpreted as rich text.
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(form.word_wrap);
  // Each case adds AlignTop because a QLabel otherwise centres its text vertically.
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
  // Runs after setText, since the size is measured from the label's current text.
  if (form_.auto_size) ApplyPlace();
}

// An auto-sized label replaces the size in place_ with a measured one, in twips, before the base
// class applies it. With word wrap the width stays as asked and the height follows from it;
// without, both come from the text.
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
      // With an advance of 40 and glyphs from -1 to 42.5, the overhang is the larger of 2.5 and 1;
      // it rounds up to 3, and the label grows by 6 pixels. The 0.0 keeps glyphs that lie inside
      // the advance from narrowing it.
      const qreal overhang =
          std::max({0.0, glyphs.right() - fm.horizontalAdvance(text), -glyphs.left()});
      place_.width = d.TwipsX(size.width() + 2 * static_cast<int>(std::ceil(overhang)));
      place_.height = d.TwipsY(size.height());
    }
  }
  QtControlBase::ApplyPlace();
}

QtPictureBox::QtPictureBox(QtWindow& window, const platform::ControlForm& form,
                           platform::WindowHandle h)
    : QtControl(window, form, h) {
  auto* area = new QWidget();
  // Without tracking, Qt reports mouse moves only while a button is held.
  area->setMouseTracking(true);
  Attach(area);
}

QtImageBox::QtImageBox(QtWindow& window, const platform::ControlForm& form,
                       platform::WindowHandle h)
    : QtControl(window, form, h), label_(new QLabel()) {
  // The picture is stretched to fill the label, whatever its proportions.
  label_->setScaledContents(true);
  Attach(label_);
}

// An unknown name gives a null pixmap, which leaves the label blank; picture_ still records the
// name asked for.
void QtImageBox::SetPicture(const std::string& picture_name) {
  picture_ = picture_name;
  label_->setPixmap(NamedPicture(picture_name));
}

void QtImageBox::ApplyPlace() {
  QtControlBase::ApplyPlace();
}

}  // namespace jorv::qt
