// Draws Tovik's default skin: every image strip of every size class, as flat
// icons on the transparent colour RGB(254, 3, 252). Run by scripts/make-skin,
// which writes into resources/share/Skin; the PNGs are committed so that a
// build needs no generation step.
//
//   tovik-skin-generator OUTPUT_SKIN_FOLDER [OUTPUT_ICON_FOLDER]
//
// Every drawing is made at the small-screen size and scaled by the unit u (2 on
// VGA), so the VGA images are the QVGA ones at twice the size. Anti-aliased
// edges are flattened onto white: a pixel is either opaque or the transparent
// colour, since the images are drawn with a colour key.
#include <QGuiApplication>
#include <cstdio>
#include <string>
#include <tuple>

#include "shell/messages.hpp"
#include "skin_drawing.hpp"

using namespace skin_gen;

namespace {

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
                      ButtonSet{"220", 1, 64, 14}}) {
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
  write_poi_icons();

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
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: tovik-skin-generator OUTPUT_SKIN_FOLDER [OUTPUT_ICON_FOLDER]\n");
    return 2;
  }
  out_root = QString::fromLocal8Bit(argv[1]);
  write_skin();
  if (argc == 3) write_program_icons(QString::fromLocal8Bit(argv[2]));
  return failures == 0 ? 0 : 1;
}
