// Whether a window's texts are drawn whole. For each widget that shows a text, the place of
// its glyphs is worked out as the widget and its style lay the text out (the style's
// contents rectangle, the alignment, the font's ascent and descent, the tight bounding box
// of the glyphs), and must lie inside the part of the widget where the style draws text and
// the window shows the widget.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QFont;
class QPushButton;
class QWidget;

namespace jorv::testing {

// One line for each text of the window (its widgets and their children) that is cut, naming
// the widget, its text and the rectangles compared; empty when every text is whole. Hidden
// widgets, and those that the window shows less than half of, are not looked at.
QStringList TextsCut(QWidget* window);

// The same for the window's push buttons, from the pixels the window shows: each caption is
// painted once as the button draws it and once on its own, in the button's font and with
// nothing to clip it, and the ink on the button must be as wide and as tall as the ink of
// the caption on its own. Catches what the layout arithmetic above cannot see: a style that
// draws the line a little off the centre it was given, a sibling drawn over the button.
QStringList CaptionsCutOnScreen(QWidget* window);

// The size in device pixels of the ink of a push button's caption: as the window shows it,
// and drawn on its own in the font given, with nothing to clip it.
QSize CaptionInkOnScreen(QWidget* window, QPushButton* button);
QSize CaptionInk(const QPushButton* button, const QFont& font, qreal device_pixel_ratio);

// One line for each push button of the window whose caption, as the window shows it, has ink
// on the rows or columns of pixels where the style draws the button's border: a glyph cut by
// the button's edge, or drawn over its border. Read from the pixels, so it holds whatever
// the layout arithmetic says.
QStringList GlyphsOnButtonEdges(QWidget* window);

// The same for the window's title as the window manager draws it: cut when the window is
// narrower than the title in the manager's title font with its buttons beside it. Empty
// when it fits, or for a window without a title bar.
QStringList TitleCut(QWidget* window);

}  // namespace jorv::testing
