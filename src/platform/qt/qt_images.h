// The program's pictures, drawn: its icon (program_icon.h), the toolbar's glyphs at any
// size, and the about box's logo.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <string>

#include "platform/qt/program_icon.h"

namespace jorv::qt {

// A toolbar glyph by image key ("back", "forward", "stop", "home", "reload", "bookmark",
// "msie", "shrink"), square, edge pixels, drawn in that many pixels times the device pixel
// ratio; an unknown key gives an empty picture.
QPixmap ToolbarImage(const std::string& key, int pixels, qreal ratio = 1);
// The glyph drawn afresh for each ratio a screen may have, so that no screen shows it
// scaled up from fewer pixels.
inline constexpr qreal kIconRatios[] = {1, 1.25, 1.5, 1.75, 2, 2.5, 3};
QIcon ToolbarIcon(const std::string& key, int pixels);
// A named picture of the program's ("logo"); null for an unknown name.
QPixmap NamedPicture(const std::string& name);

}  // namespace jorv::qt
