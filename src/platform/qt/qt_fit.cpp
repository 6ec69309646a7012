#include "platform/qt/qt_fit.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace jorv::qt {

namespace {

// Fonts shrink in quarter points, down to this size.
constexpr qreal kStep = 0.25;
constexpr qreal kSmallest = 1.0;

// Antialiased edges may reach a little past the box.
constexpr qreal kSlack = 0.5;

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

// Where QPainter::drawText puts the glyphs of one line: the line box (ascent plus descent)
// aligned in box.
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

bool Inside(const QRectF& inner, const QRectF& outer) {
  return inner.left() >= outer.left() - kSlack && inner.top() >= outer.top() - kSlack &&
         inner.right() <= outer.right() + kSlack && inner.bottom() <= outer.bottom() + kSlack;
}

// A pixel of a glyph drawn in black on nothing counts as ink from this opacity on: only a
// fringe of its antialiasing too faint to see on any background is left out.
constexpr int kInkAlpha = 6;

// Whether the line drawn as QPainter::drawText draws it (with those flags), with the
// painter the widget paints with (its device pixel ratio, its place in its window), leaves no ink
// outside room. The arithmetic above says where the glyphs' outlines lie; the pixels they turn into
// can reach further, as the renderer snaps the baseline and the outlines to the device's pixels. At
// a fractional ratio the widget's place decides where in a device pixel its origin falls, and so
// where the glyphs land: a control is fitted again whenever it is placed.
bool InkInside(const QFont& font, const QString& text, const QRect& box, int flags,
               const QRect& room, const QWidget* widget) {
  const qreal ratio = widget->devicePixelRatioF();
  // The box with a line's height around it on every side, so that ink past it is seen.
  const int margin = QFontMetrics(font).height();
  const QRect area = box.united(room).adjusted(-margin, -margin, margin, margin);
  // The picture's pixels are the window's: its origin on a whole device pixel of the window.
  const QPointF in_window = QPointF(widget->mapTo(widget->window(), area.topLeft()));
  const QPoint first(static_cast<int>(std::floor(in_window.x() * ratio)),
                     static_cast<int>(std::floor(in_window.y() * ratio)));
  const QPointF offset = in_window - QPointF(first) / ratio;
  const QSize pixels(static_cast<int>(std::ceil((area.width() + 1) * ratio)),
                     static_cast<int>(std::ceil((area.height() + 1) * ratio)));
  QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.translate(offset - QPointF(area.topLeft()));
    // Not clipped to the box, as the widget would clip it: what reaches past it is seen.
    painter.drawText(box, flags | Qt::TextDontClip, text);
  }
  // The device pixels wholly inside room.
  const QPointF room_at = (QPointF(room.topLeft() - area.topLeft()) + offset) * ratio;
  const int left = static_cast<int>(std::ceil(room_at.x() - 1e-6));
  const int top = static_cast<int>(std::ceil(room_at.y() - 1e-6));
  const int right = static_cast<int>(std::floor(room_at.x() + room.width() * ratio + 1e-6));
  const int bottom = static_cast<int>(std::floor(room_at.y() + room.height() * ratio + 1e-6));
  for (int y = 0; y < picture.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x)
      if (qAlpha(line[x]) >= kInkAlpha && (x < left || x >= right || y < top || y >= bottom))
        return false;
  }
  return true;
}

// The largest size from the font's own down for which fits() holds.
template <typename Fits>
QFont Shrunk(const QFont& font, Fits fits) {
  QFont trial = font;
  for (qreal size = font.pointSizeF(); size > kSmallest; size -= kStep) {
    trial.setPointSizeF(size);
    if (fits(trial)) return trial;
  }
  trial.setPointSizeF(kSmallest);
  return trial;
}

class Style : public QProxyStyle {
 public:
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box)
      return QProxyStyle::subControlRect(control, option, part, widget);
    const int title_height = box->text.isEmpty() ? 0 : box->fontMetrics.height();
    const QRect& all = box->rect;
    switch (part) {
      case SC_GroupBoxFrame:
        return all.adjusted(0, title_height / 2, 0, 0);
      case SC_GroupBoxLabel: {
        if (box->text.isEmpty()) return {};
        const int width = box->fontMetrics.size(Qt::TextShowMnemonic, box->text).width();
        const QRect title(all.left() + kFrameTitleLeft, all.top(), width + 2 * kFrameTitleGap,
                          title_height);
        return title & all;
      }
      case SC_GroupBoxContents:
        return all.adjusted(2, std::max(title_height, 2), -2, -2);
      default:
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    const QRect border = subControlRect(CC_GroupBox, box, SC_GroupBoxFrame, widget);
    const QRect title = subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget);
    painter->save();
    if (box->subControls & SC_GroupBoxFrame) {
      // An etched line, broken where the title stands.
      QRegion around(box->rect);
      if (!title.isEmpty()) around -= title;
      painter->setClipRegion(around);
      painter->setPen(box->palette.color(QPalette::Dark));
      painter->drawRect(border.adjusted(0, 0, -2, -2));
      painter->setPen(box->palette.color(QPalette::Light));
      painter->drawRect(border.adjusted(1, 1, -1, -1));
      painter->setClipping(false);
    }
    if ((box->subControls & SC_GroupBoxLabel) && !title.isEmpty())
      drawItemText(painter, title, Qt::AlignCenter | Qt::TextShowMnemonic, box->palette,
                   (box->state & State_Enabled) != 0, box->text, QPalette::WindowText);
    painter->restore();
  }
};

}  // namespace

QStyle* ControlStyle() {
  static QStyle* style = nullptr;
  if (!style) {
    style = new Style();
    // It goes with the application, after the last widget.
    style->setParent(QApplication::instance());
    QObject::connect(style, &QObject::destroyed, [] { style = nullptr; });
  }
  return style;
}

QRect ShownPart(const QWidget* widget) {
  if (widget->isWindow()) return widget->rect();
  const QWidget* top = widget->window();
  const QPoint origin = widget->mapTo(top, QPoint(0, 0));
  QRect shown(origin, widget->size());
  for (const QWidget* w = widget->parentWidget(); w && w != top; w = w->parentWidget())
    shown &= QRect(w->mapTo(top, QPoint(0, 0)), w->size());
  shown &= top->rect();
  return shown.translated(-origin);
}

bool MostlyHidden(const QWidget* widget) {
  const QRect shown = ShownPart(widget);
  return shown.width() * 2 < widget->width() || shown.height() * 2 < widget->height();
}

QFont FitCaption(const QFont& font, const QString& caption, const QRect& box, Qt::Alignment align,
                 const QRect& room, const QWidget* drawn_on) {
  const QString shown = WithoutMnemonics(caption);
  if (shown.trimmed().isEmpty() || room.isEmpty()) return font;
  // Where the style underlines the access key, the line it draws under the letter, below
  // the others, is ink of the caption too.
  const bool underlined =
      drawn_on && shown.size() < caption.size() - caption.count(QStringLiteral("&&")) &&
      drawn_on->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, drawn_on);
  const QString drawn = underlined ? caption : shown;
  const int flags = static_cast<int>(align) | (underlined ? Qt::TextShowMnemonic : 0);
  // The outlines first, as they are cheap to measure; then, where asked, the pixels, for the
  // sizes whose outlines fit.
  return Shrunk(font, [&](const QFont& trial) {
    return Inside(GlyphsOfLine(trial, shown, QRectF(box), align), QRectF(room)) &&
           (!drawn_on || InkInside(trial, drawn, box, flags, room, drawn_on));
  });
}

RaisedLine FitRaisedLine(const QFont& font, int height) {
  // The letters, digits and signs of ASCII and the tallest of the accented capitals.
  static const QString reference = [] {
    QString text;
    for (char16_t c = 0x21; c < 0x7F; ++c)
      text += QChar(c);
    return text + QStringLiteral("\u00C0\u00C5\u00C9\u00D6\u00DC");
  }();
  RaisedLine line;
  line.font = Shrunk(font, [&](const QFont& trial) {
    const QRectF glyphs = QFontMetricsF(trial).tightBoundingRect(reference);
    const int ascent = QFontMetrics(trial).ascent();
    line.top_margin = std::min(0, static_cast<int>(std::ceil(-glyphs.top() - ascent - 1)));
    return line.top_margin + 1 + ascent + glyphs.bottom() <= static_cast<qreal>(height) + kSlack;
  });
  return line;
}

QFont FitLines(const QFont& font, const QString& text, int width, int height) {
  if (text.trimmed().isEmpty() || width <= 0) return font;
  return Shrunk(font, [&](const QFont& trial) {
    const QRectF lines =
        QFontMetricsF(trial).boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text);
    return lines.height() <= static_cast<qreal>(height) + kSlack;
  });
}

}  // namespace jorv::qt
