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
// default), in what is left of the title bar beside the window's icon and its buttons
// (openbox leaves the title 110 pixels less than the window's width). The width asked for
// is that, with some to spare for a theme a point larger.
inline int TitleWidth(const QString& title) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  QFont font(QStringLiteral("Sans"));
  font.setPixelSize(static_cast<int>(std::lround(9.0 * dpi / 72.0)));
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(title) + 120;
}

}  // namespace jorv::qt
