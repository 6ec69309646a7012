#include "text_fit.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextDocument>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jorv::testing {

namespace {

// Antialiased edges may reach a little past the box.
constexpr qreal kSlack = 0.5;

bool Inside(const QRectF& inner, const QRectF& outer) {
  return inner.left() >= outer.left() - kSlack && inner.top() >= outer.top() - kSlack &&
         inner.right() <= outer.right() + kSlack && inner.bottom() <= outer.bottom() + kSlack;
}

bool InsideVertically(const QRectF& inner, const QRectF& outer) {
  return inner.top() >= outer.top() - kSlack && inner.bottom() <= outer.bottom() + kSlack;
}

QString Show(const QRectF& r) {
  return QStringLiteral("(%1,%2 %3x%4)")
      .arg(r.x(), 0, 'f', 1)
      .arg(r.y(), 0, 'f', 1)
      .arg(r.width(), 0, 'f', 1)
      .arg(r.height(), 0, 'f', 1);
}

// The text as drawn with mnemonics shown: "&&" is one ampersand, a single one vanishes.
QString WithoutMnemonics(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) {
      shown += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
      shown += QLatin1Char('&');
      ++i;
    }
  }
  return shown;
}

// The part of the widget that its window shows, in the widget's coordinates: clipped by
// every ancestor up to the top-level window.
QRect ShownPart(const QWidget* widget) {
  const QWidget* top = widget->window();
  QRect shown(widget->mapTo(top, QPoint(0, 0)), widget->size());
  for (const QWidget* w = widget->parentWidget(); w && w != top; w = w->parentWidget())
    shown &= QRect(w->mapTo(top, QPoint(0, 0)), w->size());
  shown &= top->rect();
  return shown.translated(-widget->mapTo(top, QPoint(0, 0)));
}

// Where one line of text drawn into box with the alignment puts its glyphs (QPainter's
// drawText: the line box, ascent plus descent, is aligned in the box).
QRectF GlyphsOfLine(const QFont& font, const QString& text, const QRectF& box,
                    Qt::Alignment align) {
  const QFontMetricsF fm(font);
  const qreal advance = fm.horizontalAdvance(text);
  qreal x = box.left();
  if (align & Qt::AlignHCenter)
    x = box.left() + (box.width() - advance) / 2;
  else if (align & Qt::AlignRight)
    x = box.right() - advance;
  qreal top = box.top();
  if (align & Qt::AlignVCenter)
    top = box.top() + (box.height() - fm.height()) / 2;
  else if (align & Qt::AlignBottom)
    top = box.bottom() - fm.height();
  return fm.tightBoundingRect(text).translated(x, top + fm.ascent());
}

QString Name(const QWidget* widget, const QString& text) {
  return QStringLiteral("%1 \"%2\"")
      .arg(QString::fromLatin1(widget->metaObject()->className()), text.left(40));
}

class Checker {
 public:
  QStringList cut;

  void Check(QWidget* widget) {
    if (auto* button = qobject_cast<QPushButton*>(widget))
      PushButton(button);
    else if (auto* box = qobject_cast<QCheckBox*>(widget))
      Indicator(box, box->text(), QStyle::SE_CheckBoxContents, QStyle::SE_CheckBoxIndicator);
    else if (auto* option = qobject_cast<QRadioButton*>(widget))
      Indicator(option, option->text(), QStyle::SE_RadioButtonContents,
                QStyle::SE_RadioButtonIndicator);
    else if (auto* frame = qobject_cast<QGroupBox*>(widget))
      Frame(frame);
    else if (auto* label = qobject_cast<QLabel*>(widget))
      Label(label);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
      LineEdit(edit);
    else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget))
      PlainText(lines);
  }

 private:
  void Report(const QWidget* widget, const QString& text, const QString& what, const QRectF& glyphs,
              const QRectF& room) {
    cut << QStringLiteral("%1: %2: glyphs %3 outside %4")
               .arg(Name(widget, text), what, Show(glyphs), Show(room));
  }

  // A caption drawn on one line into the style's contents rectangle, cut by the window.
  void Caption(const QWidget* widget, const QString& text, const QRect& contents,
               Qt::Alignment align) {
    const QString shown = WithoutMnemonics(text);
    if (shown.trimmed().isEmpty()) return;
    const QRect room = contents & ShownPart(widget);
    const QRectF glyphs = GlyphsOfLine(widget->font(), shown, QRectF(contents), align);
    if (!Inside(glyphs, QRectF(room)))
      Report(widget, text, QStringLiteral("caption"), glyphs, room);
  }

  void PushButton(QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.features = QStyleOptionButton::None;
    if (button->isFlat()) option.features |= QStyleOptionButton::Flat;
    if (button->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    Caption(button, button->text(), contents, Qt::AlignCenter);
  }

  void Indicator(QWidget* widget, const QString& text, QStyle::SubElement contents_element,
                 QStyle::SubElement indicator_element) {
    QStyleOptionButton option;
    option.initFrom(widget);
    option.text = text;
    const QRect contents = widget->style()->subElementRect(contents_element, &option, widget);
    Caption(widget, text, contents, Qt::AlignLeft | Qt::AlignVCenter);
    // A control in a frame stays clear of the frame's border and of its title.
    auto* frame = qobject_cast<QGroupBox*>(widget->parentWidget());
    if (!frame) return;
    const QRect indicator = widget->style()->subElementRect(indicator_element, &option, widget);
    const QRectF glyphs = GlyphsOfLine(widget->font(), WithoutMnemonics(text), QRectF(contents),
                                       Qt::AlignLeft | Qt::AlignVCenter)
                              .united(QRectF(indicator))
                              .translated(QPointF(widget->pos()));
    QStyleOptionGroupBox box = FrameOption(frame);
    // Inside the border and below the title: where the style keeps the frame's contents.
    const QRect within = frame->style()->subControlRect(QStyle::CC_GroupBox, &box,
                                                        QStyle::SC_GroupBoxContents, frame);
    const QRect title =
        frame->style()->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxLabel, frame);
    if (!Inside(glyphs, QRectF(within)))
      Report(widget, text, QStringLiteral("on the border of its frame"), glyphs, within);
    if (!frame->title().isEmpty() && glyphs.intersects(QRectF(title)))
      Report(widget, text, QStringLiteral("under its frame's title"), glyphs, title);
  }

  static QStyleOptionGroupBox FrameOption(QGroupBox* frame) {
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = frame->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!frame->title().isEmpty()) option.subControls |= QStyle::SC_GroupBoxLabel;
    option.features = frame->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    return option;
  }

  void Frame(QGroupBox* frame) {
    if (frame->title().isEmpty()) return;
    QStyleOptionGroupBox option = FrameOption(frame);
    // The style's label rectangle is about as wide as the title, which stands in its middle.
    const QRect title = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, frame);
    Caption(frame, frame->title(), title, Qt::AlignCenter);
  }

  void Label(QLabel* label) {
    const QString text = label->text();
    if (text.trimmed().isEmpty() || label->textFormat() != Qt::PlainText) return;
    const QRect contents = label->contentsRect();
    if (!label->wordWrap() && !text.contains(QLatin1Char('\n'))) {
      Caption(label, text, contents, label->alignment());
      return;
    }
    // Lines of text: each line box (ascent plus descent) is kept whole.
    const QFontMetricsF fm(label->font());
    const QRectF lines = fm.boundingRect(
        QRectF(contents),
        static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0), text);
    const QRect room = contents & ShownPart(label);
    if (!Inside(lines, QRectF(room))) Report(label, text, QStringLiteral("lines"), lines, room);
  }

  // QLineEdit::paintEvent: the text line is centred (or put at the top or bottom, one pixel
  // in) in the style's contents rectangle less the text margins, which also clips it. A
  // long text scrolls sideways, so only the height is looked at.
  void LineEdit(QLineEdit* edit) {
    const QString text = edit->text();
    if (text.trimmed().isEmpty()) return;
    QStyleOptionFrame panel;
    panel.initFrom(edit);
    panel.rect = edit->rect();
    panel.lineWidth = edit->hasFrame()
                          ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, edit)
                          : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    if (edit->isReadOnly()) panel.state |= QStyle::State_ReadOnly;
    panel.features = QStyleOptionFrame::None;
    const QRect contents = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, edit)
                               .marginsRemoved(edit->textMargins());
    const QFontMetrics fm(edit->font());
    const int line_height = std::max(fm.boundingRect(text).height(), fm.height());
    int top = contents.y() + (contents.height() - line_height + 1) / 2;
    if (edit->alignment() & Qt::AlignTop)
      top = contents.y() + 1;
    else if (edit->alignment() & Qt::AlignBottom)
      top = contents.y() + contents.height() - line_height - 1;
    const QFontMetricsF fmf(edit->font());
    const QRectF glyphs =
        fmf.tightBoundingRect(text).translated(contents.x() + 2, top + fm.ascent());
    const QRect room = contents & ShownPart(edit);
    if (!InsideVertically(glyphs, QRectF(room)))
      Report(edit, text, QStringLiteral("line"), glyphs, room);
  }

  // A text box of several lines that cannot scroll must show all its lines.
  void PlainText(QPlainTextEdit* edit) {
    if (edit->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) return;
    const QString text = edit->toPlainText();
    if (text.trimmed().isEmpty()) return;
    QTextDocument* document = edit->document();
    qreal height = 2 * document->documentMargin();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
      height += document->documentLayout()->blockBoundingRect(block).height();
    QWidget* viewport = edit->viewport();
    const QRect room = viewport->rect() & ShownPart(viewport);
    const QRectF lines(0, 0, room.width(), height);
    if (!InsideVertically(lines, QRectF(room)))
      Report(edit, text, QStringLiteral("lines"), lines, room);
  }
};

}  // namespace

QStringList TextsCut(QWidget* window) {
  Checker checker;
  const QList<QWidget*> widgets = window->findChildren<QWidget*>();
  for (QWidget* widget : widgets) {
    // A layout that leaves a control mostly below or beside the window's client area puts
    // it out of sight; a sliver of it may remain.
    if (widget->window() != window) continue;  // a drop-down list, a menu: windows of their own
    const QRect shown = ShownPart(widget);
    if (!widget->isVisibleTo(window) || shown.width() * 2 < widget->width() ||
        shown.height() * 2 < widget->height())
      continue;
    checker.Check(widget);
  }
  return checker.cut;
}

namespace {

// A pixel counts as ink when one of its channels differs from the other picture's (or the
// background's) by more than this: the faint antialiased fringe of a glyph is left out on
// both sides, as it depends on what it is drawn over.
constexpr int kInk = 48;

bool Differs(QRgb a, QRgb b, int ink = kInk) {
  return std::abs(qRed(a) - qRed(b)) > ink || std::abs(qGreen(a) - qGreen(b)) > ink ||
         std::abs(qBlue(a) - qBlue(b)) > ink;
}

// The bounding box of the pixels where the two pictures differ.
QRect InkBetween(const QImage& a, const QImage& b, int ink = kInk) {
  QRect found;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (Differs(a.pixel(x, y), b.pixel(x, y), ink)) found |= QRect(x, y, 1, 1);
  return found;
}

// The part of the window that the button shows, in the window's device pixels: every pixel
// that the part covers, even in part.
QRect DevicePixelsOf(QWidget* window, QPushButton* button) {
  const QRect part = ShownPart(button);
  const QRectF area = QRectF(QRect(button->mapTo(window, part.topLeft()), part.size()));
  const qreal ratio = window->devicePixelRatioF();
  const QPoint first(static_cast<int>(std::floor(area.left() * ratio)),
                     static_cast<int>(std::floor(area.top() * ratio)));
  const QPoint last(static_cast<int>(std::ceil((area.left() + area.width()) * ratio)) - 1,
                    static_cast<int>(std::ceil((area.top() + area.height()) * ratio)) - 1);
  return QRect(first, last);
}

// The ink of a push button's caption, in the window's device pixels, from the window's own
// drawing with and without the caption. The whole window is drawn, so that the caption lands
// on the same device pixels as on the screen (at a fractional ratio a part drawn on its own
// would be placed differently).
QRect CaptionInkRect(QWidget* window, QPushButton* button, int ink = kInk) {
  const QRect pixels = DevicePixelsOf(window, button);
  const QString text = button->text();
  const QImage with = window->grab().toImage().copy(pixels);
  button->setText(QString());
  const QImage without = window->grab().toImage().copy(pixels);
  button->setText(text);
  return InkBetween(with, without, ink).translated(pixels.topLeft());
}

bool ShowsCaption(QWidget* window, QPushButton* button) {
  const QRect part = ShownPart(button);
  return button->window() == window && button->isVisibleTo(window) &&
         !WithoutMnemonics(button->text()).trimmed().isEmpty() &&
         part.width() * 2 >= button->width() && part.height() * 2 >= button->height();
}

}  // namespace

QSize CaptionInkOnScreen(QWidget* window, QPushButton* button) {
  return CaptionInkRect(window, button).size();
}

QStringList GlyphsOnButtonEdges(QWidget* window) {
  QStringList cut;
  const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
  for (QPushButton* button : buttons) {
    if (!ShowsCaption(window, button)) continue;
    // Any trace of a glyph counts here, its faintest fringe too.
    const QRect ink = CaptionInkRect(window, button, 8);
    if (ink.isEmpty()) continue;
    // The rows and columns the style draws the button's border on, and the bevel just inside
    // it: a glyph on the bevel runs into the border. The device pixels wholly inside them.
    QStyleOptionButton option;
    option.initFrom(button);
    const int border = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    const int edge = std::max(border, 1) + 1;
    const QRect part = ShownPart(button);
    const QRectF within = QRectF(QRect(button->mapTo(window, part.topLeft()), part.size()))
                              .adjusted(edge, edge, -edge, -edge);
    const qreal ratio = window->devicePixelRatioF();
    const QPoint first(static_cast<int>(std::ceil(within.left() * ratio - 1e-6)),
                       static_cast<int>(std::ceil(within.top() * ratio - 1e-6)));
    const QPoint last(
        static_cast<int>(std::floor((within.left() + within.width()) * ratio + 1e-6)) - 1,
        static_cast<int>(std::floor((within.top() + within.height()) * ratio + 1e-6)) - 1);
    const QRect inside(first, last);
    if (inside.contains(ink)) continue;
    cut << QStringLiteral("%1: ink at (%2,%3 %4x%5), glyphs kept within (%6,%7 %8x%9)")
               .arg(Name(button, button->text()))
               .arg(ink.x())
               .arg(ink.y())
               .arg(ink.width())
               .arg(ink.height())
               .arg(inside.x())
               .arg(inside.y())
               .arg(inside.width())
               .arg(inside.height());
  }
  return cut;
}

QSize CaptionInk(const QPushButton* button, const QFont& font, qreal ratio) {
  const QString shown = WithoutMnemonics(button->text());
  const QFontMetrics fm(font);
  const QSize logical(fm.horizontalAdvance(shown) + 4 * fm.height(), 3 * fm.height());
  QImage canvas(logical * ratio, QImage::Format_RGB32);
  canvas.setDevicePixelRatio(ratio);
  canvas.fill(button->palette().color(QPalette::Button));
  const QImage blank = canvas.copy();
  {
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(button->palette().color(QPalette::ButtonText));
    painter.drawText(QRect(QPoint(0, 0), logical), Qt::AlignCenter, shown);
  }
  return InkBetween(canvas, blank).size();
}

QStringList CaptionsCutOnScreen(QWidget* window) {
  QStringList cut;
  const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
  for (QPushButton* button : buttons) {
    if (!ShowsCaption(window, button)) continue;
    const QString text = button->text();
    const QSize drawn = CaptionInkOnScreen(window, button);
    const QSize whole = CaptionInk(button, button->font(), window->devicePixelRatioF());
    // A pixel either way for where the line falls between pixels.
    if (drawn.width() < whole.width() - 1 || drawn.height() < whole.height() - 1)
      cut << QStringLiteral("%1: %2x%3 pixels of ink on the button, %4x%5 in the caption")
                 .arg(Name(button, text))
                 .arg(drawn.width())
                 .arg(drawn.height())
                 .arg(whole.width())
                 .arg(whole.height());
  }
  return cut;
}

QStringList TitleCut(QWidget* window) {
  const QString title = window->windowTitle();
  if (title.isEmpty() || (window->windowFlags() & Qt::FramelessWindowHint)) return {};
  // The window manager's theme draws the title in "sans" 8 point bold at 96 dots an inch,
  // in what is left of the title bar beside the window's icon and its buttons: measured
  // under openbox, 115 pixels or a little less.
  QFont font(QStringLiteral("sans"));
  font.setPixelSize(11);
  font.setBold(true);
  const qreal needed = QFontMetricsF(font).horizontalAdvance(title) + 115;
  // The toolkit learns the frame a moment after the window manager draws it.
  const qreal width = std::max(window->frameGeometry().width(), window->width());
  if (width >= needed) return {};
  return {QStringLiteral("title \"%1\": the window is %2 px wide, the title needs %3 px")
              .arg(title)
              .arg(width)
              .arg(needed, 0, 'f', 1)};
}

}  // namespace jorv::testing
