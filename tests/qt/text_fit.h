// Whether a window's texts are drawn whole, read from the pixels the window draws: a text's
// ink on the screen (the window drawn with the text and without it) must be as wide and as
// tall as the ink of the same text drawn on its own in the widget's font, with nothing to
// clip it. What the fitting arithmetic reckons is not consulted.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QFont;
class QPushButton;
class QWidget;

namespace jorv::testing {

// One line for each text of the window (its widgets and their children) that is cut,
// naming the widget, its text and the ink compared; empty when every text is whole. Looks at
// push buttons', check boxes' and option buttons' captions, frames' titles, labels (one line
// or wrapped), text boxes of one line (top to bottom: they scroll sideways) and of several
// lines that cannot scroll; where the style underlines an access key, the underline too.
// Also a line for each check box or option button in a frame that draws its box or text
// over the frame's border or title. Hidden widgets, and those that the
// window shows less than half of, are not looked at.
QStringList TextsCut(QWidget* window);

// One line for each frame (a group box) of the window whose border, as the frame draws it,
// the window does not show on one of its sides (the bottom, the left, the right): covered
// by what the frame holds, or outside the room its window gives it.
QStringList FrameBordersMissing(QWidget* window);

// The same for the window's push buttons alone, with the caption on its own drawn centred
// in a box as the button draws it.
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
// The same for a title in a window of that width in pixels (another program's, at 96 dots
// an inch).
QStringList TitleCut(const QString& title, int width);

}  // namespace jorv::testing
