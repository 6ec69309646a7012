#include "platform/qt/qt_images.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace jorv::qt {

namespace {

// Glyphs are drawn on a 16-unit grid and scaled to the size asked for.
constexpr double kGrid = 16.0;

// The right arrow is the left one mirrored about x = 8 (2 becomes 14), so a change to one outline
// belongs in both. The outline is stroked with whatever pen the caller has set.
void Arrow(QPainter& p, bool left, QColor colour) {
  QPolygonF shape;
  if (left)
    shape << QPointF(2, 8) << QPointF(8, 2) << QPointF(8, 5.5) << QPointF(14, 5.5)
          << QPointF(14, 10.5) << QPointF(8, 10.5) << QPointF(8, 14);
  else
    shape << QPointF(14, 8) << QPointF(8, 2) << QPointF(8, 5.5) << QPointF(2, 5.5)
          << QPointF(2, 10.5) << QPointF(8, 10.5) << QPointF(8, 14);
  p.setBrush(colour);
  p.drawPolygon(shape);
}

// Expects a painter already scaled to the grid and leaves its pen and brush changed. A key not
// listed draws nothing, so the image stays transparent.
void DrawGlyph(QPainter& p, const std::string& key) {
  p.setPen(QPen(QColor(40, 40, 40), 0.8));
  if (key == "back") {
    Arrow(p, true, QColor(30, 120, 40));
  } else if (key == "forward") {
    Arrow(p, false, QColor(30, 120, 40));
  } else if (key == "stop") {
    p.setBrush(QColor(200, 30, 30));
    p.drawRect(QRectF(3, 3, 10, 10));
  } else if (key == "home") {
    QPolygonF roof;
    roof << QPointF(1.5, 8) << QPointF(8, 2) << QPointF(14.5, 8);
    p.setBrush(QColor(170, 50, 40));
    p.drawPolygon(roof);
    p.setBrush(QColor(230, 210, 150));
    p.drawRect(QRectF(3.5, 8, 9, 6.5));
    p.setBrush(QColor(110, 70, 30));
    p.drawRect(QRectF(7, 10.5, 2.5, 4));
  } else if (key == "reload") {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 80, 170), 2.0));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This one
    // runs from 60 to 340 degrees; the arrowhead covers its start, near (10.5, 3.7).
    p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
    QPolygonF head;
    head << QPointF(9.5, 0.8) << QPointF(13.5, 3.5) << QPointF(9, 6);
    p.setPen(QPen(QColor(30, 80, 170), 0.8));
    p.setBrush(QColor(30, 80, 170));
    p.drawPolygon(head);
  } else if (key == "bookmark") {
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
      const double radius = i % 2 == 0 ? 7.0 : 3.0;
      // Ten corners 36 degrees apart, on radius 7 and 3 in turn. As y grows downwards, -90 degrees
      // is the top: i = 0 gives (8, 1.5).
      const double angle = -M_PI / 2 + i * M_PI / 5;
      star << QPointF(8 + radius * std::cos(angle), 8.5 + radius * std::sin(angle));
    }
    p.setBrush(QColor(240, 190, 20));
    p.drawPolygon(star);
  } else if (key == "msie") {
    p.setBrush(QColor(60, 130, 220));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(230, 240, 255), 0.9));
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
  } else if (key == "shrink") {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 40, 40), 2.0));
    p.drawPolyline(QPolygonF() << QPointF(10, 3) << QPointF(5, 8) << QPointF(10, 13));
  }
}

}  // namespace

QPixmap ToolbarImage(const std::string& key, int pixels, qreal ratio) {
  const int device = static_cast<int>(std::lround(pixels * ratio));
  QPixmap pixmap(device, device);
  // Set before the painter opens, so that it works in logical pixels and the scale below needs no
  // ratio: 24 pixels at ratio 2 make 48 device pixels, 3 to a grid unit.
  pixmap.setDevicePixelRatio(ratio);
  // A new pixmap's contents are undefined until filled.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(pixels / kGrid, pixels / kGrid);
  DrawGlyph(painter, key);
  return pixmap;
}

QIcon ToolbarIcon(const std::string& key, int pixels) {
  QIcon icon;
  // With a pixmap for each ratio, QIcon can pick a matching one instead of stretching another.
  for (const qreal ratio : kIconRatios)
    icon.addPixmap(ToolbarImage(key, pixels, ratio));
  return icon;
}

// Any other name gives a null pixmap.
QPixmap NamedPicture(const std::string& name) {
  if (name != "logo") return {};
  // 376 x 200: a screen filled by a page, the floating palette in its top right corner.
  QPixmap pixmap(376, 200);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 200);
  sky.setColorAt(0, QColor(0x1c, 0x3f, 0x8c));
  sky.setColorAt(1, QColor(0x5b, 0x8f, 0xd9));
  p.fillRect(QRect(0, 0, 376, 200), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x20, 0x20, 0x20));
  p.drawRoundedRect(QRectF(58, 22, 260, 150), 6, 6);
  p.fillRect(QRectF(66, 30, 244, 134), Qt::white);
  p.fillRect(QRectF(78, 42, 150, 12), QColor(0xc0, 0, 0));
  const int widths[] = {220, 208, 216, 190, 220, 200, 212, 150};
  const int tops[] = {64, 75, 86, 97, 114, 125, 136, 147};
  // The count must match both arrays.
  for (int i = 0; i < 8; ++i)
    p.fillRect(QRectF(78, tops[i], widths[i], 5), QColor(0x9a, 0xa4, 0xb4));
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.setBrush(QColor(0xc0, 0xc0, 0xc0));
  // Painted after the text bars, as it overlaps the first: that bar starts at y = 64 and the
  // palette ends at 66.
  p.drawRect(QRectF(236, 36, 68, 30));
  p.fillRect(QRectF(236, 36, 68, 6), QColor(0, 0, 0x80));
  p.setPen(QPen(QColor(0x60, 0x60, 0x60), 0.8));
  p.setBrush(Qt::white);
  for (int i = 0; i < 4; ++i)
    p.drawRect(QRectF(239 + i * 10, 45, 8, 8));
  p.drawRect(QRectF(239, 56, 60, 7));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x40, 0x40, 0x40));
  p.drawRect(QRectF(281, 45, 6, 5));
  p.drawRect(QRectF(289, 45, 6, 5));
  p.drawRect(QRectF(297, 45, 5, 5));
  p.setBrush(QColor(0x20, 0x20, 0x20));
  // Stand and base share the screen's centre, x = 188, and the stand starts at its bottom edge, 22
  // + 150 = 172.
  p.drawRect(QRectF(170, 172, 36, 10));
  p.drawRoundedRect(QRectF(148, 182, 80, 6), 3, 3);
  return pixmap;
}

}  // namespace jorv::qt
