// The program's icon for the desktop (window, menu entry, launcher): the
// logo's pin mark on a rounded tile, with real transparency around it.
#include "skin_drawing.hpp"

#include <QDir>
#include <QPainterPath>

namespace skin_gen {

// All measures are fractions of the width, so the rectangle is expected to be square.
void draw_program_icon(QPainter& p, const QRectF& r) {
  p.setRenderHint(QPainter::Antialiasing);
  const double s = r.width();
  QRectF tile = inset(r, s * 0.04);
  // The outline never gets thinner than one pixel: at size 16 the fraction would give only 0.48.
  p.setPen(QPen(kDarkGreen, std::max(1.0, s * 0.03)));
  p.setBrush(kLightGreen);
  p.drawRoundedRect(tile, s * 0.18, s * 0.18);
  QRectF mark(r.center().x() - s * 0.28, r.top() + s * 0.12, s * 0.56, s * 0.76);
  const double rad = mark.width() / 2;
  QPointF c(mark.center().x(), mark.top() + rad);
  QPainterPath pin;
  pin.moveTo(c.x(), mark.bottom());
  // Qt counts angles anticlockwise from three o'clock. The arc starts at 230 degrees, lower left,
  // and runs 280 degrees clockwise over the top to the lower right; arcTo joins the tip to its
  // start, and closing the path draws the other flank.
  pin.arcTo(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), 230, -280);
  pin.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  p.drawPath(pin);
  p.setBrush(Qt::white);
  p.drawEllipse(c, rad * 0.55, rad * 0.55);
  p.setBrush(kOrange);
  p.drawPolygon(star_polygon(c, rad * 0.42, rad * 0.18, 4));
}

void write_program_icons(const QString& folder) {
  QDir().mkpath(folder);
  for (int size : kProgramIconSizes) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before painting. The result is
    // saved without flatten, which keeps the soft edges' alpha.
    img.fill(Qt::transparent);
    QPainter p(&img);
    draw_program_icon(p, QRectF(0, 0, size, size));
    p.end();
    QString path = QString("%1/tovik-%2.png").arg(folder).arg(size);
    if (!img.save(path, "PNG")) {
      std::fprintf(stderr, "tovik-skin-generator: cannot write %s\n", qPrintable(path));
      ++failures;
    }
  }
}

}  // namespace skin_gen
