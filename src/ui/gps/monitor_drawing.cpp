/*
 * Paints one frame of the GPS monitor into an image. monitor_picture_now() gathers the GPS state
 * and the settings; draw_monitor_frame() derives position, scale, target and layout from them,
 * keeps these in a Frame and calls the drawing steps, where later ones paint over earlier ones.
 * Trail, average crosses and target marker share one projection, so range, rotation and layout
 * must be filled in first. Automatic scaling writes the scale it picks back into the monitor
 * state.
 */
#include "ui/gps/monitor_drawing.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "gps/calendar.hpp"
#include "gps/coordinates.hpp"
#include "gps/geodesy.hpp"
#include "gps/gps_control.hpp"
#include "gps/sun.hpp"
#include "ui/platform/fonts.hpp"
#include "ui/platform/skin.hpp"
#include "shell/settings.hpp"

namespace tovik {

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGray(128, 128, 128);
const QColor kGreen(0, 255, 0);
const QColor kPanel(230, 230, 230);
const QColor kDark(64, 64, 64);

QString qs(std::u16string_view t) { return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size())); }

QString printf_q(const char* format, double v) {
  char buf[64];
  // Output beyond 63 characters is cut by snprintf.
  std::snprintf(buf, sizeof buf, format, v);
  return QString::fromLatin1(buf);
}

// Everything one frame needs, worked out once.
struct Frame {
  // Keeps references to the painter, picture and state, so a Frame must not outlive the call that
  // built it. The remaining members are filled in by draw_monitor_frame().
  Frame(QPainter& painter, const MonitorPicture& picture, MonitorState& monitor, QSize window_size, QSize screen_size)
      : p(painter), pic(picture), state(monitor), window(window_size), screen(screen_size) {}
  QPainter& p;
  const MonitorPicture& pic;
  MonitorState& state;
  QSize window;
  QSize screen;
  // Factor for pixel measures, taken from scale(): lengths are written for a small screen and
  // doubled when it is 2.
  int u = 1;
  bool landscape = false;
  CompassLayout c;
  MonitorFrame mf;
  int range = 0;  // compass range of the current view's scale, user units
  bool have_position = false;
  bool have_target = false;
  // Whole metres; 0 is also the sign for having arrived, which changes the own icon and drops the
  // target arrow.
  int target_m = 0;
  int target_bearing = 0;
  QFont small;
  QFont large;
  QColor frame_colour;
  QColor background;
  QRect square() const { return c.square(); }
};

int current_scale(const Frame& f) {
  // The satellite view gets the tracking scale too, but its plot and the accuracy disc make no use
  // of the range there.
  return f.state.monitor_view == kViewAverageTrace ? f.state.average_scale : f.state.tracking_scale;
}

void draw_icon_centred(QPainter& p, int x, int y, int cell) {
  const SkinImage& img = skin.image(SkinRole::GpsMonitorIcon);
  QSize cs = skin.cell_size(SkinRole::GpsMonitorIcon);
  if (img.empty()) return;
  // The icon's middle, not its corner, lands on x, y.
  draw_skin_cell(p, x - cs.width() / 2, y - cs.height() / 2, SkinRole::GpsMonitorIcon, cell);
}

void draw_arrow(Frame& f, int angle, QPoint centre, const QColor& colour) {
  // Three x, y pairs relative to the centre, tip first in the built-in triangle, which is used
  // while no skin is loaded.
  const std::array<int, 6>& shape =
      skin.loaded ? skin.target_cursor_now() : std::array<int, 6>{0, -28, 8, -10, -8, -10};
  double a = angle * M_PI / 180.0, ca = std::cos(a), sa = std::sin(a);
  QPolygonF poly;
  for (int k = 0; k < 3; ++k) {
    double x = shape[2 * k], y = shape[2 * k + 1];
    // Turns the shape clockwise, as y grows downwards: at 90 degrees the tip 0, -28 lands at 28, 0
    // and points right.
    poly << QPointF(centre.x() + x * ca - y * sa, centre.y() + y * ca + x * sa);
  }
  f.p.setPen(QPen(QColor(200, 200, 200), 1));
  f.p.setBrush(colour);
  f.p.drawPolygon(poly);
}

// ---- signal bars

void draw_slot(Frame& f, int i, QRect box) {
  const GpsFix& fix = f.pic.gps.fix;
  QPainter& p = f.p;
  int snr = fix.sat_snr[i];
  if (snr != 0) {
    // u pixels a decibel, up to 30; a box made lower to fit the screen keeps the proportion.
    int h = f.u * std::min(snr, 30);
    // Example with u = 1: a box 20 high and a signal of 24 give 20 * 24 / 30 = 16 pixels.
    if (box.height() < 30 * f.u) h = box.height() * std::min(snr, 30) / 30;
    // bottom() is the last row inside the box, hence the + 1. A box from 2 to 31 with h = 10 gets
    // a bar on rows 22 to 31.
    QRect bar(box.left(), box.bottom() + 1 - h, box.width(), h);
    p.fillRect(bar, is_satellite_used(fix, i) ? kBlue : kGray);
    p.setFont(f.small);
    const int text_h = QFontMetrics(f.small).height();
    QRect text(box.left(), bar.top() + 2 * f.u, box.width(), text_h);
    // The digits go inside the bar when they fit between its top and the bottom of the box.
    if (text.bottom() <= box.bottom()) {
      p.setPen(Qt::white);
    } else {
      // A bar lower than the digits: they stand above it, in its colour.
      text.moveBottom(std::max(box.top() + text_h - 1, bar.top() - 1));
      p.setPen(is_satellite_used(fix, i) ? kBlue : kGray);
    }
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop, QString::number(snr));
  } else {
    p.fillRect(box, Qt::white);
  }
  p.setPen(f.frame_colour);
  p.setBrush(Qt::NoBrush);
  // A one pixel pen paints one column and one row beyond the rectangle, so it is made smaller to
  // stay within the box.
  p.drawRect(box.adjusted(0, 0, -1, -1));
  // A satellite number of 0 marks an unused slot: its box is drawn, but no label.
  if (fix.sat_prn[i] != 0) {
    p.setFont(f.small);
    p.setPen(f.pic.night ? kGray : Qt::black);
    p.drawText(QRect(box.left() - f.u, box.bottom() + 1, box.width() + 2 * f.u, 12 * f.u), Qt::AlignCenter,
               QString::number(fix.sat_prn[i]));
  }
}

void draw_signal_bars(Frame& f) {
  const int u = f.u;
  const int W = f.screen.width();
  if (!f.landscape) {
    // 34u is 15 gaps of 2u and a margin of 2u at each edge. For W = 480 and u = 2 a slot is 412 /
    // 16 = 25 wide, all of them use 460, and the row starts at x = 10.
    int slot = (W - 34 * u) / 16;
    int used = 16 * slot + 15 * 2 * u;
    int x0 = (W - used) / 2;
    for (int i = 0; i < kSatelliteCapacity; ++i) draw_slot(f, i, QRect(x0 + i * (slot + 2 * u), 2 * u, slot, 30 * u));
    f.p.setPen(f.frame_colour);
    // 2u of margin, 30u of bar and 12u of label end here; layout_compass() starts the portrait
    // compass below the same 44u.
    f.p.drawLine(0, 44 * u, W, 44 * u);
    return;
  }
  // Four slots on each side of the compass, two rows of eight.
  QRect sq = f.square();
  int left_room = sq.left(), right_room = W - sq.right() - 1;
  // Beside a compass that leaves too little room for a two-digit number in
  // each of four slots, each side holds two slots a row in four lower rows
  // (upper left 0-3, upper right 4-7, lower left 8-11, lower right 12-15 as
  // before).
  const int digits_w = QFontMetrics(f.small).horizontalAdvance(QStringLiteral("88")) + 2 * u;
  const int narrow_room = std::min(left_room, right_room);
  // Five gaps of 2u surround four slots: a side of 42 pixels with u = 1 leaves 32 / 4 = 8 for
  // each.
  if ((narrow_room - 5 * 2 * u) / 4 < digits_w) {
    const int band = 12 * u, rows = 4;
    // The box shrinks so that four rows with their labels fit. A window 160 high with u = 1 gives
    // 158 / 4 = 39, less 12 and 2, so 25, and draw_slot() then scales the bars down.
    const int box_h = std::min(30 * u, (f.window.height() - 2 * u) / rows - band - 2 * u);
    for (int i = 0; i < kSatelliteCapacity; ++i) {
      bool right = (i / 4) % 2 == 1;
      // Slot 13, for example, is on the right in row 0 + 2 = 2, column 1.
      int row = (i % 4) / 2 + (i >= 8 ? 2 : 0), column = i % 2;
      int room = right ? right_room : left_room;
      // Two slots need three gaps. The lower limit of 4 keeps a box visible when there is almost
      // no room.
      int slot = std::max(4, (room - 3 * 2 * u) / 2);
      int used = 2 * slot + 2 * u;
      int x0 = (right ? sq.right() + 1 : 0) + (room - used) / 2;
      int y = 2 * u + row * (box_h + band + 2 * u);
      draw_slot(f, i, QRect(x0 + column * (slot + 2 * u), y, slot, box_h));
    }
    return;
  }
  for (int i = 0; i < kSatelliteCapacity; ++i) {
    // Blocks of four alternate between left and right, and the second eight form the lower row:
    // slot 13 is on the right, lower row, second from the left.
    bool right = (i / 4) % 2 == 1;
    bool lower = i >= 8;
    int room = right ? right_room : left_room;
    int slot = std::max(4, (room - 5 * 2 * u) / 4);
    int used = 4 * slot + 3 * 2 * u;
    int x0 = (right ? sq.right() + 1 : 0) + (room - used) / 2;
    int y = lower ? 2 * u + 46 * u : 2 * u;
    draw_slot(f, i, QRect(x0 + (i % 4) * (slot + 2 * u), y, slot, 30 * u));
  }
}

// ---- compass

QRegion corner_text_region(const Frame& f);

void draw_compass(Frame& f) {
  QPainter& p = f.p;
  const int s = f.c.side, cx = f.c.cx, cy = f.c.cy, u = f.u;
  QRect sq = f.square();
  p.setBrush(Qt::NoBrush);
  p.setPen(f.frame_colour);
  p.drawRect(sq.adjusted(0, 0, -1, -1));
  QPen dashed(f.frame_colour, 1, Qt::DashLine);
  // Painted before the rings so that they stay visible on the dark disc.
  if (f.pic.night) {
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    p.drawEllipse(QPoint(cx, cy), s / 2, s / 2);
  }
  // A small square brings the outer ring into the corners: its line passes
  // behind the texts there, not through them.
  p.save();
  p.setClipRegion(QRegion(sq) - corner_text_region(f));
  for (int k = 3; k >= 1; --k) {
    // The rings split the radius in thirds: a side of 236 gives 118, 78 and 39.
    int r = k * s / 6;
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPoint(cx, cy), r, r);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(dashed);
  p.drawLine(cx, sq.top(), cx, sq.bottom());
  p.drawLine(sq.left(), cy, sq.right(), cy);
  p.restore();
  // The scale tick: about one ring spacing.
  p.setPen(kGray);
  int ty = sq.bottom() - 20 * u;
  p.drawLine(sq.left() + 2 * u, ty, sq.left() + s / 6, ty);
  p.drawLine(sq.left() + 2 * u, sq.bottom() - 22 * u, sq.left() + 2 * u, sq.bottom() - 18 * u);
  p.drawLine(sq.left() + s / 6, sq.bottom() - 22 * u, sq.left() + s / 6, sq.bottom() - 18 * u);

  // Cardinal pointers, tip 3 pixels inside the outer ring, pointing out.
  static const int vga[12] = {0, 0, -14, 8, -14, 18, 0, 10, 14, 18, 14, 8};
  // Points are repeated so that both tables hold six corners, although this small shape is a plain
  // triangle.
  static const int qvga[12] = {0, 0, 0, 0, -10, 9, 0, 9, 9, 9, 9, 9};
  const int* shape = u == 2 ? vga : qvga;
  int tip = s / 2 - 3;
  for (int k = 0; k < 4; ++k) {
    // Subtracting the rotation turns the dial under a fixed top: with a rotation of 90 the east
    // pointer, k = 1, comes to angle 0. Adding 360 keeps the remainder from going negative.
    double a = ((k * 90 - f.mf.rotation + 360) % 360) * M_PI / 180.0, ca = std::cos(a), sa = std::sin(a);
    QPointF t(cx + tip * sa, cy - tip * ca);
    QPolygonF poly;
    for (int j = 0; j < 6; ++j) {
      double x = shape[2 * j], y = shape[2 * j + 1];
      poly << QPointF(t.x() + x * ca - y * sa, t.y() + y * ca + x * sa);
    }
    QColor fill = f.pic.night ? kDark : QColor(230, 230, 230);
    // The north pointer stands out from the other three and also shows whether automatic scaling
    // is on.
    if (k == 0) fill = f.pic.auto_scaling ? kGreen : kGray;
    p.setPen(QPen(f.pic.night ? kGray : QColor(160, 160, 160), 1));
    p.setBrush(fill);
    p.drawPolygon(poly);
  }

  // Accuracy disc.
  if (f.state.monitor_view != kViewSatellite && f.range > 0) {
    double a = std::round(accuracy_value(f.pic.accuracy_index, f.pic.gps.fix.pdop, f.pic.miles));
    // The outer ring stands for the full range, so with a range of 100 and a side of 240 an
    // accuracy of 25 gives a radius of 30.
    int r = static_cast<int>(std::lround(a / f.range * s / 2.0));
    if (r > 0) {
      p.save();
      p.setClipRect(sq);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 255, 50));
      // Once the disc reaches the outer ring the whole square is tinted, corners included.
      if (r >= s / 2)
        p.drawRect(sq);
      else
        p.drawEllipse(QPoint(cx, cy), r, r);
      p.restore();
    }
  }
}

void draw_sun(Frame& f) {
  // The sun's direction is worked out for the own position, so without one there is no icon.
  if (!f.have_position) return;
  SunPosition sun = sun_position(f.mf.position_latitude, f.mf.position_longitude, f.pic.utc_seconds);
  // Azimuth relative to the top of the dial: 180 with a rotation of 90 gives 90, the right edge.
  // The icon sits on the outer ring, where the clip cuts off what reaches over the square.
  double a = ((static_cast<int>(std::lround(sun.azimuth)) - f.mf.rotation + 720) % 360) * M_PI / 180.0;
  f.p.save();
  f.p.setClipRect(f.square());
  draw_icon_centred(f.p, f.c.cx + static_cast<int>(std::lround(f.c.side / 2.0 * std::sin(a))),
                    f.c.cy - static_cast<int>(std::lround(f.c.side / 2.0 * std::cos(a))), 3);
  f.p.restore();
}

// ---- corner texts

struct CornerText {
  // Top of the text line; corner_text_origin() turns it into the baseline.
  int y;
  // Points at a font inside the Frame, so a list of these is only valid while that Frame exists.
  const QFont* font;
  QColor colour;
  bool at_right;
  QString text;
  bool clear_of_rings;  // the rings pass behind it (the texts of the upper corners)
};

// The corner texts' common edges.
struct CornerBox {
  int left, right, top, bottom;
};

CornerBox corner_box(const Frame& f) {
  const int u = f.u;
  QRect sq = f.square();
  // On the square 240 x 240 screen the texts use the full width.
  int left = (f.screen == QSize(240, 240) ? 0 : sq.left()) + 2 * u;
  int right = (f.screen == QSize(240, 240) ? f.screen.width() - 1 : sq.right()) - 2 * u;
  return {left, right, sq.top() + 2 * u, sq.bottom() - 2 * u};
}

std::vector<CornerText> corner_texts(const Frame& f) {
  const int u = f.u;
  const CornerBox b = corner_box(f);
  QRect sq = f.square();
  // 22 and 44 pixels lower on VGA screens, 16 and 34 on small ones, or as
  // far as the lines above need.
  QFontMetrics sm(f.small), lm(f.large);
  const int line2 = std::max(u == 2 ? 22 : 16, lm.ascent() + u);
  const int line3 = std::max(u == 2 ? 44 : 34, line2 + sm.height());
  std::vector<CornerText> out;
  // Distance and bearing need both ends; if either is missing, dashes take their place. Red texts
  // on the left concern the target, blue ones on the right the own movement.
  bool target_shown = f.have_position && f.have_target;
  DistanceText dt = distance_text(f.target_m, f.pic.miles);
  const int top = b.top;
  out.push_back({top, &f.large, kRed, false, target_shown ? qs(dt.value) : QStringLiteral("---"), true});
  out.push_back(
      {top, &f.large, kBlue, true, printf_q("%.1f", display_speed(f.pic.gps.fix.speed_kmh, f.pic.miles)), true});
  out.push_back({top + line2, &f.small, kRed, false, QStringLiteral("(%1)").arg(qs(dt.unit)), true});
  out.push_back(
      {top + line2, &f.small, kBlue, true, f.pic.miles ? QStringLiteral("(mph)") : QStringLiteral("(km/h)"), true});
  out.push_back({top + line3, &f.small, kRed, false,
                 target_shown ? QStringLiteral("%1°").arg(f.target_bearing) : QStringLiteral("---°"), true});
  out.push_back({top + line3, &f.small, kBlue, true, QStringLiteral("%1°").arg(f.pic.gps.fix.course), true});

  int base = b.bottom - sm.height();
  QString scale;
  QColor scale_colour = kGray;
  switch (f.state.monitor_view) {
    case kViewTracking:
      scale = (f.pic.auto_scaling ? QStringLiteral("A:") : QStringLiteral("M:")) +
              qs(scale_label(f.state.tracking_scale, f.pic.miles));
      scale_colour = f.pic.auto_scaling ? QColor(0, 200, 0) : kGray;
      break;
    case kViewAverageTrace:
      scale = QStringLiteral("+:") + qs(scale_label(f.state.average_scale, f.pic.miles));
      scale_colour = kBlue;
      break;
    // The sky plot has the zenith at the centre and the horizon on the outer ring, so its three
    // rings are 30 degrees apart.
    default: scale = QStringLiteral("30°"); break;
  }
  out.push_back({base, &f.small, scale_colour, false, scale, false});
  double acc = accuracy_value(f.pic.accuracy_index, f.pic.gps.fix.pdop, f.pic.miles);
  out.push_back({base, &f.small, kGray, true, printf_q(f.pic.miles ? "+/-%.0fft" : "+/-%.0fm", acc), false});
  // An empty name starts with a zero character and gets no line.
  if (f.state.monitor_view != kViewSatellite && f.pic.gps.target_name[0]) {
    // Above the scale tick (whose top end is 22u above the square's bottom),
    // which would otherwise cross the name.
    const int name_y = std::min(base - (u == 2 ? 22 : 16), sq.bottom() - 22 * u - u - sm.height());
    out.push_back({name_y, &f.small, QColor(160, 160, 160), false, QString::fromUtf16(f.pic.gps.target_name), false});
  }
  return out;
}

QPoint corner_text_origin(const Frame& f, const CornerText& t) {
  const CornerBox b = corner_box(f);
  QFontMetrics m(*t.font);
  // drawText() takes the baseline, so the ascent is added to the top. Texts on the right are
  // measured so that they end at the common right edge.
  return QPoint(t.at_right ? b.right - m.horizontalAdvance(t.text) : b.left, t.y + m.ascent());
}

// Where the rings must not pass: the upper corners' texts with a pixel of room.
QRegion corner_text_region(const Frame& f) {
  QRegion r;
  // The compass is drawn before the texts, so their list is built here as well; using the same
  // functions as draw_corner_texts() keeps the gaps and the texts in the same places.
  for (const CornerText& t : corner_texts(f)) {
    if (!t.clear_of_rings) continue;
    QFontMetrics m(*t.font);
    // boundingRect() is relative to the baseline origin and has to be moved there first.
    r += m.boundingRect(t.text).translated(corner_text_origin(f, t)).adjusted(-f.u, -f.u, f.u, f.u);
  }
  return r;
}

void draw_corner_texts(Frame& f) {
  QPainter& p = f.p;
  const CornerBox b = corner_box(f);
  for (const CornerText& t : corner_texts(f)) {
    p.save();
    // The target name is cut at the square's sides.
    if (!t.clear_of_rings) p.setClipRect(QRect(b.left, 0, b.right - b.left, f.window.height()));
    p.setFont(*t.font);
    p.setPen(t.colour);
    p.drawText(corner_text_origin(f, t), t.text);
    p.restore();
  }
}

// ---- view contents

bool project(Frame& f, double from_lat, double from_lon, double to_lat, double to_lon, QPoint& out) {
  CompassPoint pt;
  // On failure `out` is left as it was: the trail and the crosses preset it to the centre, while
  // draw_target() skips its icon.
  if (!project_on_compass(from_lat, from_lon, to_lat, to_lon, f.pic.miles, f.range, f.c.cx, f.c.cy, f.c.side,
                          f.mf.rotation, pt))
    return false;
  out = QPoint(pt.x, pt.y);
  return true;
}

void draw_trail(Frame& f) {
  const GpsFix& fix = f.pic.gps.fix;
  double ref_lat = f.mf.position_latitude, ref_lon = f.mf.position_longitude;
  // Without a position the first trail point becomes the centre, so the trail can still be seen;
  // with an empty trail nothing is drawn.
  if (!f.have_position) {
    if (fix.trail[0].empty()) return;
    ref_lat = signed_degrees(fix.trail[0].latitude, fix.trail[0].north);
    ref_lon = signed_degrees(fix.trail[0].longitude, fix.trail[0].east);
  }
  QPolygon line;
  line << QPoint(f.c.cx, f.c.cy);
  // The centre is already the first point of the line, so a setting of 10 takes up to 9 stored
  // points.
  int n = std::min(f.pic.trail_points - 1, kTrailCapacity);
  // The first empty entry ends the trail.
  for (int k = 0; k < n && !fix.trail[k].empty(); ++k) {
    QPoint pt(f.c.cx, f.c.cy);
    project(f, ref_lat, ref_lon, signed_degrees(fix.trail[k].latitude, fix.trail[k].north),
            signed_degrees(fix.trail[k].longitude, fix.trail[k].east), pt);
    line << pt;
  }
  QPainter& p = f.p;
  p.save();
  p.setClipRect(f.square());
  p.setPen(QPen(kBlue, f.u));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(line);
  // Single points are marked only at scales up to 1, and no more than 15 of them. Index 0 is the
  // centre and gets no dot.
  if (f.state.tracking_scale <= 1) {
    p.setPen(kBlue);
    p.setBrush(f.pic.night ? kGray : kBlue);
    for (int k = 1; k < line.size() && k <= 15; ++k) p.drawEllipse(line[k], 2 * f.u, 2 * f.u);
  }
  p.restore();
}

void draw_average_crosses(Frame& f) {
  const AverageTrace& t = f.pic.gps.average;
  QPainter& p = f.p;
  p.save();
  p.setClipRect(f.square());
  p.setPen(QPen(kBlue, 1));
  int h = 2 * f.u;
  for (int i = 0; i < t.count && i < kAverageCapacity; ++i) {
    // A zero coordinate ends the history even when the count is higher.
    if (t.latitude_history[i] == 0.0 || t.longitude_history[i] == 0.0) break;
    QPoint pt(f.c.cx, f.c.cy);
    // Positions are projected relative to the frame's own position, so the crosses show the
    // scatter around it.
    project(f, f.mf.position_latitude, f.mf.position_longitude, t.latitude_history[i], t.longitude_history[i], pt);
    p.drawLine(pt.x() - h, pt.y(), pt.x() + h, pt.y());
    p.drawLine(pt.x(), pt.y() - h, pt.x(), pt.y() + h);
  }
  p.restore();
}

void draw_own_position(Frame& f) {
  // Cell 1 stands for no position or GPS off. With a fix it alternates with cell 0 as the blink
  // phase changes, and at the target, distance 0, cell 2 takes its turn instead.
  int cell = 1;
  if (f.have_position && f.pic.gps_on) {
    if (f.state.blink_phase == 0)
      cell = 0;
    else if (f.have_target && f.target_m == 0)
      cell = 2;
  }
  draw_icon_centred(f.p, f.c.cx, f.c.cy, cell);
  if (f.pic.gps.fix.speed_kmh >= 0) draw_arrow(f, f.mf.own_heading, QPoint(f.c.cx, f.c.cy), kBlue);
}

void draw_target(Frame& f) {
  // At distance 0 a direction has no meaning, so the arrow is left out.
  if (!f.have_position || !f.have_target || f.target_m == 0) return;
  // The bearing is turned with the dial: 30 with a rotation of 90 gives 300.
  draw_arrow(f, (f.target_bearing - f.mf.rotation + 360) % 360, QPoint(f.c.cx, f.c.cy), kRed);
  // Beyond the range only the arrow shows the way; within it the icon marks the spot as well.
  if (distance_in_user_units(f.target_m, f.pic.miles) < f.range) {
    QPoint pt;
    if (project(f, f.mf.position_latitude, f.mf.position_longitude, f.mf.target_latitude, f.mf.target_longitude, pt)) {
      f.p.save();
      f.p.setClipRect(f.square());
      draw_icon_centred(f.p, pt.x(), pt.y(), 2);
      f.p.restore();
    }
  }
}

void draw_sky_plot(Frame& f) {
  const GpsFix& fix = f.pic.gps.fix;
  QPainter& p = f.p;
  p.save();
  p.setClipRect(f.square());
  p.setFont(f.small);
  for (int i = 0; i < kSatelliteCapacity; ++i) {
    // A satellite without signal is not plotted, though its number may still stand below its bar.
    if (fix.sat_snr[i] == 0) continue;
    int el = fix.sat_elevation[i];
    // Elevation 90 is the centre and 0 the outer ring: 45 with a side of 236 gives a radius of 59.
    // Values above 90 are put at the centre.
    double r = el > 90 ? 0.0 : (90 - el) / 90.0 * f.c.side / 2.0;
    // The remainder keeps its sign in C++, so 360 is added and the remainder taken again: azimuth
    // 10 with a rotation of 50 gives -40 and then 320.
    double a = (((fix.sat_azimuth[i] - f.mf.rotation) % 360 + 360) % 360) * M_PI / 180.0;
    QPoint pt(f.c.cx + static_cast<int>(std::lround(r * std::sin(a))),
              f.c.cy - static_cast<int>(std::lround(r * std::cos(a))));
    int rad = 9 * f.u;
    p.setPen(kDark);
    p.setBrush(is_satellite_used(fix, i) ? kBlue : kGray);
    p.drawEllipse(pt, rad, rad);
    p.setPen(Qt::white);
    p.drawText(QRect(pt.x() - rad, pt.y() - rad, 2 * rad, 2 * rad), Qt::AlignCenter, QString::number(fix.sat_prn[i]));
  }
  p.restore();
}

QString minutes_text(double absolute) {
  // Expects a magnitude, as the caller puts the hemisphere letter into the label: 48.5 becomes "48
  // 30.00000".
  DegreesAndMinutes dm = split_degrees(absolute);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d %.5f", dm.degrees, dm.minutes);
  return QString::fromLatin1(buf);
}

void draw_info_panel(Frame& f) {
  QPainter& p = f.p;
  const GpsFix& fix = f.pic.gps.fix;
  p.setFont(f.small);
  QFontMetrics m(f.small);
  int pad = 2 * f.u;
  int label_w = m.horizontalAdvance(QStringLiteral("PDOP:"));
  // A sample of the widest value fixes the column, so the panel does not change its width with the
  // numbers.
  int value_w = m.horizontalAdvance(QStringLiteral("999 99.99999"));
  int lh = m.height();
  int w = label_w + value_w + 3 * pad;
  int x = f.screen.width() - w - 1;
  // The dividing line runs through the compass centre, with four rows for the own fix above it and
  // three for the target below.
  int top = f.c.cy - 4 * lh - pad, bottom = f.c.cy + 3 * lh + pad;
  p.setPen(kGray);
  p.setBrush(kPanel);
  p.drawRect(x, top, w, bottom - top);
  p.drawLine(x, f.c.cy, x + w, f.c.cy);
  p.setPen(Qt::black);
  // `y` is the top of the row; the ascent is added for the baseline.
  auto row = [&](int y, const QString& label, const QString& value) {
    p.drawText(x + pad, y + m.ascent(), label);
    p.drawText(x + 2 * pad + label_w, y + m.ascent(), value);
  };
  double lat = f.mf.position_latitude, lon = f.mf.position_longitude;
  int y = top + pad / 2;
  row(y, QStringLiteral("Lat:") + (lat < 0 ? "S" : "N"), minutes_text(std::fabs(lat)));
  row(y + lh, QStringLiteral("Lon:") + (lon < 0 ? "W" : "E"), minutes_text(std::fabs(lon)));
  row(y + 2 * lh, QStringLiteral("PDOP:"), printf_q("%.1f", fix.pdop));
  row(y + 3 * lh, QStringLiteral("Use:"), QString::number(fix.satellites_used));
  // Shares the row of "Use:" and starts at the middle of the panel.
  p.drawText(x + pad + w / 2, y + 3 * lh + m.ascent(), QStringLiteral("View:%1").arg(fix.satellites_in_view));
  y = f.c.cy + pad / 2;
  row(y, QStringLiteral("Target:"), QString());
  row(y + lh, QStringLiteral("Lat:") + (f.mf.target_latitude < 0 ? "S" : "N"),
      minutes_text(std::fabs(f.mf.target_latitude)));
  row(y + 2 * lh, QStringLiteral("Lon:") + (f.mf.target_longitude < 0 ? "W" : "E"),
      minutes_text(std::fabs(f.mf.target_longitude)));
}

}  // namespace

MonitorPicture monitor_picture_now() {
  MonitorPicture pic;
  // The whole frame is drawn from this one copy, so a fix arriving meanwhile cannot mix old and
  // new values in it.
  gps_snapshot(pic.gps);
  pic.gps_on = settings.REG_GPS_ACTIVATE == 1;
  pic.show_trail = settings.REG_GPS_SHOW_TRAIL == 1;
  pic.trail_points = trail_point_count(settings.REG_GPS_TRAIL_POINT);
  pic.heading_up = settings.REG_GPS_HEADING_UP == 1;
  pic.auto_scaling = settings.REG_GPS_AUTO_SCALING == 1;
  pic.solar = settings.REG_GPS_SOLAR_AZIMUTH == 1;
  pic.night = settings.REG_NIGHT_VIEW == 1;
  pic.miles = distances_in_miles();
  pic.accuracy_index = gps_accuracy_index();
  pic.utc_seconds = current_utc_seconds();
  return pic;
}

CompassLayout layout_compass(QSize window, QSize screen) {
  int u = scale();
  CompassLayout c;
  c.cx = screen.width() / 2;
  if (screen.height() >= screen.width()) {
    // Portrait: the top 44u belong to the signal bars. A 480 x 640 screen with a window 536 high
    // and u = 2 gives min(448, 480) - 8 = 440, centred at 88 + 220 + 4 = 312.
    c.side = std::min(window.height() - 44 * u, screen.width()) - 4 * u;
    c.cy = 44 * u + c.side / 2 + 2 * u;
  } else {
    // Landscape: the bars stand beside the compass, so the full height is free. A window 188 high
    // on a 320 x 240 screen with u = 1 gives a side of 184, centred at 94.
    c.side = std::min(window.height(), screen.width()) - 4 * u;
    c.cy = c.side / 2 + 2 * u;
  }
  // Keeps the side positive for a window lower than the strip of bars.
  c.side = std::max(c.side, 10);
  return c;
}

void draw_monitor_frame(QImage& buffer, QSize window, QSize screen, const MonitorPicture& pic, MonitorState& state) {
  int side = std::max(screen.width(), screen.height());
  // Replaced only when too small and otherwise reused. This has to happen before the painter opens
  // the image.
  if (buffer.width() < side || buffer.height() < side) buffer = QImage(side, side, QImage::Format_RGB32);
  QPainter p(&buffer);
  p.setRenderHint(QPainter::Antialiasing, false);
  Frame f(p, pic, state, window, screen);
  f.u = scale();
  f.landscape = screen.width() > screen.height();
  f.background = pic.night ? Qt::black : Qt::white;
  f.frame_colour = pic.night ? kGray : Qt::black;
  // 7 pt and 11 pt at the 96 pixels per inch of a small screen; 6 pt and
  // 10 pt at the 192 of a VGA screen.
  f.small = font_at_pixels(f.u == 2 ? 16 : 9);
  f.large = font_at_pixels(f.u == 2 ? 27 : 15);
  p.fillRect(QRect(0, 0, buffer.width(), buffer.height()), f.background);

  f.mf = build_monitor_frame(pic.gps, state.monitor_view, pic.heading_up);
  // A zero in either coordinate counts as unknown, for the own position and the target alike.
  f.have_position = f.mf.position_latitude != 0.0 && f.mf.position_longitude != 0.0;
  f.have_target = f.mf.target_latitude != 0.0 && f.mf.target_longitude != 0.0;
  // Must run before the range is read, since it may change the tracking scale that the range comes
  // from.
  if (pic.auto_scaling && f.have_position && f.have_target) auto_scale(f.mf, pic.miles, state.tracking_scale);
  f.range = compass_range(current_scale(f), pic.miles);
  f.target_m = frame_target_distance_m(f.mf);
  f.target_bearing = frame_target_bearing(f.mf);
  f.c = layout_compass(window, screen);

  draw_signal_bars(f);
  draw_compass(f);
  if (pic.solar) draw_sun(f);
  draw_corner_texts(f);
  // Within a view the target comes last, so its red arrow and icon lie over the own position.
  switch (state.monitor_view) {
    case kViewTracking:
      if (pic.show_trail) draw_trail(f);
      draw_own_position(f);
      draw_target(f);
      break;
    case kViewSatellite: draw_sky_plot(f); break;
    default:
      draw_average_crosses(f);
      draw_own_position(f);
      draw_target(f);
      break;
  }
  // Drawn last because its filled box covers part of the compass.
  if (state.info_panel_shown) draw_info_panel(f);
}

}  // namespace tovik
