// The detail view's buttons (12 glyphs in three states) and their focus frame.
#include "skin_drawing.hpp"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QtMath>

namespace skin_gen {

// ------------------------------------------------------------ detail buttons

void button_glyph(QPainter& p, int k, const QRectF& g, const QColor& ink) {
  // k counts in the same order as kButtonLabels. A value outside 0 to 11 draws nothing.
  switch (k) {
    case 0:    // description
    case 6:    // goal
    case 7: {  // about
      if (k == 6) {
        flag(p, g, ink, ink);
      } else {
        // The page gets a transparent paper colour, so the button's own fill, which changes with
        // the row, serves as the paper.
        note_page(p, g.adjusted(g.width() * 0.1, 0, -g.width() * 0.1, 0), Qt::transparent, ink);
      }
      break;
    }
    case 1: centred_text(p, g, "?", g.height() * 0.95, ink); break;  // hint
    case 2:
    case 8: {  // logs: stacked lines with a smile
      p.setPen(QPen(ink, 1.1));
      p.setBrush(Qt::NoBrush);
      // Each row is a small ring with a line to its right, at 0.2, 0.5 and 0.8 of the height.
      for (int i = 0; i < 3; ++i) {
        double y = g.top() + g.height() * (0.2 + 0.3 * i);
        p.drawLine(QPointF(g.left() + g.width() * 0.3, y), QPointF(g.right(), y));
        p.drawEllipse(QPointF(g.left() + g.width() * 0.1, y), 1, 1);
      }
      break;
    }
    case 3: {  // map: a folded sheet
      QPolygonF sheet;
      // The points run clockwise from the upper left. Those at one third are moved in by 1.5 and
      // those at two thirds are not, which gives the folded look. The two fold lines below repeat
      // these points and must change with them.
      sheet << g.topLeft() << QPointF(g.left() + g.width() / 3, g.top() + 1.5)
            << QPointF(g.left() + 2 * g.width() / 3, g.top()) << g.topRight() << QPointF(g.right(), g.bottom() - 1.5)
            << QPointF(g.left() + 2 * g.width() / 3, g.bottom()) << QPointF(g.left() + g.width() / 3, g.bottom() - 1.5)
            << QPointF(g.left(), g.bottom());
      p.setPen(QPen(ink, 1));
      p.setBrush(Qt::NoBrush);
      p.drawPolygon(sheet);
      p.drawLine(QPointF(g.left() + g.width() / 3, g.top() + 1.5), QPointF(g.left() + g.width() / 3, g.bottom() - 1.5));
      p.drawLine(QPointF(g.left() + 2 * g.width() / 3, g.top()), QPointF(g.left() + 2 * g.width() / 3, g.bottom()));
      break;
    }
    case 4: {  // inventory: a tag
      p.setPen(QPen(ink, 1));
      p.setBrush(Qt::NoBrush);
      QRectF t = g.adjusted(0, g.height() * 0.2, 0, -g.height() * 0.2);
      p.drawRoundedRect(t, 1.5, 1.5);
      p.drawEllipse(QPointF(t.left() + 2.5, t.center().y()), 1, 1);
      break;
    }
    case 5: {  // GPS: a compass needle
      p.setPen(QPen(ink, 1));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(g);
      QPolygonF n;
      // A narrow diamond, 4 wide at the middle, with its points 1.5 inside the ring.
      n << QPointF(g.center().x(), g.top() + 1.5) << QPointF(g.center().x() + 2, g.center().y())
        << QPointF(g.center().x(), g.bottom() - 1.5) << QPointF(g.center().x() - 2, g.center().y());
      p.setBrush(ink);
      p.drawPolygon(n);
      break;
    }
    case 9: {  // post log: a pencil
      p.save();
      p.translate(g.center());
      // The pencil is laid out upright with its tip down; 45 degrees clockwise brings the tip to
      // the lower left.
      p.rotate(45);
      double s = g.height();
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawRect(QRectF(-s * 0.13, -s * 0.5, s * 0.26, s * 0.75));
      QPolygonF tip;
      // The shaft ends at 0.25 of s and the tip starts at 0.3, so a thin gap sets the point apart.
      tip << QPointF(-s * 0.13, s * 0.3) << QPointF(s * 0.13, s * 0.3) << QPointF(0, s * 0.55);
      p.drawPolygon(tip);
      p.restore();
      break;
    }
    case 10: {  // waypoints: two pins on a path
      p.setPen(QPen(ink, 1, Qt::DotLine));
      p.drawLine(QPointF(g.left() + 2, g.bottom() - 2), QPointF(g.right() - 2, g.top() + 3));
      // The discs follow the dotted line and cover its ends.
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawEllipse(QPointF(g.left() + 2, g.bottom() - 2), 2, 2);
      p.drawEllipse(QPointF(g.right() - 2, g.top() + 3), 2, 2);
      break;
    }
    case 11: {  // note: a sticky note
      p.setPen(QPen(ink, 1));
      p.setBrush(Qt::NoBrush);
      QPolygonF n;
      // The missing corner at the lower right, 3 pixels each way, suggests a folded edge.
      n << g.topLeft() << g.topRight() << QPointF(g.right(), g.bottom() - 3) << QPointF(g.right() - 3, g.bottom())
        << g.bottomLeft();
      p.drawPolygon(n);
      p.drawLine(QPointF(g.left() + 2, g.top() + g.height() * 0.4), QPointF(g.right() - 2, g.top() + g.height() * 0.4));
      break;
    }
  }
}

// Indexed by k without a check in draw_detail_button, so k must be 0 to 11 and the order must
// match the cases of button_glyph.
const char* const kButtonLabels[12] = {"Description", "Hint",  "Logs", "Map",      "Inventory", "GPS",
                                       "Goal",        "About", "Logs", "Post Log", "Waypoints", "Note"};

void draw_detail_button(QPainter& p, int k, int row, const QRectF& cell) {
  QRectF b = inset(cell, 0.75);
  // Row 0 is light with dark green ink, row 1 dark with light ink, and any other row grey
  // throughout.
  QColor fill = row == 0 ? kLightGreen : row == 1 ? kDarkGreen : QColor(238, 238, 238);
  QColor edge = row == 0 ? kGreen : row == 1 ? kDarkGreen.darker(130) : QColor(189, 189, 189);
  QColor ink = row == 0 ? kDarkGreen : row == 1 ? kPaper : QColor(170, 170, 170);
  p.setPen(QPen(edge, 1));
  p.setBrush(fill);
  p.drawRoundedRect(b, 4, 4);
  // Leaves 4 pixels above and below, up to a side of 14: a button 20 high gets 12, one 30 high
  // gets 14.
  const double glyph = qMin(b.height() - 8, 14.0);
  QRectF g(b.left() + 5, b.center().y() - glyph / 2, glyph, glyph);
  // The 6 taken off the width is 3 pixels between glyph and text plus 3 before the right edge.
  QRectF text(g.right() + 3, b.top(), b.right() - g.right() - 6, b.height());
  // On narrow buttons a label that would shrink below 8 pixels takes the
  // glyph's place.
  if (QFontMetricsF(font_px(8, true)).horizontalAdvance(kButtonLabels[k]) > text.width())
    text = b.adjusted(3, 0, -3, 0);
  else
    button_glyph(p, k, g, ink);
  // The size follows the height until the limit of 11: 20 high gives 9.2, and from about 24 on it
  // stays at 11. In row 0 the label is kInk while the glyph keeps the green ink.
  fitted_text(p, text, kButtonLabels[k], qMin(11.0, b.height() * 0.46), row == 0 ? kInk : ink, true);
}

void draw_focus(QPainter& p, const QRectF& cell) {
  p.setPen(QPen(kOrange, 2));
  // Without a fill the frame can be laid over a button and leave its face visible.
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(inset(cell, 1), 4, 4);
}

}  // namespace skin_gen
