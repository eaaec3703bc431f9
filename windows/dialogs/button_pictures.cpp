// The drawings of the dialogs' picture buttons, painted with Qt's painter
// into a small transparent pixmap, greyed when the button is disabled.
#include "windows/dialogs/button_pictures.hpp"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>

namespace kestra {
namespace {

// Each drawing fills a 22-pixel square on a transparent ground: dark
// outlines, one quiet accent colour, nothing that needs words.
void drawPicture(QPainter& p, std::string_view name, const QColor& ink, const QColor& accent) {
  p.setPen(QPen(ink, 1));
  p.setBrush(Qt::NoBrush);
  if (name == "StPri") {  // a printer with a sheet coming out
    p.setBrush(Qt::white);
    p.drawRect(6, 2, 10, 7);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(2, 8, 18, 8);
    p.setBrush(Qt::white);
    p.drawRect(5, 13, 12, 7);
    p.setPen(accent);
    p.drawLine(7, 16, 15, 16);
    p.drawLine(7, 18, 13, 18);
  } else if (name == "StTit") {  // a heading over lines of text
    p.setBrush(Qt::white);
    p.drawRect(2, 2, 18, 18);
    p.fillRect(4, 4, 15, 4, accent);
    for (int y = 11; y <= 17; y += 3) p.drawLine(5, y, 17, y);
  } else if (name == "StCmp") {  // a building
    p.setBrush(QColor(220, 220, 220));
    p.drawRect(4, 3, 10, 17);
    p.drawRect(14, 9, 5, 11);
    for (int y = 5; y <= 14; y += 4)
      for (int x = 6; x <= 10; x += 4) p.fillRect(x, y, 2, 2, accent);
  } else if (name == "StPlo") {  // a sheet with a curve
    p.setBrush(Qt::white);
    p.drawRect(3, 2, 15, 18);
    p.setPen(QPen(accent, 2));
    QPainterPath curve(QPointF(5, 17));
    curve.cubicTo(QPointF(9, 17), QPointF(10, 5), QPointF(16, 5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
  } else if (name == "StDis") {  // a screen on a stand
    p.setBrush(accent.lighter(170));
    p.drawRect(2, 3, 18, 12);
    p.drawLine(11, 15, 11, 18);
    p.drawLine(6, 19, 16, 19);
  } else if (name == "StDrw") {  // a pencil
    QPolygon body;
    body << QPoint(4, 18) << QPoint(5, 14) << QPoint(15, 4) << QPoint(18, 7) << QPoint(8, 17);
    p.setBrush(accent.lighter(150));
    p.drawPolygon(body);
    p.drawLine(5, 14, 8, 17);
    p.fillRect(3, 18, 2, 2, ink);
  } else if (name == "StGLi") {  // a polyline with markers
    const QPoint points[] = {{3, 16}, {8, 9}, {13, 13}, {19, 4}};
    p.setPen(QPen(accent, 2));
    p.drawPolyline(points, 4);
    p.setPen(ink);
    p.setBrush(Qt::white);
    for (const QPoint& at : points) p.drawRect(at.x() - 2, at.y() - 2, 4, 4);
  } else if (name == "StGX" || name == "StGY" || name == "StGZ") {  // an axis with ticks
    p.setPen(QPen(ink, 1));
    if (name == "StGX") {
      p.drawLine(2, 14, 19, 14);
      for (int x = 4; x <= 16; x += 4) p.drawLine(x, 14, x, 17);
      p.setPen(QPen(accent, 2));
      p.drawLine(15, 11, 19, 14);
      p.drawLine(15, 17, 19, 14);
    } else if (name == "StGY") {
      p.drawLine(7, 2, 7, 19);
      for (int y = 6; y <= 18; y += 4) p.drawLine(4, y, 7, y);
      p.setPen(QPen(accent, 2));
      p.drawLine(4, 6, 7, 2);
      p.drawLine(10, 6, 7, 2);
    } else {
      p.drawLine(10, 12, 3, 19);
      p.drawLine(10, 12, 10, 2);
      p.drawLine(10, 12, 20, 12);
      p.setPen(QPen(accent, 2));
      p.drawLine(3, 19, 7, 18);
      p.drawLine(3, 19, 4, 15);
    }
  } else if (name == "StGHi") {  // bars of a histogram
    p.setBrush(accent.lighter(140));
    const int heights[] = {5, 11, 15, 9, 4};
    for (int k = 0; k < 5; ++k) p.drawRect(2 + 4 * k, 19 - heights[k], 3, heights[k]);
    p.drawLine(1, 19, 21, 19);
  } else if (name == "StGPi") {  // a pie with one slice out
    p.setBrush(QColor(220, 220, 220));
    p.drawPie(2, 3, 16, 16, 90 * 16, 270 * 16);
    p.setBrush(accent.lighter(140));
    p.drawPie(4, 1, 16, 16, 0, 90 * 16);
  } else {  // a name of no picture: a plain framed square
    p.setBrush(QColor(220, 220, 220));
    p.drawRect(4, 4, 14, 14);
  }
}

}  // namespace

QPixmap WiButtonPicture(std::string_view name, bool enabled) {
  QPixmap pixmap(kButtonPictureSize, kButtonPictureSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QColor ink = enabled ? QColor(40, 40, 40) : QColor(150, 150, 150);
  const QColor accent = enabled ? QColor(30, 90, 160) : QColor(170, 170, 170);
  drawPicture(painter, name, ink, accent);
  return pixmap;
}

}  // namespace kestra
