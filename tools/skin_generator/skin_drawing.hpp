// The drawing kit of the default skin's generator: the palette, the strips
// cut into cells and flattened onto the colour key, the shapes the icons share,
// and one drawing function per image family (each in its own file).
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <functional>

namespace skin_gen {

// The transparent colour of the colour-keyed strips.
inline const QRgb kKey = qRgb(254, 3, 252);

// Palette.
inline const QColor kGreen(46, 125, 50);
inline const QColor kDarkGreen(27, 94, 32);
inline const QColor kLightGreen(232, 245, 233);
inline const QColor kOrange(239, 108, 0);
inline const QColor kBlue(21, 101, 192);
inline const QColor kLightBlue(66, 165, 245);
inline const QColor kRed(198, 40, 40);
inline const QColor kYellow(253, 216, 53);
inline const QColor kGold(255, 179, 0);
inline const QColor kBrown(109, 76, 65);
inline const QColor kPurple(106, 27, 154);
inline const QColor kTeal(0, 131, 143);
inline const QColor kSlate(55, 71, 79);
inline const QColor kGrey(120, 144, 156);
inline const QColor kLightGrey(207, 216, 220);
inline const QColor kInk(33, 33, 33);
inline const QColor kPaper(250, 250, 250);  // "white" inside icons: never the key of white-keyed strips

// ------------------------------------------------------------ canvas

// The skin folder written to, and the count of files that could not be written.
extern QString out_root;
extern int failures;

QFont font_px(double px, bool bold = false);

using CellPainter = std::function<void(QPainter&, int column, int row, const QRectF& cell)>;

// Flattens an anti-aliased drawing: mostly transparent pixels become the
// background (the key, or white), the others are composed over white.
QImage flatten(const QImage& drawing, QRgb background);

// A strip of columns x rows cells of base_w x base_h (small-screen pixels)
// drawn at unit u.
QImage make_strip(int base_w, int base_h, int columns, int rows, int u, const CellPainter& draw,
                  QRgb background = kKey);

void save(const QImage& img, const QString& folder, const QString& name);

// GIF of a small image with at most 255 colours, the colour key transparent.
bool save_gif(const QImage& source, const QString& folder, const QString& name);

// ------------------------------------------------------------ shapes

QRectF inset(const QRectF& r, double d);
void badge(QPainter& p, const QRectF& cell, const QColor& fill, bool round = false);
void centred_text(QPainter& p, const QRectF& r, const QString& text, double px, const QColor& c, bool bold = true);
// Text cut to the width by shrinking the font.
void fitted_text(QPainter& p, const QRectF& r, const QString& text, double px, const QColor& c, bool bold,
                 Qt::Alignment align = Qt::AlignCenter);
QPolygonF star_polygon(QPointF centre, double outer, double inner, int points = 5);
// A face of the smileys and log icons on a circle of the cell.
void face(QPainter& p, const QRectF& r, const QColor& fill);
void eyes(QPainter& p, const QRectF& r, double y = 0.38, double size = 0.09);
void mouth_arc(QPainter& p, const QRectF& r, bool happy, double width = 1.2);
void cross(QPainter& p, const QRectF& r, const QColor& c, double w);
void check_mark(QPainter& p, const QRectF& r, const QColor& c, double w);
void wrench(QPainter& p, const QRectF& r, const QColor& c);
void camera(QPainter& p, const QRectF& r, const QColor& body);
void note_page(QPainter& p, const QRectF& r, const QColor& paper, const QColor& lines);
void calendar(QPainter& p, const QRectF& r, const QColor& head);
void flag(QPainter& p, const QRectF& r, const QColor& c, const QColor& pole = kSlate);
void treasure_box(QPainter& p, const QRectF& r, const QColor& c);

// ------------------------------------------------------------ image families
// Cell k of a strip (row: the state row where a strip has several).

// cache_icons.cpp
void draw_cache_type(QPainter& p, int k, const QRectF& cell);  // 25
void draw_compass(QPainter& p, int k, const QRectF& cell);     // 9
void draw_size(QPainter& p, int k, const QRectF& cell);        // 8
void draw_cache_icon(QPainter& p, int k, const QRectF& cell);  // 4
void draw_stars(QPainter& p, int k, const QRectF& cell);       // 11
void draw_large(QPainter& p, int k, const QRectF& cell);       // 2
// Skin/COMMON/POI/*.bmp, the icons of the POI files.
void write_poi_icons();

// log_icons.cpp
void draw_log_type(QPainter& p, int k, const QRectF& cell);  // 21
void draw_smiley(QPainter& p, int k, const QRectF& cell);    // 21

// gps_icons.cpp
void draw_gps_monitor(QPainter& p, int k, const QRectF& cell);  // 4
void draw_status(QPainter& p, int frame, const QRectF& cell);   // 3 frames

// detail_buttons.cpp
void draw_detail_button(QPainter& p, int k, int row, const QRectF& cell);  // 12 x 3 states
void draw_focus(QPainter& p, const QRectF& cell);

// search_images.cpp
void draw_logo(QPainter& p, const QRectF& cell);
void draw_header(QPainter& p, int mode, const QRectF& cell, const QString& name);
void draw_body(QPainter& p, const QRectF& cell);
void draw_arrow_button(QPainter& p, int column, int row, const QRectF& cell);

// missing_images.cpp: the pictures shown where a stored image is missing.
void draw_no_image(QPainter& p, const QRectF& r);
void draw_no_smiley(QPainter& p, const QRectF& r);

// program_icon.cpp: the desktop icon, tovik-SIZE.png at each size, with alpha.
inline constexpr int kProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
void draw_program_icon(QPainter& p, const QRectF& r);
void write_program_icons(const QString& folder);

}  // namespace skin_gen
