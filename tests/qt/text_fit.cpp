#include "text_fit.h"

#include <QAbstractButton>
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
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

namespace jorv::testing {

namespace {

// How Qt itself reads the mnemonic in a text for drawing: "&&" is one ampersand, a single
// one vanishes. The glyphs only, without the line the style may draw under the letter
// after it (that underline is looked at on its own, below). Qt drops a mnemonic in
// parentheses, "(&X)", whole this way; the program's texts have none.
constexpr int kMnemonic = Qt::TextHideMnemonic;

// Whether the text marks an access key that the widget's style underlines.
bool UnderlinesAccessKey(const QWidget* widget, const QString& text) {
  if (!widget->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, widget)) return false;
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] != QLatin1Char('&')) return true;
    ++i;
  }
  return false;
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

bool MostlyShown(QWidget* window, const QWidget* widget) {
  if (widget->window() != window || !widget->isVisibleTo(window)) return false;
  const QRect shown = ShownPart(widget);
  return shown.width() * 2 >= widget->width() && shown.height() * 2 >= widget->height();
}

QString Name(const QWidget* widget, const QString& text) {
  return QStringLiteral("%1 \"%2\"")
      .arg(QString::fromLatin1(widget->metaObject()->className()), text.left(40));
}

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

// The part of the window that the widget shows, in the window's device pixels: every pixel
// that the part covers, even in part.
QRect DevicePixelsOf(QWidget* window, const QWidget* widget) {
  const QRect part = ShownPart(widget);
  const QRectF area = QRectF(QRect(widget->mapTo(window, part.topLeft()), part.size()));
  const qreal ratio = window->devicePixelRatioF();
  const QPoint first(static_cast<int>(std::floor(area.left() * ratio)),
                     static_cast<int>(std::floor(area.top() * ratio)));
  const QPoint last(static_cast<int>(std::ceil((area.left() + area.width()) * ratio)) - 1,
                    static_cast<int>(std::ceil((area.top() + area.height()) * ratio)) - 1);
  return QRect(first, last);
}

// The window drawn as it is and once more after change (undone right after), within
// pixels. The whole window is drawn, so that everything lands on the same device pixels
// as on the screen (at a fractional ratio a part drawn on its own would be placed
// differently).
struct TwoDrawings {
  QImage before;
  QImage after;
};
TwoDrawings DrawnAround(QWidget* window, const QRect& pixels, const std::function<void()>& change,
                        const std::function<void()>& undo) {
  TwoDrawings drawn;
  drawn.before = window->grab().toImage().copy(pixels);
  change();
  drawn.after = window->grab().toImage().copy(pixels);
  undo();
  return drawn;
}

// A text a widget shows, and how to take it away for a moment.
struct ShownText {
  QWidget* drawn_on = nullptr;  // the widget whose pixels show it
  QString text;                 // as the widget holds it
  int mnemonic = 0;             // kMnemonic where the widget reads a mnemonic in it
  int wrap_width = 0;           // lines wrapped at this width in pixels; 0: one line
  bool scrolls_sideways = false;
  QPalette::ColorRole ground = QPalette::Window;
  QPalette::ColorRole pen = QPalette::WindowText;
  std::function<void()> remove;
  std::function<void()> restore;
  // Around both pictures: keeps what blinks or is selected out of them, and back after.
  std::function<void()> prepare = [] {};
  std::function<void()> finish = [] {};
};

template <typename Widget>
void RemovableText(ShownText& shown, Widget* widget) {
  const QString text = widget->text();
  shown.remove = [widget] {
    const QSignalBlocker quiet(widget);
    widget->setText(QString());
  };
  shown.restore = [widget, text] {
    const QSignalBlocker quiet(widget);
    widget->setText(text);
  };
}

// The text the widget draws, or nothing where it draws none this check looks at.
std::optional<ShownText> TextOf(QWidget* widget) {
  ShownText shown;
  shown.drawn_on = widget;
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QCheckBox*>(button) &&
        !qobject_cast<QRadioButton*>(button))
      return std::nullopt;
    shown.text = button->text();
    shown.mnemonic = kMnemonic;
    if (qobject_cast<QPushButton*>(button)) {
      shown.ground = QPalette::Button;
      shown.pen = QPalette::ButtonText;
    }
    RemovableText(shown, button);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (label->textFormat() != Qt::PlainText) return std::nullopt;
    shown.text = label->text();
    if (label->buddy()) shown.mnemonic = kMnemonic;
    if (label->wordWrap()) shown.wrap_width = label->contentsRect().width();
    RemovableText(shown, label);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    shown.text = edit->text();
    shown.scrolls_sideways = true;
    shown.ground = QPalette::Base;
    shown.pen = QPalette::Text;
    RemovableText(shown, edit);
    // A read-only box draws no text cursor.
    const bool read_only = edit->isReadOnly();
    const int start = edit->selectionStart();
    const auto length = edit->selectedText().size();
    const int cursor = edit->cursorPosition();
    shown.prepare = [edit] {
      const QSignalBlocker quiet(edit);
      edit->deselect();
      edit->setReadOnly(true);
    };
    shown.finish = [edit, read_only, start, length, cursor] {
      const QSignalBlocker quiet(edit);
      edit->setReadOnly(read_only);
      edit->setCursorPosition(cursor);
      if (start >= 0) edit->setSelection(start, static_cast<int>(length));
    };
  } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
    // One that can scroll shows the rest of its lines when scrolled.
    if (lines->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) return std::nullopt;
    shown.drawn_on = lines->viewport();
    shown.text = lines->toPlainText();
    const int margin = static_cast<int>(std::ceil(lines->document()->documentMargin()));
    shown.wrap_width = lines->viewport()->width() - 2 * margin;
    shown.ground = QPalette::Base;
    shown.pen = QPalette::Text;
    const QString text = shown.text;
    shown.remove = [lines] {
      const QSignalBlocker quiet(lines), quiet_document(lines->document());
      lines->setPlainText(QString());
    };
    shown.restore = [lines, text] {
      const QSignalBlocker quiet(lines), quiet_document(lines->document());
      lines->setPlainText(text);
    };
    const bool read_only = lines->isReadOnly();
    shown.prepare = [lines] { lines->setReadOnly(true); };
    shown.finish = [lines, read_only] { lines->setReadOnly(read_only); };
  } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
    // The title is taken away by drawing it in the colour of what lies under it: without
    // it the frame would draw its border where the title stood.
    shown.text = frame->title();
    shown.mnemonic = kMnemonic;
    const QPalette palette = frame->palette();
    shown.remove = [frame, palette] {
      QPalette unseen = palette;
      for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
          unseen.setColor(group, role, palette.color(group, QPalette::Window));
      frame->setPalette(unseen);
    };
    shown.restore = [frame, palette] { frame->setPalette(palette); };
  } else {
    return std::nullopt;
  }
  if (shown.text.trimmed().isEmpty()) return std::nullopt;
  return shown;
}

// The size in device pixels of the ink of text drawn on its own in the font, on the
// ground colour, with nothing to clip it: on one line, or wrapped at wrap_width; its
// mnemonic, if any, read by Qt with those flags (kMnemonic).
QSize InkOfText(const QString& text, const QFont& font, const QColor& pen, const QColor& ground,
                qreal ratio, int wrap_width, int mnemonic) {
  const QFontMetrics fm(font);
  const int room = 2 * fm.height();
  QRect box;
  int flags = Qt::AlignLeft | Qt::AlignTop;
  flags |= mnemonic;
  if (wrap_width <= 0) {
    // Lines broken only where the text breaks them.
    box = fm.boundingRect(QRect(room, room, 100000, 100000), flags, text).adjusted(0, 0, room, 0);
  } else {
    flags |= Qt::TextWordWrap;
    // Wrapped where the widget wraps it: in a box of that width, as tall as the lines take.
    box = QRect(room, room, wrap_width,
                fm.boundingRect(QRect(room, room, wrap_width, 1000000), flags, text).height());
  }
  const QSize logical(box.right() + 2 * room, box.bottom() + 2 * room);
  QImage canvas(logical * ratio, QImage::Format_RGB32);
  canvas.setDevicePixelRatio(ratio);
  canvas.fill(ground);
  const QImage blank = canvas.copy();
  {
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(pen);
    painter.drawText(box.adjusted(0, 0, 0, room), flags, text);
  }
  return InkBetween(canvas, blank).size();
}

// A line for each check box or option button whose ink (its box and its text) lands on the
// ink of the frame that holds it (the frame's border and title): the frame drawn with nothing
// inside it and not at all, the control drawn and not.
QStringList OnTheirFrames(QWidget* window) {
  QStringList cut;
  for (QGroupBox* frame : window->findChildren<QGroupBox*>()) {
    if (!MostlyShown(window, frame)) continue;
    QList<QWidget*> inside;
    for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isVisibleTo(window)) inside << child;
    const QRect pixels = DevicePixelsOf(window, frame);
    // The frame's own drawing, its border and title: with nothing inside it, and without it.
    for (QWidget* child : inside)
      child->hide();
    const TwoDrawings own = DrawnAround(
        window, pixels, [frame] { frame->hide(); }, [frame] { frame->show(); });
    for (QWidget* child : inside)
      child->show();
    for (QWidget* child : inside) {
      auto* box = qobject_cast<QAbstractButton*>(child);
      if (!box || qobject_cast<QPushButton*>(box) || !MostlyShown(window, child)) continue;
      const TwoDrawings drawn = DrawnAround(
          window, pixels, [child] { child->hide(); }, [child] { child->show(); });
      QRect overlap;
      for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
          if (Differs(drawn.before.pixel(x, y), drawn.after.pixel(x, y)) &&
              Differs(own.before.pixel(x, y), own.after.pixel(x, y)))
            overlap |= QRect(x, y, 1, 1);
      if (overlap.isEmpty()) continue;
      overlap.translate(pixels.topLeft());
      cut << QStringLiteral("%1: drawn over its frame \"%2\" at (%3,%4 %5x%6)")
                 .arg(Name(child, box->text()), frame->title())
                 .arg(overlap.x())
                 .arg(overlap.y())
                 .arg(overlap.width())
                 .arg(overlap.height());
    }
  }
  return cut;
}

}  // namespace

QStringList FrameBordersMissing(QWidget* window) {
  QStringList missing;
  const QImage shown = window->grab().toImage();
  for (QGroupBox* frame : window->findChildren<QGroupBox*>()) {
    if (!MostlyShown(window, frame) || frame->isFlat()) continue;
    // The frame's own drawing: its border and title alone on what lies under it.
    QList<QWidget*> inside;
    for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isVisibleTo(window)) inside << child;
    for (QWidget* child : inside)
      child->hide();
    const QRect pixels = DevicePixelsOf(window, frame);
    const TwoDrawings own = DrawnAround(
        window, pixels, [frame] { frame->hide(); }, [frame] { frame->show(); });
    for (QWidget* child : inside)
      child->show();
    const QImage on_screen = shown.copy(pixels);
    // A side is drawn when, on one line of pixels along it, at least nine in ten of the
    // pixels where the frame draws its border show the border as the frame drew it.
    const auto side_shown = [&](bool rows, int from, int to) {
      const int length = rows ? pixels.width() : pixels.height();
      for (int line = from; line <= to; ++line) {
        int border = 0, kept = 0;
        for (int along = 0; along < length; ++along) {
          const int x = rows ? along : line, y = rows ? line : along;
          if (!Differs(own.before.pixel(x, y), own.after.pixel(x, y))) continue;
          ++border;
          if (!Differs(on_screen.pixel(x, y), own.before.pixel(x, y), 16)) ++kept;
        }
        if (border * 2 >= length && kept * 10 >= border * 9) return true;
      }
      return false;
    };
    // The outer lines of pixels of each side but the top (broken by the title): the two of
    // the border and one more, where a fractional scale can put its inner line.
    const int band = static_cast<int>(std::ceil(3 * window->devicePixelRatioF()));
    const struct {
      const char* side;
      bool rows;
      int from, to;
    } sides[] = {{"bottom", true, pixels.height() - band, pixels.height() - 1},
                 {"left", false, 0, band - 1},
                 {"right", false, pixels.width() - band, pixels.width() - 1}};
    for (const auto& side : sides)
      if (!side_shown(side.rows, std::max(side.from, 0), side.to))
        missing << QStringLiteral("frame \"%1\": its %2 border is not shown")
                       .arg(frame->title(), QLatin1String(side.side));
  }
  return missing;
}

QStringList TextsCut(QWidget* window) {
  QStringList cut;
  const qreal ratio = window->devicePixelRatioF();
  // Taking a text away and back can replace a widget's inner parts.
  QList<QPointer<QWidget>> widgets;
  for (QWidget* widget : window->findChildren<QWidget*>())
    widgets << widget;
  for (QWidget* widget : widgets) {
    if (!widget) continue;
    // A layout that leaves a control mostly below or beside the window's client area puts
    // it out of sight; a sliver of it may remain. A drop-down list or a menu is a window
    // of its own.
    if (!MostlyShown(window, widget)) continue;
    const std::optional<ShownText> shown = TextOf(widget);
    if (!shown || !MostlyShown(window, shown->drawn_on)) continue;
    const QRect pixels = DevicePixelsOf(window, shown->drawn_on);
    shown->prepare();
    const TwoDrawings drawn = DrawnAround(window, pixels, shown->remove, shown->restore);
    shown->finish();
    const QRect ink = InkBetween(drawn.before, drawn.after);
    const QPalette::ColorGroup group = widget->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QPalette palette = shown->drawn_on->palette();
    const QSize whole =
        InkOfText(shown->text, widget->font(), palette.color(group, shown->pen),
                  palette.color(group, shown->ground), ratio, shown->wrap_width, shown->mnemonic);
    if (whole.isEmpty()) continue;
    // A pixel either way for where the text falls between pixels; a text that scrolls
    // sideways need only be whole from top to bottom.
    const bool too_low = ink.height() < whole.height() - 1;
    const bool too_narrow = !shown->scrolls_sideways && ink.width() < whole.width() - 1;
    if (too_low || too_narrow) {
      cut << QStringLiteral("%1: %2x%3 pixels of ink shown, %4x%5 in the text drawn whole")
                 .arg(Name(widget, shown->text))
                 .arg(ink.width())
                 .arg(ink.height())
                 .arg(whole.width())
                 .arg(whole.height());
      continue;
    }
    // The access key's underline, which reaches below the letters, is shown whole too.
    if (shown->mnemonic == 0 || !UnderlinesAccessKey(widget, shown->text)) continue;
    const QSize underlined = InkOfText(
        shown->text, widget->font(), palette.color(group, shown->pen),
        palette.color(group, shown->ground), ratio, shown->wrap_width, Qt::TextShowMnemonic);
    if (ink.height() >= underlined.height() - 1) continue;
    cut << QStringLiteral(
               "%1: the access key's underline cut: %2 rows of ink shown, %3 drawn "
               "whole with it")
               .arg(Name(widget, shown->text))
               .arg(ink.height())
               .arg(underlined.height());
  }
  return cut + OnTheirFrames(window);
}

namespace {

// The ink of a push button's caption, in the window's device pixels, from the window's own
// drawing with and without the caption.
QRect CaptionInkRect(QWidget* window, QPushButton* button, int ink = kInk) {
  const QRect pixels = DevicePixelsOf(window, button);
  const QString text = button->text();
  const TwoDrawings drawn = DrawnAround(
      window, pixels, [button] { button->setText(QString()); },
      [button, text] { button->setText(text); });
  return InkBetween(drawn.before, drawn.after, ink).translated(pixels.topLeft());
}

bool ShowsCaption(QWidget* window, QPushButton* button) {
  return MostlyShown(window, button) && !button->text().trimmed().isEmpty();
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
  const QString text = button->text();
  const QFontMetrics fm(font);
  const QSize logical(fm.size(kMnemonic, text).width() + 4 * fm.height(), 3 * fm.height());
  QImage canvas(logical * ratio, QImage::Format_RGB32);
  canvas.setDevicePixelRatio(ratio);
  canvas.fill(button->palette().color(QPalette::Button));
  const QImage blank = canvas.copy();
  {
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(button->palette().color(QPalette::ButtonText));
    painter.drawText(QRect(QPoint(0, 0), logical), static_cast<int>(Qt::AlignCenter) | kMnemonic,
                     text);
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
  if (window->windowFlags() & Qt::FramelessWindowHint) return {};
  // The toolkit learns the frame a moment after the window manager draws it.
  return TitleCut(window->windowTitle(),
                  std::max(window->frameGeometry().width(), window->width()));
}

QStringList TitleCut(const QString& title, int width) {
  if (title.isEmpty()) return {};
  // The window manager's theme draws the title in "sans" 8 point bold at 96 dots an inch,
  // in what is left of the title bar beside the window's icon and its buttons: measured
  // under openbox, 115 pixels or a little less.
  QFont font(QStringLiteral("sans"));
  font.setPixelSize(11);
  font.setBold(true);
  const qreal needed = QFontMetricsF(font).horizontalAdvance(title) + 115;
  if (width >= needed) return {};
  return {QStringLiteral("title \"%1\": the window is %2 px wide, the title needs %3 px")
              .arg(title)
              .arg(width)
              .arg(needed, 0, 'f', 1)};
}

}  // namespace jorv::testing
