// The cache icons: types, compass points, sizes, stored states, star ratings
// and the large icons.
#include "skin_drawing.hpp"

#include <QPainterPath>
#include <QtMath>

namespace skin_gen {

// ------------------------------------------------------------ cache types (25)

void draw_cache_type(QPainter& p, int k, const QRectF& cell) {
  // The margin is a share of the cell width, so shapes measured from g scale with the icon, while
  // offsets written as plain numbers, such as the dots of radius 1.8 in case 2, keep their size
  // whatever the cell.
  const QRectF g = inset(cell, cell.width() * 0.25);  // glyph area
  // Adding 0.5 to both top and bottom moves the text box down half a pixel without changing its
  // height. The lambda captures p and cell by reference, which is fine because it is called only
  // inside this switch.
  auto letter = [&](const QString& s, const QColor& bg) {
    badge(p, cell, bg);
    centred_text(p, cell.adjusted(0, 0.5, 0, 0.5), s, cell.height() * 0.62, kPaper);
  };
  // There is no default, so a k outside 0 to 24 leaves the cell unpainted.
  switch (k) {
    case 0: letter("?", kGrey); break;
    case 1:  // Traditional: a box
      badge(p, cell, kGreen);
      treasure_box(p, g, kPaper);
      break;
    case 2: {  // Multi: stages joined by a path
      badge(p, cell, kOrange);
      p.setPen(QPen(kPaper, 1.2));
      QPointF a(g.left(), g.bottom()), b(g.center().x(), g.top() + 1), c(g.right(), g.bottom() - 1);
      p.drawLine(a, b);
      p.drawLine(b, c);
      // The dots come after the lines so that they cover the line ends and the joint at b.
      p.setPen(Qt::NoPen);
      p.setBrush(kPaper);
      for (QPointF pt : {a, b, c}) p.drawEllipse(pt, 1.8, 1.8);
      break;
    }
    case 3: letter("A", kBrown); break;
    case 4: letter("?", kBlue); break;
    case 5: {  // Letterbox: an envelope
      badge(p, cell, QColor(40, 53, 147));
      QRectF e = g.adjusted(-1, 1, 1, -1);
      p.setPen(QPen(kPaper, 1));
      p.setBrush(Qt::NoBrush);
      p.drawRect(e);
      // Two lines from the upper corners to the middle of the rectangle make the flap.
      p.drawLine(e.topLeft(), QPointF(e.center().x(), e.center().y()));
      p.drawLine(e.topRight(), QPointF(e.center().x(), e.center().y()));
      break;
    }
    case 6: letter("W", kTeal); break;
    case 7: {  // Event: a calendar
      badge(p, cell, kRed);
      calendar(p, g, kSlate);
      break;
    }
    case 8: {  // Mega-Event: a big star
      badge(p, cell, kPurple);
      p.setPen(Qt::NoPen);
      p.setBrush(kYellow);
      // The two lengths are the outer and inner radius of the star; the smaller the second is
      // against the first, the sharper the points.
      p.drawPolygon(star_polygon(cell.center(), cell.width() * 0.34, cell.width() * 0.15));
      break;
    }
    case 9: {  // Cache In Trash Out: a bin
      badge(p, cell, QColor(85, 139, 47));
      p.setPen(Qt::NoPen);
      p.setBrush(kPaper);
      // The lid fills the top 15 per cent of g and the bin starts at 25 per cent, so a strip of
      // badge colour a tenth of g high separates them.
      p.drawRect(QRectF(g.left(), g.top(), g.width(), g.height() * 0.15));
      QPolygonF bin;
      // The sides are 1 pixel in at the top and 2 at the bottom, which gives the bin its taper.
      bin << QPointF(g.left() + 1, g.top() + g.height() * 0.25) << QPointF(g.right() - 1, g.top() + g.height() * 0.25)
          << QPointF(g.right() - 2, g.bottom()) << QPointF(g.left() + 2, g.bottom());
      p.drawPolygon(bin);
      break;
    }
    case 10: {  // Earth: a globe
      badge(p, cell, QColor(141, 110, 99));
      p.setPen(QPen(kPaper, 1));
      p.setBrush(Qt::NoBrush);
      QRectF e = g.adjusted(-1, -1, 1, 1);
      p.drawEllipse(e);
      // Taking 28 per cent off each side leaves an ellipse 44 per cent as wide and just as high,
      // which reads as a pair of meridians.
      p.drawEllipse(e.adjusted(e.width() * 0.28, 0, -e.width() * 0.28, 0));
      p.drawLine(QPointF(e.left(), e.center().y()), QPointF(e.right(), e.center().y()));
      break;
    }
    case 11: {  // GPS Adventures: a location pin
      badge(p, cell, kSlate);
      QPainterPath pin;
      QPointF c(cell.center().x(), g.top() + g.height() * 0.38);
      double rad = g.width() * 0.42;
      pin.moveTo(c.x(), g.bottom() + 1);
      // Path angles run counter-clockwise from three o'clock, so the arc starts at the lower left
      // (225) and sweeps clockwise over the top to the lower right (225 - 270 = -45). arcTo first
      // joins the current point, the tip, to the arc's start, and closing the path draws the other
      // flank.
      pin.arcTo(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), 225, -270);
      pin.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(kOrange);
      p.drawPath(pin);
      // The hole is a disc in the badge colour, so this must stay the colour passed to badge
      // above.
      p.setBrush(kSlate);
      p.drawEllipse(c, rad * 0.4, rad * 0.4);
      break;
    }
    case 12: {  // Virtual: a ghost of a box
      badge(p, cell, kLightBlue);
      p.setPen(QPen(kPaper, 1, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(g);
      break;
    }
    case 13:  // Webcam
      badge(p, cell, QColor(84, 110, 122));
      camera(p, g.adjusted(-1, 0, 1, 0), kPaper);
      break;
    case 14: {
      badge(p, cell, kGrey);
      p.setPen(Qt::NoPen);
      p.setBrush(kPaper);
      p.drawEllipse(cell.center(), cell.width() * 0.16, cell.width() * 0.16);
      break;
    }
    case 15: {  // found on the site: a smiling face
      QRectF r = inset(cell, 1);
      face(p, r, kYellow);
      eyes(p, r);
      mouth_arc(p, r, true);
      break;
    }
    case 16: {  // disabled: a no-entry sign
      QRectF r = inset(cell, 1.2);
      p.setPen(QPen(kRed, 1.8));
      p.setBrush(kPaper);
      p.drawEllipse(r);
      // Each end is 0.3 of the width and height away from the centre, about 0.42 along the
      // diagonal, so the bar stops short of the ring's radius of 0.5.
      p.drawLine(QPointF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.8),
                 QPointF(r.right() - r.width() * 0.2, r.top() + r.height() * 0.2));
      break;
    }
    case 17: {  // own cache: a star badge
      badge(p, cell, kBlue, true);
      p.setPen(Qt::NoPen);
      p.setBrush(kYellow);
      p.drawPolygon(star_polygon(cell.center(), cell.width() * 0.36, cell.width() * 0.15));
      break;
    }
    case 18: {  // trackable tag
      // The extra 2 pixels off top and bottom make the tag wider than it is high.
      QRectF t = inset(cell, 1.5).adjusted(0, 2, 0, -2);
      p.setPen(QPen(QColor(96, 125, 139), 0.8));
      p.setBrush(QColor(176, 190, 197));
      p.drawRoundedRect(t, 2, 2);
      p.setBrush(kPaper);
      p.drawEllipse(QPointF(t.left() + 2.2, t.center().y()), 1.1, 1.1);
      // Moving only the left edge by 2.5 shifts the middle of the text box 1.25 to the right, away
      // from the hole.
      centred_text(p, t.adjusted(2.5, 0, 0, 0), "TB", cell.height() * 0.4, kSlate);
      break;
    }
    case 19: {  // trackable coin
      QRectF r = inset(cell, 1);
      p.setPen(QPen(kGold.darker(150), 1));
      p.setBrush(kGold);
      p.drawEllipse(r);
      p.setPen(QPen(kGold.darker(130), 0.8));
      p.setBrush(Qt::NoBrush);
      // The second ellipse is the coin's raised rim; its margin is a share of the coin, so the rim
      // scales along.
      p.drawEllipse(inset(r, r.width() * 0.18));
      p.setPen(Qt::NoPen);
      p.setBrush(kGold.darker(130));
      p.drawPolygon(star_polygon(r.center(), r.width() * 0.2, r.width() * 0.09));
      break;
    }
    case 20: {  // the description holds images
      QRectF r = inset(cell, 1.5).adjusted(0, 1.5, 0, -1.5);
      p.setPen(QPen(kSlate, 0.9));
      p.setBrush(QColor(187, 222, 251));
      p.drawRect(r);
      QPolygonF hill;
      // The outline starts and ends in the bottom corners, with a high peak at 40 per cent of the
      // width and a lower one at 80 per cent. The sun is painted after it, in the free corner at
      // the upper right.
      hill << QPointF(r.left(), r.bottom()) << QPointF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.4)
           << QPointF(r.left() + r.width() * 0.65, r.top() + r.height() * 0.7)
           << QPointF(r.left() + r.width() * 0.8, r.top() + r.height() * 0.55) << QPointF(r.right(), r.bottom());
      p.setPen(Qt::NoPen);
      p.setBrush(kGreen);
      p.drawPolygon(hill);
      p.setBrush(kGold);
      p.drawEllipse(QPointF(r.right() - r.width() * 0.22, r.top() + r.height() * 0.28), 1.5, 1.5);
      break;
    }
    case 21:  // marked found / visited
      badge(p, cell, kGreen, true);
      check_mark(p, inset(cell, cell.width() * 0.27), kPaper, 2);
      break;
    case 22:  // marked not found
      badge(p, cell, kRed, true);
      cross(p, inset(cell, cell.width() * 0.32), kPaper, 2);
      break;
    case 23: {  // write note
      note_page(p, inset(cell, 1.5).adjusted(1, 0, -1, 0), kPaper, kBlue);
      break;
    }
    case 24:  // needs maintenance
      badge(p, cell, kOrange, true);
      wrench(p, inset(cell, 2.5), kPaper);
      break;
  }
}

// ------------------------------------------------------------ compass (9)

void draw_compass(QPainter& p, int k, const QRectF& cell) {
  QRectF r = inset(cell, 1);
  p.setPen(QPen(kGrey, 1));
  p.setBrush(kPaper);
  p.drawEllipse(r);
  // With k 0 there is no direction to show, so the dial gets a dot. This returns before save(), so
  // no restore() is owed.
  if (k == 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    p.drawEllipse(r.center(), 1.5, 1.5);
    return;
  }
  // The translation and rotation below would otherwise stay on the caller's painter and displace
  // whatever is drawn next.
  p.save();
  p.translate(r.center());
  // Values 1 to 8 step clockwise from up: 1 gives 0 degrees, 3 gives 90 and points right, 8 gives
  // 315 and points to the upper left.
  p.rotate((k - 1) * 45.0);
  double s = r.height() / 2;
  QPolygonF arrow;
  // The arrow is laid out around the origin pointing up, which is negative y. Its tip stays 1
  // pixel inside the dial, and the points are mirrored about x = 0, so the arrow turns about its
  // own axis.
  arrow << QPointF(0, -s + 1) << QPointF(s * 0.55, s * 0.15) << QPointF(s * 0.18, s * 0.05)
        << QPointF(s * 0.18, s * 0.7) << QPointF(-s * 0.18, s * 0.7) << QPointF(-s * 0.18, s * 0.05)
        << QPointF(-s * 0.55, s * 0.15);
  p.setPen(Qt::NoPen);
  // Only the upward arrow is red, which makes it stand out from the other seven.
  p.setBrush(k == 1 ? kRed : kBlue);
  p.drawPolygon(arrow);
  p.restore();
}

// ------------------------------------------------------------ sizes (8)

void draw_size(QPainter& p, int k, const QRectF& cell) {
  // Four bars of rising height; the size fills as many.
  const double gap = 1.5;
  // The width left after margins and three gaps is split in four, and only 62 per cent of each
  // share is used, so that room remains on the right for the extra symbol. For a cell 30 wide: (30
  // - 2 - 4.5) / 4 = 5.875, times 0.62 is a bar of about 3.6.
  const double bar_w = (cell.width() - 2 - 3 * gap) / 4.0 * 0.62;
  QRectF area = inset(cell, 1.5);
  double x0 = area.left() + 1;
  for (int i = 0; i < 4; ++i) {
    // The heights are 0.4, 0.6, 0.8 and 1.0 of the area. Subtracting h from the bottom below keeps
    // all bars on one base line.
    double h = area.height() * (0.4 + 0.2 * i);
    QRectF bar(x0 + i * (bar_w + gap), area.bottom() - h, bar_w, h);
    // For k 3 the bars 0, 1 and 2 are filled. The values 0, 5 and 6 fill none, and 7 is handled
    // first with dotted, empty bars.
    bool filled = k >= 1 && k <= 4 && i < k;
    if (k == 7) {
      p.setPen(QPen(kLightBlue, 0.9, Qt::DotLine));
      p.setBrush(Qt::NoBrush);
    } else if (filled) {
      p.setPen(QPen(kDarkGreen, 0.7));
      p.setBrush(kGreen);
    } else {
      p.setPen(QPen(kGrey, 0.7));
      p.setBrush(kLightGrey);
    }
    p.drawRect(bar);
  }
  // The rest of the cell to the right of the bars. Its start repeats the bar spacing used in the
  // loop, so the two must change together.
  QRectF side(x0 + 4 * (bar_w + gap), cell.top(), cell.right() - (x0 + 4 * (bar_w + gap)), cell.height());
  // Sizes up to 4 are told by the bars alone and take the default.
  switch (k) {
    case 5: centred_text(p, side, "?", cell.height() * 0.8, kOrange); break;
    case 6: {  // other: a parcel
      QRectF b = QRectF(side.center().x() - 3.5, side.center().y() - 3, 7, 6.5);
      p.setPen(QPen(kBrown.darker(120), 0.7));
      p.setBrush(QColor(188, 143, 105));
      p.drawRect(b);
      p.drawLine(QPointF(b.center().x(), b.top()), QPointF(b.center().x(), b.bottom()));
      break;
    }
    case 7: {  // virtual: a dashed outline
      QRectF b = QRectF(side.center().x() - 3.5, side.center().y() - 3.5, 7, 7);
      p.setPen(QPen(kLightBlue, 1, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(b);
      break;
    }
    default: break;
  }
}

// ------------------------------------------------------------ cache icons (4)

void draw_cache_icon(QPainter& p, int k, const QRectF& cell) {
  QRectF r = inset(cell, 1);
  switch (k) {
    case 0: {  // member only: a padlock
      QRectF body(r.left() + r.width() * 0.15, r.top() + r.height() * 0.45, r.width() * 0.7, r.height() * 0.55);
      p.setPen(QPen(kGold.darker(160), 1.6));
      p.setBrush(Qt::NoBrush);
      // drawArc counts in sixteenths of a degree, unlike arcTo on a path, which takes degrees.
      // From 0 over 180 * 16 is the upper half of the ellipse.
      p.drawArc(QRectF(body.left() + body.width() * 0.18, r.top(), body.width() * 0.64, r.height() * 0.7), 0, 180 * 16);
      p.setPen(QPen(kGold.darker(160), 0.8));
      p.setBrush(kGold);
      p.drawRoundedRect(body, 1.5, 1.5);
      p.setPen(Qt::NoPen);
      p.setBrush(kGold.darker(180));
      p.drawEllipse(QPointF(body.center().x(), body.center().y() - 0.5), 1.2, 1.2);
      break;
    }
    case 1: {  // new: a sparkle
      p.setPen(QPen(kRed.darker(130), 0.7));
      p.setBrush(kRed);
      // A radius of 0.52 of the width takes the points slightly past r, into the margin around it.
      p.drawPolygon(star_polygon(r.center(), r.width() * 0.52, r.width() * 0.3, 8));
      p.setPen(Qt::NoPen);
      p.setBrush(kYellow);
      p.drawPolygon(star_polygon(r.center(), r.width() * 0.26, r.width() * 0.12, 4));
      break;
    }
    case 2:
    case 3: {  // stored: a disk with a down arrow, green when fresh, amber when old
      // Both states share one drawing and differ only in this colour; the outline is derived from
      // it, so changing the colour here is enough.
      QColor c = k == 2 ? kGreen : QColor(161, 136, 127);
      p.setPen(QPen(c.darker(140), 0.8));
      p.setBrush(c);
      p.drawEllipse(r);
      p.setPen(QPen(kPaper, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      double cx = r.center().x();
      // The shaft ends at 0.68 of the height and the head's tip is at 0.72, so the shaft does not
      // stick out below the tip.
      p.drawLine(QPointF(cx, r.top() + r.height() * 0.22), QPointF(cx, r.top() + r.height() * 0.68));
      QPolygonF head;
      head << QPointF(cx - r.width() * 0.22, r.top() + r.height() * 0.48) << QPointF(cx, r.top() + r.height() * 0.72)
           << QPointF(cx + r.width() * 0.22, r.top() + r.height() * 0.48);
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(head);
      break;
    }
  }
}

// ------------------------------------------------------------ stars (11)

void draw_stars(QPainter& p, int k, const QRectF& cell) {
  const double w = cell.width() / 5.0;
  for (int i = 0; i < 5; ++i) {
    QPointF c(cell.left() + w * (i + 0.5), cell.center().y() + 0.3);
    // Half of the smaller of column width and cell height, so neighbouring stars cannot overlap
    // and a low cell does not cut them off.
    double outer = qMin(w, cell.height()) * 0.5, inner = outer * 0.45;
    QPolygonF star = star_polygon(c, outer, inner);
    // The empty star is painted for every position first; it is what remains visible on the right
    // of a half star.
    p.setPen(QPen(QColor(176, 190, 197), 0.7));
    p.setBrush(QColor(236, 239, 241));
    p.drawPolygon(star);
    // k counts half stars. For k 7, which is three and a half, the five positions get 7, 5, 3, 1
    // and -1, bounded to 2, 2, 2, 1 and 0.
    int halves = qBound(0, k - 2 * i, 2);
    if (halves == 0) continue;
    p.save();
    // The clip ends at the star's centre, so only the left half turns gold. Intersecting keeps a
    // clip the caller may have set, and the restore() below lifts this one before the next star.
    if (halves == 1) p.setClipRect(QRectF(c.x() - outer, cell.top(), outer, cell.height()), Qt::IntersectClip);
    p.setPen(QPen(kGold.darker(130), 0.7));
    p.setBrush(kGold);
    p.drawPolygon(star);
    p.restore();
  }
}

// ------------------------------------------------------------ large icons (2)

void draw_large(QPainter& p, int k, const QRectF& cell) {
  QRectF r = inset(cell, 2);
  QColor c = k == 0 ? kRed : kBlue;
  QPainterPath pin;
  double rad = r.width() * 0.34;
  // Placing the centre rad + 1 below the top leaves a pixel above the head for the outline.
  QPointF centre(r.center().x(), r.top() + rad + 1);
  pin.moveTo(centre.x(), r.bottom());
  // The arc runs clockwise from 235 to -55 degrees and leaves 70 degrees open at the bottom, where
  // the two flanks run down to the tip.
  pin.arcTo(QRectF(centre.x() - rad, centre.y() - rad, 2 * rad, 2 * rad), 235, -290);
  pin.closeSubpath();
  p.setPen(QPen(c.darker(140), 1));
  p.setBrush(c);
  p.drawPath(pin);
  p.setPen(Qt::NoPen);
  p.setBrush(kPaper);
  // The disc has to hold the symbol drawn next: the star reaches 0.5 of rad and the box corners
  // about 0.52, both within 0.62.
  p.drawEllipse(centre, rad * 0.62, rad * 0.62);
  if (k == 0) {
    p.setBrush(kGreen);
    treasure_box(p, QRectF(centre.x() - rad * 0.38, centre.y() - rad * 0.36, rad * 0.76, rad * 0.7), kGreen);
  } else {
    p.setBrush(kBlue);
    p.drawPolygon(star_polygon(centre, rad * 0.5, rad * 0.22));
  }
}

}  // namespace skin_gen
