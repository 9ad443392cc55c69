// The log types and the smileys.
#include "skin_drawing.hpp"

#include <QLineF>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <QtMath>

namespace skin_gen {

// ------------------------------------------------------------ log types (21)

namespace {

// A thick arrow from `from` to `to` with a filled head.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, double width) {
  const QLineF line(from, to);
  // The head's length and breadth follow from the pen width, so a thicker arrow keeps its
  // proportions.
  const double head = width * 2.2;
  QLineF shaft(from, to);
  // The shaft stops short of the tip so that its flat end is hidden in the head instead of
  // blunting the point. At width 2 the head is 4.4 long and the shaft ends 3.52 early. The max()
  // covers arrows shorter than that, as a negative length would turn the shaft round.
  shaft.setLength(std::max(0.0, line.length() - head * 0.8));
  p.setPen(QPen(c, width, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(shaft);
  // QLineF measures angles counter-clockwise although y grows downwards, so the arrow's direction
  // is (cos a, -sin a). That is why back has a positive sine: for an arrow straight down a is 270
  // degrees and back comes out as (0, -head), above the tip.
  const double a = qDegreesToRadians(line.angle());
  const QPointF back(-std::cos(a) * head, std::sin(a) * head);
  // At right angles to the direction, 0.6 of the head's length to each side, so the base of the
  // head is 1.2 times as wide as the head is long.
  const QPointF side(std::sin(a) * head * 0.6, std::cos(a) * head * 0.6);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPolygon(QPolygonF{to, to + back + side, to + back - side});
}

// An open box, the trackable's cache seen from the side.
void open_box(QPainter& p, const QRectF& r, const QColor& c) {
  p.setPen(QPen(kBrown, 1));
  p.setBrush(c);
  // Only the lower 45 per cent of r is used; the space above is left for the arrow of the caller.
  p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.55, r.width(), r.height() * 0.45));
}

// A location pin standing on its tip.
void pin(QPainter& p, const QRectF& r, const QColor& c) {
  const double rad = r.width() / 2;
  QPainterPath path;
  path.moveTo(r.center().x(), r.bottom());
  // From the tip the path goes to the lower right of the head (-30 degrees), then
  // counter-clockwise over the top to 210 degrees at the lower left. The head is a circle as wide
  // as r, so r has to be higher than wide for the tip to stand out below it.
  path.arcTo(QRectF(r.left(), r.top(), r.width(), r.width()), -30, 240);
  path.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPath(path);
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(r.center().x(), r.top() + rad), rad * 0.4, rad * 0.4);
}

}  // namespace

void draw_log_type(QPainter& p, int k, const QRectF& cell) {
  QRectF r = inset(cell, 1);
  // Used only for the pause and play signs; the other cases measure from r or cell.
  QRectF g = inset(cell, cell.width() * 0.22);
  // The codes 1 to 20 have a picture of their own; 0 and everything above 20 end in the default.
  switch (k) {
    case 1:
      face(p, r, kYellow);
      eyes(p, r);
      mouth_arc(p, r, true);
      break;
    case 2:
      face(p, r, QColor(144, 202, 249));
      eyes(p, r);
      mouth_arc(p, r, false);
      break;
    case 3: note_page(p, r.adjusted(1.5, 0, -1.5, 0), kPaper, kBlue); break;
    case 4:  // needs archived
      badge(p, cell, kRed);
      centred_text(p, cell, "!", cell.height() * 0.75, kPaper);
      break;
    case 5:    // temporarily disabled: pause
    case 6: {  // enabled: play
      badge(p, cell, k == 5 ? kGrey : kGreen, true);
      p.setPen(Qt::NoPen);
      p.setBrush(kPaper);
      if (k == 5) {
        // The bars cover 0.12 to 0.38 and 0.62 to 0.88 of the width, so they are mirrored about
        // the centre.
        p.drawRect(QRectF(g.left() + g.width() * 0.12, g.top(), g.width() * 0.26, g.height()));
        p.drawRect(QRectF(g.right() - g.width() * 0.38, g.top(), g.width() * 0.26, g.height()));
      } else {
        QPolygonF tri;
        // The left edge is moved in by 15 per cent because a triangle's weight lies towards its
        // flat side.
        tri << QPointF(g.left() + g.width() * 0.15, g.top()) << QPointF(g.right(), g.center().y())
            << QPointF(g.left() + g.width() * 0.15, g.bottom());
        p.drawPolygon(tri);
      }
      break;
    }
    case 7: flag(p, r.adjusted(1, 0, -1, 0), kGreen); break;  // published
    // Codes 8 and 9 show the same wrench, and only the badge colour, red or green, tells them
    // apart.
    case 8:
      badge(p, cell, kRed, true);
      wrench(p, inset(cell, 2.5), kPaper);
      break;
    case 9:
      badge(p, cell, kGreen, true);
      wrench(p, inset(cell, 2.5), kPaper);
      break;
    case 10: {  // update coordinates: cross hairs
      p.setPen(QPen(kBlue, 1.2));
      p.setBrush(Qt::NoBrush);
      // The ring is smaller than r while the lines run its full length, so their ends stick out
      // beyond the ring.
      p.drawEllipse(inset(r, 1.5));
      p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
      p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
      p.setPen(Qt::NoPen);
      p.setBrush(kRed);
      p.drawEllipse(r.center(), 1.4, 1.4);
      break;
    }
    case 11: {  // reviewer note: a speech bubble
      // The 3.5 pixels taken off the bottom are the room for the tail, whose tip reaches down to
      // the edge of r.
      QRectF b = r.adjusted(0, 1, 0, -3.5);
      QPainterPath path;
      path.addRoundedRect(b, 3, 3);
      QPolygonF tail;
      // The tail's base lies 1 pixel above the lower edge of the bubble, so that no gap can show
      // between the two.
      tail << QPointF(b.left() + b.width() * 0.25, b.bottom() - 1) << QPointF(b.left() + b.width() * 0.2, r.bottom())
           << QPointF(b.left() + b.width() * 0.5, b.bottom() - 1);
      path.addPolygon(tail);
      p.setPen(Qt::NoPen);
      p.setBrush(kPurple);
      p.drawPath(path.simplified());
      centred_text(p, b, "R", b.height() * 0.75, kPaper);
      break;
    }
    case 12:  // will attend
      calendar(p, r.adjusted(1, 1, -1, 0), kOrange);
      // The text box starts 30 per cent down, which puts the question mark on the calendar's sheet
      // rather than its head.
      centred_text(p, r.adjusted(1, r.height() * 0.3, -1, 0), "?", r.height() * 0.55, kOrange);
      break;
    case 13:  // attended
      calendar(p, r.adjusted(1, 1, -1, 0), kGreen);
      check_mark(p,
                 QRectF(r.left() + r.width() * 0.28, r.top() + r.height() * 0.48, r.width() * 0.44, r.height() * 0.36),
                 kGreen, 1.5);
      break;
    case 14: {  // archived: a cone
      QPolygonF cone;
      // The cone ends 2 pixels above the bottom, exactly where the dark base plate drawn last
      // begins.
      cone << QPointF(r.center().x() - 1.2, r.top()) << QPointF(r.center().x() + 1.2, r.top())
           << QPointF(r.right() - 2, r.bottom() - 2) << QPointF(r.left() + 2, r.bottom() - 2);
      p.setPen(Qt::NoPen);
      p.setBrush(kOrange);
      p.drawPolygon(cone);
      p.setBrush(kPaper);
      p.drawRect(QRectF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.45, r.width() * 0.4, r.height() * 0.12));
      p.setBrush(kSlate);
      p.drawRect(QRectF(r.left(), r.bottom() - 2, r.width(), 2));
      break;
    }
    // The trackable logs: dropped off into a cache, retrieved from one,
    // grabbed from someone, discovered.
    case 15:
    case 16: {
      const QRectF box = r.adjusted(1.5, 0, -1.5, 0);
      open_box(p, box, kGold);
      const double x = box.center().x();
      // The box begins at 0.55 of the height, so an end at 0.78 lies well inside it. Code 15
      // points into the box and 16 runs the same way backwards. The box is painted first so that
      // the arrow lies over it.
      if (k == 15)
        arrow(p, QPointF(x, box.top()), QPointF(x, box.top() + box.height() * 0.78), kGreen, 2.0);
      else
        arrow(p, QPointF(x, box.top() + box.height() * 0.78), QPointF(x, box.top()), kBlue, 2.0);
      break;
    }
    case 17: {  // grabbed: passed from hand to hand
      const double y1 = r.top() + r.height() * 0.3, y2 = r.top() + r.height() * 0.7;
      arrow(p, QPointF(r.left() + 0.5, y1), QPointF(r.right() - 0.5, y1), kOrange, 1.8);
      arrow(p, QPointF(r.right() - 0.5, y2), QPointF(r.left() + 0.5, y2), kTeal, 1.8);
      break;
    }
    case 18: {  // discovered: a magnifying glass
      const QRectF lens(r.left() + 0.5, r.top() + 0.5, r.width() * 0.62, r.height() * 0.62);
      p.setPen(QPen(kPurple, 1.8, Qt::SolidLine, Qt::RoundCap));
      // The handle starts 0.36 of the lens size from the centre on both axes, about 0.51 along the
      // diagonal and thus right at the rim. The lens is painted afterwards and hides the round cap
      // there.
      p.drawLine(lens.center() + QPointF(lens.width() * 0.36, lens.height() * 0.36), r.bottomRight() - QPointF(1, 1));
      p.setBrush(QColor(225, 190, 231));
      p.setPen(QPen(kPurple, 1.4));
      p.drawEllipse(lens);
      break;
    }
    // 19 is a webcam photo read from a GPX file and a trackable's visit to a
    // cache: the camera with the pin of the place it was taken at.
    case 19:
      // The camera takes the left 80 per cent and the pin the right 42, so they overlap. The pin
      // has to come second to stay whole.
      camera(p, QRectF(r.left(), r.top() + 1, r.width() * 0.8, r.height() * 0.66), kSlate);
      pin(p, QRectF(r.right() - r.width() * 0.42, r.top() + r.height() * 0.4, r.width() * 0.42, r.height() * 0.6),
          kGreen);
      break;
    case 20: camera(p, r.adjusted(0.5, 0, -0.5, 0), kSlate); break;
    default: {  // unknown or unused codes
      p.setPen(QPen(kGrey, 1));
      p.setBrush(QColor(236, 239, 241));
      p.drawEllipse(inset(r, 1));
      centred_text(p, r, "?", r.height() * 0.6, kGrey);
      break;
    }
  }
}

// ------------------------------------------------------------ smileys (21)

void draw_smiley(QPainter& p, int k, const QRectF& cell) {
  QRectF r = inset(cell, 1.5);
  const double w = r.width(), h = r.height();
  // Turns fractions of r into points, with (0, 0) at the upper left. Fractions outside 0 to 1 are
  // allowed; the horns use -0.05.
  auto at = [&](double fx, double fy) { return QPointF(r.left() + w * fx, r.top() + h * fy); };
  // The pictures up to the question mark each paint everything themselves and return. The
  // remaining numbers share one path: face, then eyes, then mouth.
  if (k == 20) {  // delete the last smiley: a backspace key
    QPolygonF key;
    key << at(0, 0.5) << at(0.3, 0.15) << at(1, 0.15) << at(1, 0.85) << at(0.3, 0.85);
    p.setPen(QPen(kSlate, 0.9));
    p.setBrush(kLightGrey);
    p.drawPolygon(key);
    cross(p, QRectF(at(0.45, 0.32), at(0.8, 0.68)), kRed, 1.4);
    return;
  }
  if (k == 9) {  // eight ball
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(r);
    p.setBrush(kPaper);
    p.drawEllipse(at(0.5, 0.45), w * 0.22, h * 0.22);
    // The text box is the square around the white disc: both have their centre at (0.5, 0.45) and
    // reach 0.22 to each side.
    centred_text(p, QRectF(at(0.28, 0.23), at(0.72, 0.67)), "8", h * 0.34, kInk);
    return;
  }
  if (k == 17 || k == 18) {  // approve / disapprove: a thumb
    face(p, r, k == 17 ? QColor(200, 230, 201) : QColor(255, 205, 210));
    p.save();
    p.translate(r.center());
    // One drawing serves both: half a turn about the face's centre makes the raised thumb point
    // down.
    if (k == 18) p.rotate(180);
    p.setPen(Qt::NoPen);
    p.setBrush(k == 17 ? kGreen : kRed);
    p.drawRoundedRect(QRectF(-w * 0.26, -h * 0.05, w * 0.42, h * 0.32), 1.5, 1.5);
    // The thumb reaches down to 0.02 and the fist begins at -0.05, so the two overlap and look
    // like one shape.
    p.drawRoundedRect(QRectF(-w * 0.08, -h * 0.34, w * 0.16, h * 0.36), 1.2, 1.2);
    p.restore();
    return;
  }
  if (k == 19) {  // question
    face(p, r, QColor(179, 229, 252));
    centred_text(p, r.adjusted(0, 0.5, 0, 0.5), "?", h * 0.75, kBlue);
    return;
  }
  QColor skin = kYellow;
  if (k == 5) skin = QColor(239, 83, 80);     // evil
  if (k == 13) skin = QColor(255, 138, 101);  // angry
  face(p, r, skin);
  // The horns go over the finished face, and their points rise slightly above r into the margin
  // kept by the inset.
  if (k == 5) {  // horns
    p.setPen(Qt::NoPen);
    p.setBrush(kRed.darker(130));
    QPolygonF left, right;
    left << at(0.12, 0.28) << at(0.05, -0.05) << at(0.32, 0.12);
    right << at(0.88, 0.28) << at(0.95, -0.05) << at(0.68, 0.12);
    p.drawPolygon(left);
    p.drawPolygon(right);
  }
  // Among the eyes only the closed ones of case 15 draw directly with this pen; the other cases
  // set their own or call a helper.
  p.setPen(QPen(kInk, 1.1, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Eyes.
  switch (k) {
    case 2: {  // cool: shades
      p.setPen(Qt::NoPen);
      p.setBrush(kInk);
      p.drawRoundedRect(QRectF(at(0.16, 0.28), at(0.46, 0.46)), 1.5, 1.5);
      p.drawRoundedRect(QRectF(at(0.54, 0.28), at(0.84, 0.46)), 1.5, 1.5);
      p.setPen(QPen(kInk, 0.9));
      // The bridge runs from 0.4 to 0.6 and so overlaps both lenses, which end at 0.46 and start
      // again at 0.54.
      p.drawLine(at(0.4, 0.33), at(0.6, 0.33));
      break;
    }
    case 6:  // wink
      p.setBrush(kInk);
      p.setPen(Qt::NoPen);
      p.drawEllipse(at(0.34, 0.38), w * 0.08, h * 0.1);
      p.setPen(QPen(kInk, 1.1, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(at(0.57, 0.39), at(0.76, 0.39));
      break;
    case 8:  // black eye
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(94, 53, 177));
      // The bruise is painted before the eyes so that the eye stays visible on top of it.
      p.drawEllipse(at(0.34, 0.38), w * 0.15, h * 0.15);
      eyes(p, r);
      break;
    case 11:  // shy: eyes to the side
      p.setPen(Qt::NoPen);
      p.setBrush(kInk);
      // Both eyes sit 0.08 further left than the centres 0.34 and 0.66 of the wide eyes in case
      // 12, which makes the face look aside.
      p.drawEllipse(at(0.26, 0.4), w * 0.07, h * 0.09);
      p.drawEllipse(at(0.58, 0.4), w * 0.07, h * 0.09);
      break;
    case 13:  // angry: brows
      eyes(p, r, 0.42);
      p.setPen(QPen(kInk, 1.1, Qt::SolidLine, Qt::RoundCap));
      // The inner ends of the brows are lower than the outer ones, which gives the frown.
      p.drawLine(at(0.2, 0.22), at(0.42, 0.32));
      p.drawLine(at(0.8, 0.22), at(0.58, 0.32));
      break;
    case 14:  // dead
      cross(p, QRectF(at(0.22, 0.28), at(0.42, 0.46)), kInk, 1);
      cross(p, QRectF(at(0.58, 0.28), at(0.78, 0.46)), kInk, 1);
      break;
    case 15:  // sleepy: closed eyes
      // In sixteenths of a degree: from 200 to 340 degrees is the lower part of the ellipse, so
      // the lids sag.
      p.drawArc(QRectF(at(0.2, 0.3), at(0.44, 0.46)), 200 * 16, 140 * 16);
      p.drawArc(QRectF(at(0.56, 0.3), at(0.8, 0.46)), 200 * 16, 140 * 16);
      break;
    case 12:  // shocked: wide eyes
      p.setPen(QPen(kInk, 0.8));
      p.setBrush(kPaper);
      p.drawEllipse(at(0.34, 0.36), w * 0.12, h * 0.13);
      p.drawEllipse(at(0.66, 0.36), w * 0.12, h * 0.13);
      p.setPen(Qt::NoPen);
      p.setBrush(kInk);
      p.drawEllipse(at(0.34, 0.37), w * 0.05, h * 0.05);
      p.drawEllipse(at(0.66, 0.37), w * 0.05, h * 0.05);
      break;
    default: eyes(p, r); break;
  }
  // Mouths.
  p.setPen(QPen(kInk, 1.1, Qt::SolidLine, Qt::RoundCap));
  // The eyes leave their own pen and brush behind, so both are set again. The mouths of 4, 11, 14
  // and 15 draw straight away with this pen, and the empty brush keeps the small o of 15 hollow.
  p.setBrush(Qt::NoBrush);
  switch (k) {
    case 1:
    case 2: {  // grin
      QPainterPath m;
      m.moveTo(at(0.24, 0.58));
      // The curve does not reach its control point: halfway it is at 0.25 * 0.58 * 2 + 0.5 * 0.98
      // = 0.78 of the height. Closing the path adds the straight upper edge.
      m.quadTo(at(0.5, 0.98), at(0.76, 0.58));
      m.closeSubpath();
      p.setBrush(kPaper);
      p.setPen(QPen(kInk, 0.9));
      p.drawPath(m);
      break;
    }
    case 3:  // blush
      mouth_arc(p, r, true, 1);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(244, 143, 177));
      p.drawEllipse(at(0.2, 0.6), w * 0.1, h * 0.07);
      p.drawEllipse(at(0.8, 0.6), w * 0.1, h * 0.07);
      break;
    case 4:  // tongue
      p.drawLine(at(0.3, 0.66), at(0.7, 0.66));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(229, 57, 53));
      // The tongue starts just above the mouth line and is painted over it, so it seems to hang
      // out of the mouth.
      p.drawEllipse(QRectF(at(0.44, 0.62), at(0.66, 0.86)));
      break;
    case 7:  // clown: red nose
      mouth_arc(p, r, true);
      p.setPen(Qt::NoPen);
      p.setBrush(kRed);
      p.drawEllipse(at(0.5, 0.54), w * 0.1, h * 0.1);
      break;
    case 10:
    case 13: mouth_arc(p, r, false); break;
    case 12:  // shocked: open mouth
      p.setPen(QPen(kInk, 0.9));
      p.setBrush(QColor(93, 64, 55));
      p.drawEllipse(at(0.5, 0.7), w * 0.1, h * 0.12);
      break;
    case 14: p.drawLine(at(0.3, 0.7), at(0.7, 0.7)); break;
    case 15:  // sleepy: small o
      p.drawEllipse(at(0.5, 0.7), w * 0.05, h * 0.05);
      break;
    case 16: {  // kisses: lips
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(216, 27, 96));
      // The centres are 0.12 apart and each half width is 0.08, so the two ellipses merge into one
      // pair of lips.
      p.drawEllipse(at(0.44, 0.68), w * 0.08, h * 0.07);
      p.drawEllipse(at(0.56, 0.68), w * 0.08, h * 0.07);
      break;
    }
    // Slightly slanted and left of the middle, in keeping with the eyes of this face.
    case 11: p.drawLine(at(0.38, 0.7), at(0.58, 0.68)); break;
    // The smile is left for 0, 5, 6 and 8; the other numbers without a case here have already
    // returned above.
    default: mouth_arc(p, r, true); break;
  }
}

}  // namespace skin_gen
