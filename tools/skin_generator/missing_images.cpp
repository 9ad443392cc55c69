/*
 * Two placeholder drawings, each painted straight into the rectangle it is given: a crossed-out
 * landscape and a question mark on a yellow disc. Nearly all sizes derive from that rectangle, and
 * the painter's pen, brush and font are left changed.
 */
#include "skin_drawing.hpp"

#include <QPainterPath>

namespace skin_gen {

// The pictures shown where a stored image is missing.
void draw_no_image(QPainter& p, const QRectF& r) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(150, 150, 150), 1.2));
  p.setBrush(QColor(236, 236, 236));
  p.drawRoundedRect(inset(r, 1), 3, 3);
  // On a 32-pixel cell the margin is 7.04, so the picture is about 18 pixels wide.
  QRectF pic = inset(r, r.width() * 0.22);
  p.setBrush(Qt::NoBrush);
  p.drawRect(pic);
  QPainterPath hill;
  hill.moveTo(pic.left(), pic.bottom());
  hill.lineTo(pic.left() + pic.width() * 0.4, pic.top() + pic.height() * 0.45);
  hill.lineTo(pic.left() + pic.width() * 0.65, pic.top() + pic.height() * 0.7);
  hill.lineTo(pic.right(), pic.top() + pic.height() * 0.35);
  hill.lineTo(pic.right(), pic.bottom());
  // fillPath ignores the current pen, so the hill gets no outline.
  p.fillPath(hill, QColor(170, 170, 170));
  p.setPen(QPen(QColor(200, 60, 60), 1.6));
  p.drawLine(pic.topLeft(), pic.bottomRight());
}

void draw_no_smiley(QPainter& p, const QRectF& r) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 110, 40), 1));
  p.setBrush(QColor(250, 220, 90));
  p.drawEllipse(inset(r, 1));
  QFont f;
  // The pixel size is a whole number: a 16-pixel cell gives 11.2, cut to 11.
  f.setPixelSize(int(r.height() * 0.7));
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(90, 70, 10));
  p.drawText(r, Qt::AlignCenter, "?");
}

}  // namespace skin_gen
