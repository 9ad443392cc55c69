// Draws Tovik's default skin: every image strip of every size class, as flat
// icons on the transparent colour RGB(254, 3, 252). Run by scripts/make-skin,
// which writes into resources/share/Skin; the PNGs are committed so that a
// build needs no generation step.
//
//   tovik-skin-generator OUTPUT_SKIN_FOLDER
//
// Every drawing is made at the small-screen size and scaled by the unit u (2 on
// VGA), so the VGA images are the QVGA ones at twice the size. Anti-aliased
// edges are flattened onto white: a pixel is either opaque or the transparent
// colour, since the images are drawn with a colour key.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <functional>

#include "shell/messages.hpp"

namespace {

const QRgb kKey = qRgb(254, 3, 252);

// Palette.
const QColor kGreen(46, 125, 50);
const QColor kDarkGreen(27, 94, 32);
const QColor kLightGreen(232, 245, 233);
const QColor kOrange(239, 108, 0);
const QColor kBlue(21, 101, 192);
const QColor kLightBlue(66, 165, 245);
const QColor kRed(198, 40, 40);
const QColor kYellow(253, 216, 53);
const QColor kGold(255, 179, 0);
const QColor kBrown(109, 76, 65);
const QColor kPurple(106, 27, 154);
const QColor kTeal(0, 131, 143);
const QColor kSlate(55, 71, 79);
const QColor kGrey(120, 144, 156);
const QColor kLightGrey(207, 216, 220);
const QColor kInk(33, 33, 33);
const QColor kPaper(250, 250, 250);  // "white" inside icons: never the key of white-keyed strips

QString out_root;
int failures = 0;

QFont font_px(double px, bool bold = false) {
  QFont f("DejaVu Sans");
  f.setPixelSize(qMax(1, qRound(px)));
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

// ------------------------------------------------------------ canvas

using CellPainter = std::function<void(QPainter&, int column, int row, const QRectF& cell)>;

// Flattens an anti-aliased drawing: mostly transparent pixels become the
// background (the key, or white), the others are composed over white.
QImage flatten(const QImage& drawing, QRgb background) {
  QImage src = drawing.convertToFormat(QImage::Format_ARGB32);
  QImage out(src.size(), QImage::Format_RGB32);
  for (int y = 0; y < src.height(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < src.width(); ++x) {
      int a = qAlpha(in[x]);
      if (a < 110) {
        o[x] = background;
        continue;
      }
      auto over = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
      QRgb c = qRgb(over(qRed(in[x])), over(qGreen(in[x])), over(qBlue(in[x])));
      if ((c & RGB_MASK) == (background & RGB_MASK)) c = qRgb(qRed(c) ^ 1, qGreen(c), qBlue(c));
      o[x] = c;
    }
  }
  return out;
}

// A strip of columns x rows cells of base_w x base_h (small-screen pixels)
// drawn at unit u.
QImage make_strip(int base_w, int base_h, int columns, int rows, int u, const CellPainter& draw,
                  QRgb background = kKey) {
  QImage img(base_w * u * columns, base_h * u * rows, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      p.save();
      p.translate(c * base_w * u, r * base_h * u);
      p.scale(u, u);
      QRectF cell(0, 0, base_w, base_h);
      p.setClipRect(cell);
      draw(p, c, r, cell);
      p.restore();
    }
  }
  p.end();
  return flatten(img, background);
}

void save(const QImage& img, const QString& folder, const QString& name) {
  QDir().mkpath(out_root + "/" + folder);
  QString path = out_root + "/" + folder + "/" + name;
  if (!img.save(path, "PNG")) {
    std::fprintf(stderr, "tovik-skin-generator: cannot write %s\n", qPrintable(path));
    ++failures;
  }
}

// ------------------------------------------------------------ primitives

QRectF inset(const QRectF& r, double d) { return r.adjusted(d, d, -d, -d); }

void badge(QPainter& p, const QRectF& cell, const QColor& fill, bool round = false) {
  QRectF r = inset(cell, 0.5);
  p.setPen(QPen(fill.darker(140), 1));
  p.setBrush(fill);
  if (round)
    p.drawEllipse(r);
  else
    p.drawRoundedRect(r, cell.width() * 0.2, cell.height() * 0.2);
}

void centred_text(QPainter& p, const QRectF& r, const QString& text, double px, const QColor& c, bool bold = true) {
  p.setFont(font_px(px, bold));
  p.setPen(c);
  p.drawText(r, Qt::AlignCenter, text);
}

// Text cut to the width by shrinking the font.
void fitted_text(QPainter& p, const QRectF& r, const QString& text, double px, const QColor& c, bool bold,
                 Qt::Alignment align = Qt::AlignCenter) {
  while (px > 6) {
    QFontMetricsF fm(font_px(px, bold));
    if (fm.horizontalAdvance(text) <= r.width()) break;
    px -= 0.5;
  }
  p.setFont(font_px(px, bold));
  p.setPen(c);
  p.drawText(r, align, text);
}

QPolygonF star_polygon(QPointF centre, double outer, double inner, int points = 5) {
  QPolygonF poly;
  for (int i = 0; i < points * 2; ++i) {
    double a = -M_PI / 2 + i * M_PI / points;
    double rad = i % 2 ? inner : outer;
    poly << QPointF(centre.x() + rad * std::cos(a), centre.y() + rad * std::sin(a));
  }
  return poly;
}

// A face of the smileys and log icons on a circle of the cell.
void face(QPainter& p, const QRectF& r, const QColor& fill) {
  p.setPen(QPen(fill.darker(160), 0.8));
  p.setBrush(fill);
  p.drawEllipse(r);
}

void eyes(QPainter& p, const QRectF& r, double y = 0.38, double size = 0.09) {
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  double d = r.width() * size;
  p.drawEllipse(QPointF(r.left() + r.width() * 0.34, r.top() + r.height() * y), d, d * 1.2);
  p.drawEllipse(QPointF(r.left() + r.width() * 0.66, r.top() + r.height() * y), d, d * 1.2);
}

void mouth_arc(QPainter& p, const QRectF& r, bool happy, double width = 1.2) {
  p.setPen(QPen(kInk, width, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QRectF m(r.left() + r.width() * 0.28, r.top() + r.height() * (happy ? 0.42 : 0.62), r.width() * 0.44,
           r.height() * 0.3);
  if (happy)
    p.drawArc(m, 200 * 16, 140 * 16);
  else
    p.drawArc(m, 20 * 16, 140 * 16);
}

void cross(QPainter& p, const QRectF& r, const QColor& c, double w) {
  p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(r.topLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomLeft());
}

void check_mark(QPainter& p, const QRectF& r, const QColor& c, double w) {
  p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  QPolygonF poly;
  poly << QPointF(r.left(), r.top() + r.height() * 0.55) << QPointF(r.left() + r.width() * 0.38, r.bottom())
       << QPointF(r.right(), r.top());
  p.drawPolyline(poly);
}

void wrench(QPainter& p, const QRectF& r, const QColor& c) {
  p.save();
  p.translate(r.center());
  p.rotate(-45);
  double s = r.width();
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(QRectF(-s * 0.1, -s * 0.15, s * 0.2, s * 0.6), s * 0.08, s * 0.08);
  QPainterPath head;
  head.addEllipse(QPointF(0, -s * 0.25), s * 0.24, s * 0.24);
  QPainterPath jaw;
  jaw.addRect(QRectF(-s * 0.08, -s * 0.55, s * 0.16, s * 0.3));
  p.drawPath(head.subtracted(jaw));
  p.restore();
}

void camera(QPainter& p, const QRectF& r, const QColor& body) {
  double w = r.width(), h = r.height();
  p.setPen(Qt::NoPen);
  p.setBrush(body);
  p.drawRoundedRect(QRectF(r.left(), r.top() + h * 0.25, w, h * 0.65), w * 0.12, w * 0.12);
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
  p.drawRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.3));
}

void flag(QPainter& p, const QRectF& r, const QColor& c, const QColor& pole = kSlate) {
  p.setPen(QPen(pole, r.width() * 0.1, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(r.left() + r.width() * 0.2, r.top()), QPointF(r.left() + r.width() * 0.2, r.bottom()));
  QPolygonF f;
  f << QPointF(r.left() + r.width() * 0.25, r.top()) << QPointF(r.right(), r.top() + r.height() * 0.25)
    << QPointF(r.left() + r.width() * 0.25, r.top() + r.height() * 0.5);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPolygon(f);
}

void treasure_box(QPainter& p, const QRectF& r, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.35, r.width(), r.height() * 0.65));
  p.drawRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.3), r.width() * 0.1, r.width() * 0.1);
  p.setBrush(c.darker(170));
  p.drawRect(
      QRectF(r.center().x() - r.width() * 0.11, r.top() + r.height() * 0.22, r.width() * 0.22, r.height() * 0.28));
}

// ------------------------------------------------------------ cache types (25)

void draw_cache_type(QPainter& p, int k, const QRectF& cell) {
  const QRectF g = inset(cell, cell.width() * 0.25);  // glyph area
  auto letter = [&](const QString& s, const QColor& bg) {
    badge(p, cell, bg);
    centred_text(p, cell.adjusted(0, 0.5, 0, 0.5), s, cell.height() * 0.62, kPaper);
  };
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
      p.drawPolygon(star_polygon(cell.center(), cell.width() * 0.34, cell.width() * 0.15));
      break;
    }
    case 9: {  // Cache In Trash Out: a bin
      badge(p, cell, QColor(85, 139, 47));
      p.setPen(Qt::NoPen);
      p.setBrush(kPaper);
      p.drawRect(QRectF(g.left(), g.top(), g.width(), g.height() * 0.15));
      QPolygonF bin;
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
      pin.arcTo(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), 225, -270);
      pin.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(kOrange);
      p.drawPath(pin);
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
      QRectF t = inset(cell, 1.5).adjusted(0, 2, 0, -2);
      p.setPen(QPen(QColor(96, 125, 139), 0.8));
      p.setBrush(QColor(176, 190, 197));
      p.drawRoundedRect(t, 2, 2);
      p.setBrush(kPaper);
      p.drawEllipse(QPointF(t.left() + 2.2, t.center().y()), 1.1, 1.1);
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
  if (k == 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    p.drawEllipse(r.center(), 1.5, 1.5);
    return;
  }
  p.save();
  p.translate(r.center());
  p.rotate((k - 1) * 45.0);
  double s = r.height() / 2;
  QPolygonF arrow;
  arrow << QPointF(0, -s + 1) << QPointF(s * 0.55, s * 0.15) << QPointF(s * 0.18, s * 0.05)
        << QPointF(s * 0.18, s * 0.7) << QPointF(-s * 0.18, s * 0.7) << QPointF(-s * 0.18, s * 0.05)
        << QPointF(-s * 0.55, s * 0.15);
  p.setPen(Qt::NoPen);
  p.setBrush(k == 1 ? kRed : kBlue);
  p.drawPolygon(arrow);
  p.restore();
}

// ------------------------------------------------------------ sizes (8)

void draw_size(QPainter& p, int k, const QRectF& cell) {
  // Four bars of rising height; the size fills as many.
  const double gap = 1.5;
  const double bar_w = (cell.width() - 2 - 3 * gap) / 4.0 * 0.62;
  QRectF area = inset(cell, 1.5);
  double x0 = area.left() + 1;
  for (int i = 0; i < 4; ++i) {
    double h = area.height() * (0.4 + 0.2 * i);
    QRectF bar(x0 + i * (bar_w + gap), area.bottom() - h, bar_w, h);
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
  QRectF side(x0 + 4 * (bar_w + gap), cell.top(), cell.right() - (x0 + 4 * (bar_w + gap)), cell.height());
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
      p.drawPolygon(star_polygon(r.center(), r.width() * 0.52, r.width() * 0.3, 8));
      p.setPen(Qt::NoPen);
      p.setBrush(kYellow);
      p.drawPolygon(star_polygon(r.center(), r.width() * 0.26, r.width() * 0.12, 4));
      break;
    }
    case 2:
    case 3: {  // stored: a disk with a down arrow, green when fresh, amber when old
      QColor c = k == 2 ? kGreen : QColor(161, 136, 127);
      p.setPen(QPen(c.darker(140), 0.8));
      p.setBrush(c);
      p.drawEllipse(r);
      p.setPen(QPen(kPaper, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      double cx = r.center().x();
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
    double outer = qMin(w, cell.height()) * 0.5, inner = outer * 0.45;
    QPolygonF star = star_polygon(c, outer, inner);
    p.setPen(QPen(QColor(176, 190, 197), 0.7));
    p.setBrush(QColor(236, 239, 241));
    p.drawPolygon(star);
    int halves = qBound(0, k - 2 * i, 2);
    if (halves == 0) continue;
    p.save();
    if (halves == 1) p.setClipRect(QRectF(c.x() - outer, cell.top(), outer, cell.height()), Qt::IntersectClip);
    p.setPen(QPen(kGold.darker(130), 0.7));
    p.setBrush(kGold);
    p.drawPolygon(star);
    p.restore();
  }
}

// ------------------------------------------------------------ log types (21)

void draw_log_type(QPainter& p, int k, const QRectF& cell) {
  QRectF r = inset(cell, 1);
  QRectF g = inset(cell, cell.width() * 0.22);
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
        p.drawRect(QRectF(g.left() + g.width() * 0.12, g.top(), g.width() * 0.26, g.height()));
        p.drawRect(QRectF(g.right() - g.width() * 0.38, g.top(), g.width() * 0.26, g.height()));
      } else {
        QPolygonF tri;
        tri << QPointF(g.left() + g.width() * 0.15, g.top()) << QPointF(g.right(), g.center().y())
            << QPointF(g.left() + g.width() * 0.15, g.bottom());
        p.drawPolygon(tri);
      }
      break;
    }
    case 7: flag(p, r.adjusted(1, 0, -1, 0), kGreen); break;  // published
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
      p.drawEllipse(inset(r, 1.5));
      p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
      p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
      p.setPen(Qt::NoPen);
      p.setBrush(kRed);
      p.drawEllipse(r.center(), 1.4, 1.4);
      break;
    }
    case 11: {  // reviewer note: a speech bubble
      QRectF b = r.adjusted(0, 1, 0, -3.5);
      QPainterPath path;
      path.addRoundedRect(b, 3, 3);
      QPolygonF tail;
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
    case 19:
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
  auto at = [&](double fx, double fy) { return QPointF(r.left() + w * fx, r.top() + h * fy); };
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
    centred_text(p, QRectF(at(0.28, 0.23), at(0.72, 0.67)), "8", h * 0.34, kInk);
    return;
  }
  if (k == 17 || k == 18) {  // approve / disapprove: a thumb
    face(p, r, k == 17 ? QColor(200, 230, 201) : QColor(255, 205, 210));
    p.save();
    p.translate(r.center());
    if (k == 18) p.rotate(180);
    p.setPen(Qt::NoPen);
    p.setBrush(k == 17 ? kGreen : kRed);
    p.drawRoundedRect(QRectF(-w * 0.26, -h * 0.05, w * 0.42, h * 0.32), 1.5, 1.5);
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
  if (k == 5) {  // horns
    p.setPen(Qt::NoPen);
    p.setBrush(kRed.darker(130));
    QPolygonF left, right;
    left << at(0.12, 0.28) << at(0.05, -0.05) << at(0.32, 0.12);
    right << at(0.88, 0.28) << at(0.95, -0.05) << at(0.68, 0.12);
    p.drawPolygon(left);
    p.drawPolygon(right);
  }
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
      p.drawEllipse(at(0.34, 0.38), w * 0.15, h * 0.15);
      eyes(p, r);
      break;
    case 11:  // shy: eyes to the side
      p.setPen(Qt::NoPen);
      p.setBrush(kInk);
      p.drawEllipse(at(0.26, 0.4), w * 0.07, h * 0.09);
      p.drawEllipse(at(0.58, 0.4), w * 0.07, h * 0.09);
      break;
    case 13:  // angry: brows
      eyes(p, r, 0.42);
      p.setPen(QPen(kInk, 1.1, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(at(0.2, 0.22), at(0.42, 0.32));
      p.drawLine(at(0.8, 0.22), at(0.58, 0.32));
      break;
    case 14:  // dead
      cross(p, QRectF(at(0.22, 0.28), at(0.42, 0.46)), kInk, 1);
      cross(p, QRectF(at(0.58, 0.28), at(0.78, 0.46)), kInk, 1);
      break;
    case 15:  // sleepy: closed eyes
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
  p.setBrush(Qt::NoBrush);
  switch (k) {
    case 1:
    case 2: {  // grin
      QPainterPath m;
      m.moveTo(at(0.24, 0.58));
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
      p.drawEllipse(at(0.44, 0.68), w * 0.08, h * 0.07);
      p.drawEllipse(at(0.56, 0.68), w * 0.08, h * 0.07);
      break;
    }
    case 11: p.drawLine(at(0.38, 0.7), at(0.58, 0.68)); break;
    default: mouth_arc(p, r, true); break;
  }
}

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

// ------------------------------------------------------------ large icons (2)

void draw_large(QPainter& p, int k, const QRectF& cell) {
  QRectF r = inset(cell, 2);
  QColor c = k == 0 ? kRed : kBlue;
  QPainterPath pin;
  double rad = r.width() * 0.34;
  QPointF centre(r.center().x(), r.top() + rad + 1);
  pin.moveTo(centre.x(), r.bottom());
  pin.arcTo(QRectF(centre.x() - rad, centre.y() - rad, 2 * rad, 2 * rad), 235, -290);
  pin.closeSubpath();
  p.setPen(QPen(c.darker(140), 1));
  p.setBrush(c);
  p.drawPath(pin);
  p.setPen(Qt::NoPen);
  p.setBrush(kPaper);
  p.drawEllipse(centre, rad * 0.62, rad * 0.62);
  if (k == 0) {
    p.setBrush(kGreen);
    treasure_box(p, QRectF(centre.x() - rad * 0.38, centre.y() - rad * 0.36, rad * 0.76, rad * 0.7), kGreen);
  } else {
    p.setBrush(kBlue);
    p.drawPolygon(star_polygon(centre, rad * 0.5, rad * 0.22));
  }
}

// ------------------------------------------------------------ detail buttons

void button_glyph(QPainter& p, int k, const QRectF& g, const QColor& ink) {
  switch (k) {
    case 0:    // description
    case 6:    // goal
    case 7: {  // about
      if (k == 6) {
        flag(p, g, ink, ink);
      } else {
        note_page(p, g.adjusted(g.width() * 0.1, 0, -g.width() * 0.1, 0), Qt::transparent, ink);
      }
      break;
    }
    case 1: centred_text(p, g, "?", g.height() * 0.95, ink); break;  // hint
    case 2:
    case 8: {  // logs: stacked lines with a smile
      p.setPen(QPen(ink, 1.1));
      p.setBrush(Qt::NoBrush);
      for (int i = 0; i < 3; ++i) {
        double y = g.top() + g.height() * (0.2 + 0.3 * i);
        p.drawLine(QPointF(g.left() + g.width() * 0.3, y), QPointF(g.right(), y));
        p.drawEllipse(QPointF(g.left() + g.width() * 0.1, y), 1, 1);
      }
      break;
    }
    case 3: {  // map: a folded sheet
      QPolygonF sheet;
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
      n << QPointF(g.center().x(), g.top() + 1.5) << QPointF(g.center().x() + 2, g.center().y())
        << QPointF(g.center().x(), g.bottom() - 1.5) << QPointF(g.center().x() - 2, g.center().y());
      p.setBrush(ink);
      p.drawPolygon(n);
      break;
    }
    case 9: {  // post log: a pencil
      p.save();
      p.translate(g.center());
      p.rotate(45);
      double s = g.height();
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawRect(QRectF(-s * 0.13, -s * 0.5, s * 0.26, s * 0.75));
      QPolygonF tip;
      tip << QPointF(-s * 0.13, s * 0.3) << QPointF(s * 0.13, s * 0.3) << QPointF(0, s * 0.55);
      p.drawPolygon(tip);
      p.restore();
      break;
    }
    case 10: {  // waypoints: two pins on a path
      p.setPen(QPen(ink, 1, Qt::DotLine));
      p.drawLine(QPointF(g.left() + 2, g.bottom() - 2), QPointF(g.right() - 2, g.top() + 3));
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
      n << g.topLeft() << g.topRight() << QPointF(g.right(), g.bottom() - 3) << QPointF(g.right() - 3, g.bottom())
        << g.bottomLeft();
      p.drawPolygon(n);
      p.drawLine(QPointF(g.left() + 2, g.top() + g.height() * 0.4), QPointF(g.right() - 2, g.top() + g.height() * 0.4));
      break;
    }
  }
}

const char* const kButtonLabels[12] = {"Description", "Hint",  "Logs", "Map",      "Inventory", "GPS",
                                       "Goal",        "About", "Logs", "Post Log", "Waypoints", "Note"};

void draw_detail_button(QPainter& p, int k, int row, const QRectF& cell) {
  QRectF b = inset(cell, 0.75);
  QColor fill = row == 0 ? kLightGreen : row == 1 ? kDarkGreen : QColor(238, 238, 238);
  QColor edge = row == 0 ? kGreen : row == 1 ? kDarkGreen.darker(130) : QColor(189, 189, 189);
  QColor ink = row == 0 ? kDarkGreen : row == 1 ? kPaper : QColor(170, 170, 170);
  p.setPen(QPen(edge, 1));
  p.setBrush(fill);
  p.drawRoundedRect(b, 4, 4);
  const double glyph = qMin(b.height() - 8, 14.0);
  QRectF g(b.left() + 5, b.center().y() - glyph / 2, glyph, glyph);
  QRectF text(g.right() + 3, b.top(), b.right() - g.right() - 6, b.height());
  // On narrow buttons a label that would shrink below 8 pixels takes the
  // glyph's place.
  if (QFontMetricsF(font_px(8, true)).horizontalAdvance(kButtonLabels[k]) > text.width())
    text = b.adjusted(3, 0, -3, 0);
  else
    button_glyph(p, k, g, ink);
  fitted_text(p, text, kButtonLabels[k], qMin(11.0, b.height() * 0.46), row == 0 ? kInk : ink, true);
}

void draw_focus(QPainter& p, const QRectF& cell) {
  p.setPen(QPen(kOrange, 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(inset(cell, 1), 4, 4);
}

// ------------------------------------------------------------ search screen

// The logo: a pin mark and the "Tovik" wordmark, left aligned so the status
// icon drawn at the logo's right end finds plain ground.
void draw_logo(QPainter& p, const QRectF& cell) {
  const double h = cell.height();
  QRectF mark(cell.left() + h * 0.12, cell.top() + h * 0.1, h * 0.62, h * 0.8);
  QPainterPath pin;
  double rad = mark.width() / 2;
  QPointF c(mark.center().x(), mark.top() + rad);
  pin.moveTo(c.x(), mark.bottom());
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
  QRectF word(mark.right() + h * 0.12, cell.top(), cell.width(), tagline ? h * 0.78 : h);
  const double word_px = h * (tagline ? 0.58 : 0.7);
  p.setFont(font_px(word_px, true));
  p.setPen(kDarkGreen);
  p.drawText(word, Qt::AlignLeft | Qt::AlignVCenter, "Tovik");
  if (!tagline) return;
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
  fitted_text(p, b.adjusted(b.height() * 0.4, 0, -b.height() * 0.4, 0), name, b.height() * 0.55, Qt::white, true);
  (void)mode;
}

void draw_body(QPainter& p, const QRectF& cell) {
  // A trail of dashes leading to a small cache box.
  const double h = cell.height();
  QPen trail(kLightGrey, qMax(1.0, h * 0.14), Qt::DashLine, Qt::RoundCap);
  p.setPen(trail);
  QPainterPath path;
  path.moveTo(cell.left() + 2, cell.center().y());
  path.cubicTo(QPointF(cell.left() + cell.width() * 0.3, cell.top() + 1),
               QPointF(cell.left() + cell.width() * 0.6, cell.bottom() - 1),
               QPointF(cell.right() - h * 1.3, cell.center().y()));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  QRectF box(cell.right() - h * 1.1, cell.top() + h * 0.2, h * 0.9, h * 0.6);
  treasure_box(p, box, kGreen);
}

void draw_arrow_button(QPainter& p, int column, int row, const QRectF& cell) {
  QRectF b = inset(cell, 0.75);
  p.setPen(QPen(row == 0 ? kGreen : kDarkGreen.darker(130), 1));
  p.setBrush(row == 0 ? kLightGreen : kDarkGreen);
  p.drawRoundedRect(b, b.height() * 0.3, b.height() * 0.3);
  QPolygonF tri;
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

// ------------------------------------------------------------ the skin

struct SearchSet {
  const char* cls;
  int logo_w, logo_h;
};


// GIF of a small image with at most 255 colours (index 255 is the transparent
// magenta): LZW codes kept at 9 bits by a clear code every 250 pixels, which
// every decoder reads.
bool save_gif(const QImage& source, const QString& folder, const QString& name) {
  QImage img = source.convertToFormat(QImage::Format_ARGB32);
  std::vector<QRgb> palette;
  std::vector<uint8_t> pixels;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      QRgb c = img.pixel(x, y);
      if (qAlpha(c) < 128) c = qRgb(254, 3, 252);
      c = qRgb(qRed(c), qGreen(c), qBlue(c));
      auto it = std::find(palette.begin(), palette.end(), c);
      if (it == palette.end()) {
        if (palette.size() == 255) it = palette.begin();  // small drawings never get here
        else it = palette.insert(palette.end(), c);
      }
      pixels.push_back(static_cast<uint8_t>(it - palette.begin()));
    }
  palette.resize(256, qRgb(0, 0, 0));
  std::string out = "GIF89a";
  auto put16 = [&](int v) {
    out.push_back(char(v & 255));
    out.push_back(char(v >> 8));
  };
  put16(img.width());
  put16(img.height());
  out += {char(0xF7), char(0), char(0)};  // a 256-colour table, background 0, no aspect
  for (QRgb c : palette) out += {char(qRed(c)), char(qGreen(c)), char(qBlue(c))};
  auto magenta = std::find(palette.begin(), palette.end(), qRgb(254, 3, 252));
  out += {char(0x21), char(0xF9), char(4), char(1), char(0), char(0), char(magenta - palette.begin()), char(0)};
  out.push_back(char(0x2C));
  put16(0);
  put16(0);
  put16(img.width());
  put16(img.height());
  out.push_back(char(0));
  out.push_back(char(8));  // minimum code size
  std::string codes;
  uint32_t bits = 0;
  int nbits = 0;
  auto put_code = [&](int code) {
    bits |= uint32_t(code) << nbits;
    nbits += 9;
    while (nbits >= 8) codes.push_back(char(bits & 255)), bits >>= 8, nbits -= 8;
  };
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (i % 250 == 0) put_code(256);
    put_code(pixels[i]);
  }
  put_code(257);
  if (nbits > 0) codes.push_back(char(bits & 255));
  for (std::size_t i = 0; i < codes.size(); i += 255) {
    std::size_t n = std::min<std::size_t>(255, codes.size() - i);
    out.push_back(char(n));
    out.append(codes, i, n);
  }
  out.push_back(char(0));
  out.push_back(char(0x3B));
  QDir().mkpath(out_root + "/" + folder);
  QFile f(out_root + "/" + folder + "/" + name);
  if (!f.open(QIODevice::WriteOnly) || f.write(out.data(), qint64(out.size())) != qint64(out.size())) {
    std::fprintf(stderr, "tovik-skin-generator: cannot write %s\n", qPrintable(f.fileName()));
    ++failures;
    return false;
  }
  return true;
}

// The pictures shown where a stored image is missing.
void draw_no_image(QPainter& p, const QRectF& r) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(150, 150, 150), 1.2));
  p.setBrush(QColor(236, 236, 236));
  p.drawRoundedRect(inset(r, 1), 3, 3);
  QRectF pic = inset(r, r.width() * 0.22);
  p.setBrush(Qt::NoBrush);
  p.drawRect(pic);
  QPainterPath hill;
  hill.moveTo(pic.left(), pic.bottom());
  hill.lineTo(pic.left() + pic.width() * 0.4, pic.top() + pic.height() * 0.45);
  hill.lineTo(pic.left() + pic.width() * 0.65, pic.top() + pic.height() * 0.7);
  hill.lineTo(pic.right(), pic.top() + pic.height() * 0.35);
  hill.lineTo(pic.right(), pic.bottom());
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
  f.setPixelSize(int(r.height() * 0.7));
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(90, 70, 10));
  p.drawText(r, Qt::AlignCenter, "?");
}

void write_skin() {
  const QString common = "COMMON", eng = "ENG";
  save(make_strip(32, 32, 1, 1, 1, [](QPainter& p, int, int, const QRectF& r) { draw_no_image(p, r); }), common,
       "NO_IMAGE.png");
  save_gif(make_strip(16, 16, 1, 1, 1, [](QPainter& p, int, int, const QRectF& r) { draw_no_smiley(p, r); }), common,
           "NO_SMILEY.gif");
  // Strips shared by the four small classes (QVGA) and their VGA twins.
  for (int u : {1, 2}) {
    const QString cls = u == 1 ? "QVGA" : "VGA";
    auto strip = [&](const char* stem, int w, int h, int cols, int rows, const CellPainter& d, QRgb bg = kKey) {
      save(make_strip(w, h, cols, rows, u, d, bg), common, QString("%1_%2.png").arg(stem, cls));
    };
    strip("CACHE_TYPE_ICON", 16, 16, 25, 1, [](QPainter& p, int c, int, const QRectF& r) { draw_cache_type(p, c, r); });
    strip("CACHE_COMPASS_ICON", 16, 16, 9, 1, [](QPainter& p, int c, int, const QRectF& r) { draw_compass(p, c, r); });
    strip("CACHE_SIZE_ICON", 36, 14, 8, 1, [](QPainter& p, int c, int, const QRectF& r) { draw_size(p, c, r); });
    strip("CACHE_ICON", 16, 16, 4, 1, [](QPainter& p, int c, int, const QRectF& r) { draw_cache_icon(p, c, r); });
    strip("CACHE_STAR_ICON", 60, 14, 11, 1, [](QPainter& p, int c, int, const QRectF& r) { draw_stars(p, c, r); });
    strip("CACHE_LOG_TYPE_ICON", 16, 16, 21, 1,
          [](QPainter& p, int c, int, const QRectF& r) { draw_log_type(p, c, r); });
    strip("SMILEY_ICON", 18, 18, 21, 1, [](QPainter& p, int c, int, const QRectF& r) { draw_smiley(p, c, r); });
    strip("SMILEY_FRAME", 26, 26, 1, 1, [](QPainter& p, int, int, const QRectF& r) {
      p.setPen(QPen(kBlue, 2));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(inset(r, 1), 4, 4);
    });
    strip(
        "GPS_MONITOR_ICON", 16, 16, 4, 1, [](QPainter& p, int c, int, const QRectF& r) { draw_gps_monitor(p, c, r); },
        qRgb(255, 255, 255));
    strip("LARGE_ICON", 32, 32, 2, 1, [](QPainter& p, int c, int, const QRectF& r) { draw_large(p, c, r); });
  }

  // Detail buttons and their focus frame, per class.
  struct ButtonSet {
    const char* cls;
    int u, w, h;
  };
  for (ButtonSet b : {ButtonSet{"QVGA", 1, 96, 26}, ButtonSet{"VGA", 2, 96, 26}, ButtonSet{"240", 1, 72, 26},
                      ButtonSet{"220", 1, 64, 20}}) {
    save(make_strip(b.w, b.h, 12, 3, b.u,
                    [](QPainter& p, int c, int r, const QRectF& cell) { draw_detail_button(p, c, r, cell); }),
         eng, QString("CACHE_DETAIL_BUTTON_%1.png").arg(b.cls));
    save(make_strip(b.w, b.h, 1, 1, b.u, [](QPainter& p, int, int, const QRectF& cell) { draw_focus(p, cell); }),
         common, QString("CACHE_DETAIL_BUTTON_%1_FOCUS.png").arg(b.cls));
  }

  // The search screen: logo, mode header (9 frames), body, arrows, status icon.
  QString names[9];
  for (int m = 0; m < 9; ++m) {
    std::u16string t = tovik::load_catalogue_text(2000 + m);
    names[m] = QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size()));
  }
  struct SearchImages {
    const char* cls;
    int u, logo_w, logo_h, header_h, body_h;
    bool header, arrows;
  };
  // The 240 class shares the QVGA header strip; the 320 class the QVGA arrows.
  for (SearchImages s :
       {SearchImages{"QVGA", 1, 216, 52, 22, 16, true, true}, SearchImages{"VGA", 2, 216, 52, 22, 16, true, true},
        SearchImages{"240", 1, 216, 52, 22, 16, false, true}, SearchImages{"320", 1, 296, 60, 24, 16, true, false},
        SearchImages{"220", 1, 150, 34, 16, 6, true, true}}) {
    auto white = qRgb(255, 255, 255);
    save(make_strip(
             s.logo_w, s.logo_h, 1, 1, s.u, [](QPainter& p, int, int, const QRectF& r) { draw_logo(p, r); }, white),
         common, QString("GEOCACHING_%1.png").arg(s.cls));
    save(make_strip(
             s.logo_w, s.body_h, 1, 1, s.u, [](QPainter& p, int, int, const QRectF& r) { draw_body(p, r); }, white),
         common, QString("SEARCH_BODY_%1.png").arg(s.cls));
    if (s.header)
      save(make_strip(
               s.logo_w, s.header_h, 1, 9, s.u,
               [&names](QPainter& p, int, int row, const QRectF& r) { draw_header(p, row, r, names[row]); }, white),
           eng, QString("SEARCH_HEADER_%1.png").arg(s.cls));
    if (s.arrows) {
      int aw = s.u == 1 && QString(s.cls) == "220" ? 14 : 24, ah = QString(s.cls) == "220" ? 10 : 16;
      save(make_strip(aw, ah, 2, 2, s.u,
                      [](QPainter& p, int c, int r, const QRectF& cell) { draw_arrow_button(p, c, r, cell); }),
           common, QString("SEARCH_BUTTON_%1.png").arg(s.cls));
    }
  }
  // The POI icons beside the OV2 files: 22 x 22 bitmaps named as the files.
  // Cache files show their type or state cell, waypoint files the waypoint
  // pin with the type's letter.
  struct PoiIcon {
    const char* name;
    int cache_cell;  // -1: a waypoint pin
    const char* letter;
  };
  const PoiIcon icons[] = {
      {"000-Tovik", 0, ""},           {"001-Traditional", 1, ""},     {"002-Multi", 2, ""},
      {"003-APE", 3, ""},             {"004-Mystery", 4, ""},         {"005-LetterBox", 5, ""},
      {"006-Wherigo", 6, ""},         {"007-Event", 7, ""},           {"008-MegaEvent", 8, ""},
      {"009-CacheIn", 9, ""},         {"010-EarthCache", 10, ""},     {"011-GPSAdventures", 11, ""},
      {"012-VirtualCache", 12, ""},   {"013-WebcamCache", 13, ""},    {"014-LocationlessCache", 14, ""},
      {"015-FoundIt", 21, ""},        {"016-DNF", 22, ""},            {"017-Disabled", 16, ""},
      {"018-MyCache", 17, ""},        {"019-Waypoints", -1, ""},      {"019-FinalLocation", -1, "F"},
      {"019-ParkingArea", -1, "P"},   {"019-QuestionAnswer", -1, "Q"}, {"019-ReferencePoint", -1, "R"},
      {"019-StagesOfMulticache", -1, "S"}, {"019-Trailhead", -1, "T"}, {"020-MyWaypoints", -2, ""},
  };
  for (const PoiIcon& icon : icons) {
    QImage img = make_strip(
        22, 22, 1, 1, 1,
        [&icon](QPainter& p, int, int, const QRectF& r) {
          if (icon.cache_cell >= 0) {
            draw_cache_type(p, icon.cache_cell, inset(r, 1));
          } else {
            draw_large(p, icon.cache_cell == -1 ? 0 : 1, r);
            if (*icon.letter) {
              QRectF tag(r.right() - 9, r.bottom() - 9, 9, 9);
              p.setPen(Qt::NoPen);
              p.setBrush(kBlue);
              p.drawRect(tag);
              centred_text(p, tag, icon.letter, 8, kPaper);
            }
          }
        },
        qRgb(255, 255, 255));
    QDir().mkpath(out_root + "/COMMON/POI");
    QString path = out_root + "/COMMON/POI/" + icon.name + ".bmp";
    if (!img.convertToFormat(QImage::Format_RGB888).save(path, "BMP")) {
      std::fprintf(stderr, "tovik-skin-generator: cannot write %s\n", qPrintable(path));
      ++failures;
    }
  }

  // Status icons: QVGA (also 320), VGA, and 240 (also 220).
  for (auto [cls, u, w, h] :
       {std::tuple{"QVGA", 1, 48, 24}, std::tuple{"VGA", 2, 48, 24}, std::tuple{"240", 1, 48, 20}})
    save(make_strip(w, h, 1, 3, u, [](QPainter& p, int, int r, const QRectF& cell) { draw_status(p, r, cell); }),
         common, QString("ORVANE_LOGO_%1.png").arg(cls));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: tovik-skin-generator OUTPUT_SKIN_FOLDER\n");
    return 2;
  }
  out_root = QString::fromLocal8Bit(argv[1]);
  write_skin();
  return failures == 0 ? 0 : 1;
}
