// Whether a window's texts are drawn whole. For each widget that shows a text, the place of
// its glyphs is worked out as the widget and its style lay the text out (the style's
// contents rectangle, the alignment, the font's ascent and descent, the tight bounding box
// of the glyphs), and must lie inside the part of the widget where the style draws text and
// the window shows the widget.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace jorv::testing {

// One line for each text of the window (its widgets and their children) that is cut, naming
// the widget, its text and the rectangles compared; empty when every text is whole. Hidden
// widgets, and those that the window shows less than half of, are not looked at.
QStringList TextsCut(QWidget* window);

// The same for the window's title as the window manager draws it: cut when the window is
// narrower than the title in the manager's title font with its buttons beside it. Empty
// when it fits, or for a window without a title bar.
QStringList TitleCut(QWidget* window);

}  // namespace jorv::testing
