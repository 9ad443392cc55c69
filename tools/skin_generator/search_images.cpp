// The search screen: logo, mode headers, body and arrow buttons.
#include "skin_drawing.hpp"

#include <QPainterPath>
#include <QtMath>

namespace skin_gen {

// ------------------------------------------------------------ search screen

// The logo: a pin mark and the "Tovik" wordmark, left aligned so the status
// icon drawn at the logo's right end finds plain ground.
void draw_logo(QPainter& p, const QRectF& cell) {
  const double h = cell.height();
  // The mark is sized by the cell's height alone, so a wider logo leaves more empty ground at the
  // right instead of stretching the pin.
  QRectF mark(cell.left() + h * 0.12, cell.top() + h * 0.1, h * 0.62, h * 0.8);
  QPainterPath pin;
  double rad = mark.width() / 2;
  QPointF c(mark.center().x(), mark.top() + rad);
  pin.moveTo(c.x(), mark.bottom());
  // Clockwise from lower left over the top to lower right; the straight flanks meet at the tip set
  // by moveTo.
  pin.arcTo(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), 230, -280);
  pin.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  p.drawPath(pin);
  p.setBrush(Qt::white);
  p.drawEllipse(c, rad * 0.55, rad * 0.55);
  p.setBrush(kOrange);
  p.drawPolygon(star_polygon(c, rad * 0.42, rad * 0.18, 4));
  // Small logos have no room for the tagline: the wordmark takes the height.
  const bool tagline = h >= 40;
  // The box is as wide as the whole cell although it starts after the mark. With left alignment
  // only its left edge matters, and with a tagline its lower height moves the word up.
  QRectF word(mark.right() + h * 0.12, cell.top(), cell.width(), tagline ? h * 0.78 : h);
  // A 52-pixel logo gets a wordmark of about 30 pixels above the tagline, a 34-pixel one about 24
  // pixels alone.
  const double word_px = h * (tagline ? 0.58 : 0.7);
  p.setFont(font_px(word_px, true));
  p.setPen(kDarkGreen);
  p.drawText(word, Qt::AlignLeft | Qt::AlignVCenter, "Tovik");
  if (!tagline) return;
  // Measured with the same font as the wordmark, so that the tagline's box follows its width, with
  // one cell height to spare.
  double word_w = QFontMetricsF(font_px(word_px, true)).horizontalAdvance("Tovik");
  p.setFont(font_px(h * 0.2, false));
  p.setPen(kGrey);
  p.drawText(QRectF(word.left() + 1, cell.top() + h * 0.68, word_w + h, h * 0.3), Qt::AlignLeft | Qt::AlignTop,
             "offline caching");
}

void draw_header(QPainter& p, int mode, const QRectF& cell, const QString& name) {
  QRectF b = inset(cell, 0.5);
  QLinearGradient grad(b.topLeft(), b.bottomLeft());
  grad.setColorAt(0, kGreen);
  grad.setColorAt(1, kDarkGreen);
  p.setPen(Qt::NoPen);
  p.setBrush(grad);
  p.drawRoundedRect(b, b.height() * 0.3, b.height() * 0.3);
  // The margins keep the name clear of the rounded ends. In a 22-pixel header the bar is 21 high,
  // so the text starts at 11.55 pixels with 8.4 free on each side, and shrinks if the name is too
  // long.
  fitted_text(p, b.adjusted(b.height() * 0.4, 0, -b.height() * 0.4, 0), name, b.height() * 0.55, Qt::white, true);
  (void)mode;
}

void draw_body(QPainter& p, const QRectF& cell) {
  // A trail of dashes leading to a small cache box.
  const double h = cell.height();
  // The lower bound matters for the flattest strip: a height of 6 gives 0.84, raised to 1, while
  // 16 gives 2.24.
  QPen trail(kLightGrey, qMax(1.0, h * 0.14), Qt::DashLine, Qt::RoundCap);
  p.setPen(trail);
  QPainterPath path;
  path.moveTo(cell.left() + 2, cell.center().y());
  // The first control point pulls the curve up and the second pulls it down, which gives an S. It
  // ends 1.3 heights from the right edge, just before the box that starts at 1.1.
  path.cubicTo(QPointF(cell.left() + cell.width() * 0.3, cell.top() + 1),
               QPointF(cell.left() + cell.width() * 0.6, cell.bottom() - 1),
               QPointF(cell.right() - h * 1.3, cell.center().y()));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  QRectF box(cell.right() - h * 1.1, cell.top() + h * 0.2, h * 0.9, h * 0.6);
  treasure_box(p, box, kGreen);
}

// Column 0 points left, any other column right. Row 0 is a dark arrow on a light button, any other
// row a light arrow on a dark one.
void draw_arrow_button(QPainter& p, int column, int row, const QRectF& cell) {
  QRectF b = inset(cell, 0.75);
  p.setPen(QPen(row == 0 ? kGreen : kDarkGreen.darker(130), 1));
  p.setBrush(row == 0 ? kLightGreen : kDarkGreen);
  p.drawRoundedRect(b, b.height() * 0.3, b.height() * 0.3);
  QPolygonF tri;
  // The tip lies s from the centre and the base 0.8 s behind it, so the arrow is 1.8 s long and 2
  // s high.
  double s = b.height() * 0.3;
  QPointF c = b.center();
  if (column == 0)
    tri << QPointF(c.x() - s, c.y()) << QPointF(c.x() + s * 0.8, c.y() - s) << QPointF(c.x() + s * 0.8, c.y() + s);
  else
    tri << QPointF(c.x() + s, c.y()) << QPointF(c.x() - s * 0.8, c.y() - s) << QPointF(c.x() - s * 0.8, c.y() + s);
  p.setPen(Qt::NoPen);
  p.setBrush(row == 0 ? kDarkGreen : kPaper);
  p.drawPolygon(tri);
}

}  // namespace skin_gen
