// The POI icons beside the OV2 files: 22 x 22 bitmaps named as the files.
// Cache files show their type or state cell, waypoint files the waypoint pin
// with the type's letter.
#include <QDir>
#include <cstdio>

#include "skin_drawing.hpp"

namespace skin_gen {

// Draws each table row as a one-cell strip on white and saves it under the row's name. A file that
// cannot be written is reported and counted, and the loop goes on with the next.
void write_poi_icons() {
  struct PoiIcon {
    const char* name;
    // Every negative value takes the draw_large branch: -1 picks its cell 0, -2 its cell 1.
    int cache_cell;  // -1: a waypoint pin
    // An empty string means no tag. It must not be null, since its first character is read.
    const char* letter;
  };
  // The cell number is not always the number in the name: 015 uses cell 21, 016 cell 22 and 017
  // cell 16.
  const PoiIcon icons[] = {
      {"000-Tovik", 0, ""},
      {"001-Traditional", 1, ""},
      {"002-Multi", 2, ""},
      {"003-APE", 3, ""},
      {"004-Mystery", 4, ""},
      {"005-LetterBox", 5, ""},
      {"006-Wherigo", 6, ""},
      {"007-Event", 7, ""},
      {"008-MegaEvent", 8, ""},
      {"009-CacheIn", 9, ""},
      {"010-EarthCache", 10, ""},
      {"011-GPSAdventures", 11, ""},
      {"012-VirtualCache", 12, ""},
      {"013-WebcamCache", 13, ""},
      {"014-LocationlessCache", 14, ""},
      {"015-FoundIt", 21, ""},
      {"016-DNF", 22, ""},
      {"017-Disabled", 16, ""},
      {"018-MyCache", 17, ""},
      {"019-Waypoints", -1, ""},
      {"019-FinalLocation", -1, "F"},
      {"019-ParkingArea", -1, "P"},
      {"019-QuestionAnswer", -1, "Q"},
      {"019-ReferencePoint", -1, "R"},
      {"019-StagesOfMulticache", -1, "S"},
      {"019-Trailhead", -1, "T"},
      {"020-MyWaypoints", -2, ""},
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
              // The tag fills the bottom right corner: in a 22-pixel cell it runs from 13 to 22
              // both ways. It is drawn after the pin so that it lies on top.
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
    // The strip comes back as 32-bit RGB; the conversion makes the bitmap a 24-bit one.
    if (!img.convertToFormat(QImage::Format_RGB888).save(path, "BMP")) {
      std::fprintf(stderr, "tovik-skin-generator: cannot write %s\n", qPrintable(path));
      ++failures;
    }
  }
}

}  // namespace skin_gen
