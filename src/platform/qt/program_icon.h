// The program's icon, drawn: for the palette, the tray, the icon theme's files and the
// browser's window, which shows that it belongs to JORV.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QRectF>

namespace jorv::qt {

// One size of the icon as an image (needs no application object: the installed icon
// files are written from it at build time).
inline QImage ProgramIconImage(int pixels) {
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn on a 32-pixel grid. A screen with a small palette floating in its top right
  // corner.
  p.scale(pixels / 32.0, pixels / 32.0);
  p.setPen(QPen(QColor(30, 30, 30), 1));
  p.setBrush(QColor(40, 90, 180));
  p.drawRoundedRect(QRectF(1.5, 3.5, 29, 23), 3, 3);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 6.5, 23, 17));
  p.setBrush(QColor(192, 192, 192));
  p.drawRect(QRectF(17.5, 7.5, 9, 6));
  p.fillRect(QRectF(18, 8, 8.5, 1.5), QColor(0, 0, 128));
  p.setBrush(QColor(60, 60, 60));
  p.drawRect(QRectF(12.5, 27, 7, 3));
  return image;
}

// The icon at the sizes windows, task bars and the tray ask for.
inline QIcon ProgramIcon() {
  QIcon icon;
  for (int pixels : {16, 20, 22, 24, 32, 40, 44, 48, 64, 96, 128})
    icon.addPixmap(QPixmap::fromImage(ProgramIconImage(pixels)));
  return icon;
}

}  // namespace jorv::qt
