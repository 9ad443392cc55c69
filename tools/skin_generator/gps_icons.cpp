// The GPS monitor icons and the search screen's GPS status icon.
#include "skin_drawing.hpp"

#include <QPainterPath>
#include <QtMath>

namespace skin_gen {

// ------------------------------------------------------------ GPS monitor (4)

void draw_gps_monitor(QPainter& p, int k, const QRectF& cell) {
  QRectF r = inset(cell, 1.5);
  switch (k) {
    case 0:  // own position
      p.setPen(QPen(kBlue.darker(130), 1));
      p.setBrush(kBlue);
      p.drawEllipse(r);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(187, 222, 251));
      p.drawEllipse(r.center(), r.width() * 0.18, r.width() * 0.18);
      break;
    case 1:  // own position, the other phase of the blink
      p.setPen(QPen(kBlue, 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(inset(r, 1));
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawEllipse(r.center(), r.width() * 0.14, r.width() * 0.14);
      break;
    case 2: flag(p, r, kRed); break;
    case 3: {  // sun
      p.setPen(QPen(kOrange, 1.2, Qt::SolidLine, Qt::RoundCap));
      for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        QPointF c = r.center();
        double r1 = r.width() * 0.34, r2 = r.width() * 0.5;
        p.drawLine(QPointF(c.x() + r1 * std::cos(a), c.y() + r1 * std::sin(a)),
                   QPointF(c.x() + r2 * std::cos(a), c.y() + r2 * std::sin(a)));
      }
      p.setPen(Qt::NoPen);
      p.setBrush(kGold);
      p.drawEllipse(r.center(), r.width() * 0.26, r.width() * 0.26);
      break;
    }
  }
}

// The GPS status icon: a satellite with "GPS", grey when off, green when on,
// with a red recording dot while NMEA logging blinks. The lower part is left
// plain: the search screen stands the satellite bars on the icon's bottom edge.
void draw_status(QPainter& p, int frame, const QRectF& cell) {
  const double top_h = cell.height() - 10.5;
  QColor c = frame == 0 ? kGrey : kGreen;
  QRectF sat(cell.left() + 1, cell.top() + 1, top_h - 1, top_h - 1);
  p.save();
  p.translate(sat.center());
  p.rotate(-35);
  double s = sat.width();
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRect(QRectF(-s * 0.16, -s * 0.16, s * 0.32, s * 0.32));
  p.setBrush(c.lighter(130));
  p.drawRect(QRectF(-s * 0.5, -s * 0.1, s * 0.3, s * 0.2));
  p.drawRect(QRectF(s * 0.2, -s * 0.1, s * 0.3, s * 0.2));
  p.restore();
  QRectF text(sat.right() + 1, cell.top(), cell.width() - sat.width() - 2, top_h + 1);
  fitted_text(p, text, "GPS", top_h * 0.78, c, true, Qt::AlignLeft | Qt::AlignVCenter);
  if (frame == 2) {
    p.setPen(QPen(kRed.darker(130), 0.6));
    p.setBrush(kRed);
    double d = top_h * 0.3;
    p.drawEllipse(QPointF(cell.right() - d - 1, cell.top() + top_h / 2 + 0.5), d, d);
  }
  // Base line under the satellite bars.
  p.setPen(QPen(kLightGrey, 0.8));
  p.drawLine(QPointF(cell.left(), cell.bottom() - 0.5), QPointF(cell.right(), cell.bottom() - 0.5));
}

}  // namespace skin_gen
