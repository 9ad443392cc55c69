// The shapes the icon families share.
#include "skin_drawing.hpp"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QtMath>

namespace skin_gen {

// Takes d off all four sides, so width and height each shrink by 2 d.
QRectF inset(const QRectF& r, double d) { return r.adjusted(d, d, -d, -d); }

void badge(QPainter& p, const QRectF& cell, const QColor& fill, bool round) {
  // The outline is one unit wide and centred on the edge, so half a unit of inset keeps it whole
  // inside the cell.
  QRectF r = inset(cell, 0.5);
  p.setPen(QPen(fill.darker(140), 1));
  p.setBrush(fill);
  if (round)
    p.drawEllipse(r);
  else
    p.drawRoundedRect(r, cell.width() * 0.2, cell.height() * 0.2);
}

// Draws at the given size without measuring; fitted_text is the one that adapts to the width.
void centred_text(QPainter& p, const QRectF& r, const QString& text, double px, const QColor& c, bool bold) {
  p.setFont(font_px(px, bold));
  p.setPen(c);
  p.drawText(r, Qt::AlignCenter, text);
}

// Text cut to the width by shrinking the font.
void fitted_text(QPainter& p, const QRectF& r, const QString& text, double px, const QColor& c, bool bold,
                 Qt::Alignment align) {
  // Tries sizes in steps of 0.5 until the text fits. At 6 or below it is drawn unmeasured, so a
  // very long text can still be wider than the rectangle. As font_px rounds, two steps may test
  // the same font: 11.05 and 10.55 both give 11.
  while (px > 6) {
    QFontMetricsF fm(font_px(px, bold));
    if (fm.horizontalAdvance(text) <= r.width()) break;
    px -= 0.5;
  }
  p.setFont(font_px(px, bold));
  p.setPen(c);
  p.drawText(r, align, text);
}

QPolygonF star_polygon(QPointF centre, double outer, double inner, int points) {
  QPolygonF poly;
  for (int i = 0; i < points * 2; ++i) {
    // Starts at the top, since y grows downwards, and goes round in half steps, with outer points
    // at even i and inner ones at odd i. Four points make eight corners 45 degrees apart.
    double a = -M_PI / 2 + i * M_PI / points;
    double rad = i % 2 ? inner : outer;
    poly << QPointF(centre.x() + rad * std::cos(a), centre.y() + rad * std::sin(a));
  }
  return poly;
}

// A face of the smileys and log icons on a circle of the cell.
void face(QPainter& p, const QRectF& r, const QColor& fill) {
  // The outline straddles the edge of r, so 0.4 of it lies outside.
  p.setPen(QPen(fill.darker(160), 0.8));
  p.setBrush(fill);
  p.drawEllipse(r);
}

// y is a fraction of the height and size a fraction of the width, so the eyes scale with the face.
// At width 18 the default radius is 1.62, and 1.2 times that upwards.
void eyes(QPainter& p, const QRectF& r, double y, double size) {
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  double d = r.width() * size;
  p.drawEllipse(QPointF(r.left() + r.width() * 0.34, r.top() + r.height() * y), d, d * 1.2);
  p.drawEllipse(QPointF(r.left() + r.width() * 0.66, r.top() + r.height() * y), d, d * 1.2);
}

void mouth_arc(QPainter& p, const QRectF& r, bool happy, double width) {
  p.setPen(QPen(kInk, width, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Only one half of this ellipse shows, so the box moves with the mood: the smile's lowest point
  // is at 0.72 of the height, the frown's highest at 0.62.
  QRectF m(r.left() + r.width() * 0.28, r.top() + r.height() * (happy ? 0.42 : 0.62), r.width() * 0.44,
           r.height() * 0.3);
  // drawArc takes sixteenths of a degree, anticlockwise. From 200 to 340 degrees is the lower
  // part, a smile; from 20 to 160 the upper part, a frown.
  if (happy)
    p.drawArc(m, 200 * 16, 140 * 16);
  else
    p.drawArc(m, 20 * 16, 140 * 16);
}

void cross(QPainter& p, const QRectF& r, const QColor& c, double w) {
  // Round caps reach w / 2 beyond the corners, so callers need to leave that much room.
  p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(r.topLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomLeft());
}

void check_mark(QPainter& p, const QRectF& r, const QColor& c, double w) {
  p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  QPolygonF poly;
  // The short stroke falls to the bottom edge at 0.38 of the width, and the long one rises to the
  // top right corner.
  poly << QPointF(r.left(), r.top() + r.height() * 0.55) << QPointF(r.left() + r.width() * 0.38, r.bottom())
       << QPointF(r.right(), r.top());
  p.drawPolyline(poly);
}

void wrench(QPainter& p, const QRectF& r, const QColor& c) {
  // The origin moves to the centre and the axes turn, so the state is saved and restored; the
  // caller also gets its pen and brush back.
  p.save();
  p.translate(r.center());
  p.rotate(-45);
  double s = r.width();
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  // The handle starts at -0.15 s, inside the head that reaches down to -0.01 s, so that no gap
  // shows between them.
  p.drawRoundedRect(QRectF(-s * 0.1, -s * 0.15, s * 0.2, s * 0.6), s * 0.08, s * 0.08);
  QPainterPath head;
  head.addEllipse(QPointF(0, -s * 0.25), s * 0.24, s * 0.24);
  QPainterPath jaw;
  jaw.addRect(QRectF(-s * 0.08, -s * 0.55, s * 0.16, s * 0.3));
  // The slot runs from above the head to its centre, which leaves an open jaw. Turned by -45
  // degrees, it points to the upper left.
  p.drawPath(head.subtracted(jaw));
  p.restore();
}

void camera(QPainter& p, const QRectF& r, const QColor& body) {
  double w = r.width(), h = r.height();
  p.setPen(Qt::NoPen);
  p.setBrush(body);
  p.drawRoundedRect(QRectF(r.left(), r.top() + h * 0.25, w, h * 0.65), w * 0.12, w * 0.12);
  // The bump ends at 0.3 of the height and the body starts at 0.25, so the two overlap and read as
  // one shape.
  p.drawRect(QRectF(r.left() + w * 0.3, r.top() + h * 0.1, w * 0.4, h * 0.2));
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(r.center().x(), r.top() + h * 0.58), w * 0.22, w * 0.22);
  p.setBrush(body.darker(150));
  p.drawEllipse(QPointF(r.center().x(), r.top() + h * 0.58), w * 0.12, w * 0.12);
}

void note_page(QPainter& p, const QRectF& r, const QColor& paper, const QColor& lines) {
  p.setPen(QPen(lines.darker(130), 0.8));
  p.setBrush(paper);
  p.drawRect(r);
  p.setPen(QPen(lines, 0.9));
  for (int i = 1; i <= 3; ++i) {
    // Quarter steps leave equal space above, between and below the three lines: a 16-unit page has
    // them at 4, 8 and 12.
    double y = r.top() + r.height() * i / 4.0;
    p.drawLine(QPointF(r.left() + r.width() * 0.18, y), QPointF(r.right() - r.width() * 0.18, y));
  }
}

void calendar(QPainter& p, const QRectF& r, const QColor& head) {
  p.setPen(QPen(kSlate, 0.8));
  p.setBrush(kPaper);
  p.drawRect(r);
  p.setBrush(head);
  p.setPen(Qt::NoPen);
  // Drawn after the page, so the head also covers the inner half of the outline along the top.
  p.drawRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.3));
}

void flag(QPainter& p, const QRectF& r, const QColor& c, const QColor& pole) {
  p.setPen(QPen(pole, r.width() * 0.1, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(r.left() + r.width() * 0.2, r.top()), QPointF(r.left() + r.width() * 0.2, r.bottom()));
  QPolygonF f;
  // The cloth starts at 0.25 of the width, exactly at the pole's right edge: the pole is centred
  // on 0.2 and 0.1 wide.
  f << QPointF(r.left() + r.width() * 0.25, r.top()) << QPointF(r.right(), r.top() + r.height() * 0.25)
    << QPointF(r.left() + r.width() * 0.25, r.top() + r.height() * 0.5);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPolygon(f);
}

void treasure_box(QPainter& p, const QRectF& r, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  // The body starts at 0.35 of the height and the lid ends at 0.3, so the ground shows through as
  // a seam.
  p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.35, r.width(), r.height() * 0.65));
  p.drawRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.3), r.width() * 0.1, r.width() * 0.1);
  p.setBrush(c.darker(170));
  // The lock spans 0.22 to 0.5 of the height, across the seam, and is drawn last to lie over both
  // parts.
  p.drawRect(
      QRectF(r.center().x() - r.width() * 0.11, r.top() + r.height() * 0.22, r.width() * 0.22, r.height() * 0.28));
}

}  // namespace skin_gen
