// How wide a dialog must be for the window manager to draw its title whole.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <cmath>

namespace jorv::qt {

// The window manager draws titles in its own font, a small bold sans serif (8 points by
// default), beside the window's icon and up to three buttons, each about as wide as the
// title line is high, with a few pixels of padding around each. The width asked for is
// that, with a little to spare for a theme a point larger.
inline int TitleWidth(const QString& title) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  QFont font(QStringLiteral("Sans"));
  font.setPixelSize(static_cast<int>(std::lround(9.0 * dpi / 72.0)));
  font.setBold(true);
  const QFontMetrics fm(font);
  const int line = fm.height() + 4;
  return fm.horizontalAdvance(title) + 4 * (line + 3) + 2 * 3 + 8;
}

}  // namespace jorv::qt
