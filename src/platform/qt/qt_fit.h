// Making texts fit the places the forms give their controls. The places and sizes are
// the program's; where a control is too small for its text in the font the form asks
// for, the platform draws the text in a smaller size of that font, never moving or
// growing the control.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QStyle;
class QWidget;

namespace jorv::qt {

// A frame's title starts this far in from the frame's left edge, with this much space
// between it and the border on either side.
constexpr int kFrameTitleLeft = 6;
constexpr int kFrameTitleGap = 2;

// The style the program's controls are drawn in: the application's style, except that a
// frame draws its border through the middle of its title, as a form designer places the
// frame's controls just under the title.
QStyle* ControlStyle();

// The part of the widget that its window shows, in the widget's coordinates.
QRect ShownPart(const QWidget* widget);

// True when the window shows so little of the widget that it is out of sight by design (a
// layout that leaves a control below or beside the window's client area).
bool MostlyHidden(const QWidget* widget);

// The font, or a smaller size of it, in which the caption (mnemonics as drawn) drawn on one
// line with the alignment into box has all its glyphs inside room. With drawn_on (box and
// room are in its coordinates), the pixels the glyphs turn into as that widget draws them
// are kept inside room too, not only their outlines.
QFont FitCaption(const QFont& font, const QString& caption, const QRect& box, Qt::Alignment align,
                 const QRect& room, const QWidget* drawn_on = nullptr);

// A one-line text box's text: the font, or a smaller size of it, and the top text margin
// (zero or less) with which the glyphs of any Latin text, drawn one pixel below the top of
// the box's contents, take at most height. A font's ascent often reaches well above its
// tallest letter; the negative margin raises the line by the difference.
struct RaisedLine {
  QFont font;
  int top_margin = 0;
};
RaisedLine FitRaisedLine(const QFont& font, int height);

// The font, or a smaller size of it, in which the text wrapped at width takes at most height.
QFont FitLines(const QFont& font, const QString& text, int width, int height);

}  // namespace jorv::qt
