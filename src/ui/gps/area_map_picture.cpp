/*
 * Builds the area map picture and can draw it to a PNG from the command line. load keeps the
 * decoded image in source_ and reads its geometry from the file name; apply derives view_ from
 * source_ at the current zoom and brightness, then scrolls to the focus. render changes no state:
 * it lays view_, the markers and the bottom bar on a new image. Focus and markers come from the
 * shared current_cache, so a cache must be loaded first.
 */
#include "ui/gps/area_map_picture.hpp"

#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gps/coordinates.hpp"
#include "gps/geodesy.hpp"
#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "store/cache_paths.hpp"
#include "store/user_waypoints.hpp"
#include "ui/platform/fonts.hpp"
#include "ui/platform/qt_text.hpp"
#include "ui/platform/skin.hpp"
#include "views/core_startup.hpp"

namespace tovik {

AreaMapMarkers area_map_markers;

namespace {
std::u16string file_name_of(const std::u16string& path) {
  auto slash = path.rfind(u'/');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}
}  // namespace

bool AreaMapPicture::load(const std::u16string& image_path) {
  QImageReader reader(to_qstring(image_path));
  reader.setAutoTransform(true);
  QImage image = reader.read();
  // Returns before any member is touched, so a failed load leaves the former picture in place.
  if (image.isNull()) return false;
  // RGB32 gives four bytes per pixel, which apply relies on when it reads scan lines as QRgb.
  source_ = image.convertToFormat(QImage::Format_RGB32);
  geometry_ = read_area_map_name(file_name_of(image_path));
  // Zoom and brightness start afresh with each image; the focus is kept.
  view_zoom_ = kViewZoom100;
  brightness_ = 9;
  apply();
  return true;
}

void AreaMapPicture::set_view_zoom(int index) {
  // The index picks from the zoom factors here and from five labels in render, so it must stay
  // within 0 to 4; 7 becomes 4.
  view_zoom_ = std::clamp(index, 0, 4);
  apply();
}

void AreaMapPicture::set_brightness(int value) {
  brightness_ = std::clamp(value, 4, 9);
  apply();
}

// Works from source_ each time, so repeated zooming loses no detail and brightness does not add
// up. The minimum of 1 keeps a tiny image from vanishing: 3 pixels at a factor of 0.25 would
// truncate to 0.
void AreaMapPicture::apply() {
  double f = zoom_factor();
  QSize size(std::max(1, static_cast<int>(source_.width() * f)), std::max(1, static_cast<int>(source_.height() * f)));
  view_ = source_.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (int add = brightness_amount(brightness_)) {
    for (int y = 0; y < view_.height(); ++y) {
      // scanLine detaches view_ first. That matters when scaled() returns a shared copy for an
      // unchanged size, as source_ would otherwise be brightened too.
      auto* line = reinterpret_cast<QRgb*>(view_.scanLine(y));
      for (int x = 0; x < view_.width(); ++x) {
        QRgb c = line[x];
        // Each channel stops at 255. qRgb keeps only the low eight bits, so 250 + 20 would
        // otherwise wrap to 14.
        line[x] = qRgb(std::min(255, qRed(c) + add), std::min(255, qGreen(c) + add), std::min(255, qBlue(c) + add));
      }
    }
  }
  // scroll_ counts pixels of view_, so it is stale once the size has changed. A position reached
  // by dragging is given up here.
  scroll_to_focus();
}

void AreaMapPicture::next_focus() {
  int total = waypoint_total(current_cache);
  // Focus runs from 0 to total inclusive: with two waypoints it goes 0, 1, 2, 0. The >= also
  // brings back a focus left too high by a shrunken list.
  focus_ = focus_ >= total ? 0 : focus_ + 1;
  scroll_to_focus();
}

void AreaMapPicture::set_focus(int focus) {
  focus_ = std::clamp(focus, 0, waypoint_total(current_cache));
  scroll_to_focus();
}

bool AreaMapPicture::focus_position(double& latitude, double& longitude) const {
  // A zero in either coordinate counts as no position. The outputs are written here even when the
  // result is false, whereas the waypoint branch leaves them untouched.
  if (focus_ == 0) {
    latitude = parse_coordinate_text(current_cache.latitude_decimal);
    longitude = parse_coordinate_text(current_cache.longitude_decimal);
    return latitude != 0.0 && longitude != 0.0;
  }
  // Focus 0 is the cache, so waypoint n sits at index n - 1.
  const CacheWaypoint* w = waypoint_at(current_cache, focus_ - 1);
  auto p = w ? waypoint_position(*w) : std::nullopt;
  if (!p) return false;
  latitude = p->latitude;
  longitude = p->longitude;
  return true;
}

QString AreaMapPicture::focus_name() const {
  if (focus_ == 0) return to_qstring(current_cache.cache_title);
  const CacheWaypoint* w = waypoint_at(current_cache, focus_ - 1);
  return w ? to_qstring(w->waypoint_name) : QString();
}

void AreaMapPicture::scroll_to_map_center() { scroll_ = image_center(); }

void AreaMapPicture::scroll_to_position(double latitude, double longitude) {
  // An unknown level or centre places nothing: the map's centre then.
  if (!geometry_.placeable()) {
    scroll_to_map_center();
    return;
  }
  // The origin is the centre of view_, so the result is in the pixels of view_, the unit scroll_
  // uses.
  MapPixel p = to_pixel(geometry_, image_center().x(), image_center().y(), latitude, longitude, zoom_factor());
  scroll_ = QPoint(p.x, p.y);
}

void AreaMapPicture::scroll_to_focus() {
  double lat, lon;
  // lat and lon start unset and may be read only after a true result.
  if (focus_position(lat, lon))
    scroll_to_position(lat, lon);
  else
    scroll_to_map_center();
}

QPoint AreaMapPicture::window_pixel(QSize size, double latitude, double longitude) const {
  // Finds where the image's centre falls in the window. For a 480x588 window and a 640x640 view, a
  // scroll of (320, 320) gives (240, 294); scrolling 100 to the right gives (140, 294).
  QPoint origin(size.width() / 2 - scroll_.x() + image_center().x(),
                size.height() / 2 - scroll_.y() + image_center().y());
  MapPixel p = to_pixel(geometry_, origin.x(), origin.y(), latitude, longitude, zoom_factor());
  return QPoint(p.x, p.y);
}

QRect AreaMapPicture::bottom_bar(QSize size) const {
  int m = 2 * scale();
  int h = skin.cell_size(SkinRole::CacheTypeIcon).height() + 2 * m;
  return QRect(0, size.height() - h, size.width(), h);
}

QRect AreaMapPicture::zoom_field(QSize size) const {
  QRect bar = bottom_bar(size);
  int w = 40 * scale() + 2 * scale();
  // QRect::right() is left + width - 1, hence the + 1. At scale 1 in a 480 wide window the field
  // is 42 wide and covers 438 to 479.
  return QRect(bar.right() - w + 1, bar.top(), w, bar.height());
}

// Draws from back to front: map, line, cache square, waypoints, own position, bar. The line goes
// under the markers at its ends, and the bar covers whatever reaches the bottom edge.
QImage AreaMapPicture::render(QSize size, const GpsFix& fix, bool blink) const {
  QImage frame(size, QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::black);
  QPainter p(&frame);
  // Puts the pixel scroll_ of view_ at the window's centre; parts the image does not reach stay
  // black.
  p.drawImage(size.width() / 2 - scroll_.x(), size.height() / 2 - scroll_.y(), view_);
  const bool known = geometry_.placeable();
  // The fix holds magnitudes with separate hemisphere flags. Zero in either magnitude means no own
  // position, and the signed values below are then not used.
  const bool own = fix.latitude != 0.0 && fix.longitude != 0.0;
  const double own_lat = signed_degrees(fix.latitude, fix.north), own_lon = signed_degrees(fix.longitude, fix.east);
  double focus_lat = 0, focus_lon = 0;
  const bool has_focus = focus_position(focus_lat, focus_lon);
  p.setRenderHint(QPainter::Antialiasing, false);
  if (known && own && has_focus) {
    p.setPen(QPen(QColor(0, 0, 255), 2));
    p.drawLine(window_pixel(size, own_lat, own_lon), window_pixel(size, focus_lat, focus_lon));
  }
  if (known) {
    double clat = parse_coordinate_text(current_cache.latitude_decimal);
    double clon = parse_coordinate_text(current_cache.longitude_decimal);
    if (area_map_markers.target_marker == 1 && clat != 0.0 && clon != 0.0) {
      QPoint c = window_pixel(size, clat, clon);
      // An 11 pixel light square under a 9 pixel red one leaves a one pixel rim around the mark.
      p.fillRect(c.x() - 5, c.y() - 5, 11, 11, QColor(230, 230, 230));
      p.fillRect(c.x() - 4, c.y() - 4, 9, 9, QColor(255, 0, 0));
    }
    if (area_map_markers.waypoint_markers != 2) {
      p.setFont(font_at_pixels(9 * scale()));
      for (int i = 0; i < waypoint_total(current_cache); ++i) {
        auto w = waypoint_position(*waypoint_at(current_cache, i));
        // A waypoint without a position is skipped, but its index still counts, so the others keep
        // their numbers.
        if (!w) continue;
        QPoint c = window_pixel(size, w->latitude, w->longitude);
        p.setPen(QPen(QColor(230, 230, 230), 1));
        // The cache's own waypoints are red, the rest blue.
        p.setBrush(is_cache_waypoint(current_cache, i) ? QColor(255, 0, 0) : QColor(0, 0, 255));
        p.drawEllipse(c, 5, 5);
        if (area_map_markers.waypoint_markers == 1) {
          QString name = to_qstring(waypoint_at(current_cache, i)->waypoint_name);
          // boundingRect is relative to the text's baseline, so moving it by half the ascent
          // centres the name roughly on the marker, 8 pixels to its right.
          QRect text = p.fontMetrics().boundingRect(name).translated(c.x() + 8, c.y() + p.fontMetrics().ascent() / 2);
          p.fillRect(text.adjusted(-1, 0, 1, 0), Qt::white);
          p.setPen(Qt::black);
          p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
        }
      }
      p.setBrush(Qt::NoBrush);
    }
    if (own) {
      const SkinImage& icons = skin.image(SkinRole::GpsMonitorIcon);
      QSize cell = skin.cell_size(SkinRole::GpsMonitorIcon);
      QPoint c = window_pixel(size, own_lat, own_lon);
      draw_skin_cell(p, c.x() - cell.width() / 2, c.y() - cell.height() / 2, icons,
                     skin_role_grid(SkinRole::GpsMonitorIcon), blink ? 0 : 1);
    }
  }
  // The bottom bar: type icon, distance, name, zoom.
  const int s = scale(), m = 2 * s;
  QRect bar = bottom_bar(size);
  p.fillRect(bar, Qt::white);
  p.setPen(Qt::gray);
  // A one pixel outline extends one pixel beyond the rectangle's width and height, so both are
  // reduced to stay inside the bar.
  p.drawRect(bar.adjusted(0, 0, -1, -1));
  QSize tc = skin.cell_size(SkinRole::CacheTypeIcon);
  // Clamping keeps an unexpected cache type within the icon cells.
  draw_skin_cell(p, m, bar.top() + m, SkinRole::CacheTypeIcon, std::clamp(current_cache.cache_type, 0, 14));
  int x = tc.width() + 2 * m;
  p.setFont(font_at_pixels(11 * s));
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  // The distance needs no map geometry, so it also appears when nothing can be placed on the map.
  // Without it, the name moves left into its space.
  if (own && has_focus) {
    PositionPair pair{own_lat, own_lon, focus_lat, focus_lon};
    p.setPen(Qt::red);
    p.drawText(QRect(x, bar.top(), 40 * s, bar.height()), flags,
               to_qstring(distance_text(hubeny_distance_m(pair), distances_in_miles()).joined()));
    x += 40 * s + m;
  }
  QRect zoom = zoom_field(size);
  p.setPen(Qt::black);
  p.drawText(QRect(x, bar.top(), zoom.left() - x - m, bar.height()), flags, focus_name());
  // The order must match the zoom index used by kViewZoomFactors.
  static const char* labels[] = {"200%", "150%", "100%", "50%", "25%"};
  p.setPen(Qt::red);
  p.drawText(zoom.adjusted(0, 0, -m, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
             QString::fromLatin1(labels[view_zoom_]));
  return frame;
}

}  // namespace tovik

namespace tovik {

std::vector<std::u16string> stored_area_maps(std::u16string_view code) {
  std::vector<std::u16string> maps;
  auto folder = cache_folder_path(code);
  if (!folder) return maps;
  // A name must contain both parts to count. The order of list_folder is kept, and
  // render_area_map_main numbers the maps by it.
  for (auto& name : list_folder(*folder, false))
    if (name.find(u"staticmap") != std::u16string::npos && name.find(u"c=") != std::u16string::npos)
      maps.push_back(*folder + u"/" + name);
  return maps;
}

// Returns 2 for wrong usage, 1 after a reported failure and 0 on success, when it also prints the
// path of the map it used.
int render_area_map_main(int argc, char** argv) {
  RunOptions options;
  std::vector<std::string> args;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // An option needs a value after it; as the last argument it falls through to args and counts
    // as a positional one. The loop starts at 2, past the mode switch.
    if ((a == "--data-root" || a == "--config") && i + 1 < argc)
      (a == "--data-root" ? options.data_root : options.config_file) = utf8_to_u16(argv[++i]);
    else
      args.push_back(a);
  }
  // LAT and LON come as a pair, so four arguments are refused.
  if (args.size() != 3 && args.size() != 5) {
    std::fprintf(stderr,
                 "usage: tovik --render-area-map [--data-root DIR] [--config FILE] CODE MAP OUT.png [LAT LON]\n");
    return 2;
  }
  // Must be set before QGuiApplication is built, as the platform plugin is chosen there.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt sees just the program name. It keeps a reference to this variable, which must therefore
  // outlive app.
  int qt_argc = 1;
  QGuiApplication app(qt_argc, argv);
  std::u16string code = utf8_to_u16(args[0]);
  auto map = parse_int(std::string_view(args[1]));
  if (!start_up_core(console_owner(), options)) return 1;
  if (!load_skin(console_owner(), 480, 640)) return 1;
  if (!report(console_owner(), load_cache_record(code))) return 1;
  // A failure here is reported but does not stop the run, unlike one in loading the cache record.
  report(console_owner(), load_user_waypoints(code));
  std::vector<std::u16string> maps = stored_area_maps(code);
  // MAP counts from 1. Text that is no number and values below 1 are ruled out before the cast,
  // which would turn a negative into a huge index.
  if (!map || *map < 1 || static_cast<std::size_t>(*map) > maps.size()) {
    fail(console_owner(), 1015, code + u" area map " + utf8_to_u16(args[1]));
    return 1;
  }
  AreaMapPicture picture;
  const std::u16string& path = maps[static_cast<std::size_t>(*map - 1)];
  if (!picture.load(path)) {
    fail(console_owner(), 1010, path);
    return 1;
  }
  GpsFix fix;
  if (args.size() == 5) {
    double lat = parse_double(std::string_view(args[3])).value_or(0.0);
    double lon = parse_double(std::string_view(args[4])).value_or(0.0);
    // Splits a signed degree into magnitude and flag: -33.5 becomes 33.5 with north 0. Unreadable
    // text became 0.0 above, which render takes as no own position.
    fix.latitude = std::fabs(lat), fix.north = lat >= 0 ? 1 : 0;
    fix.longitude = std::fabs(lon), fix.east = lon >= 0 ? 1 : 0;
  }
  QImage out = picture.render(QSize(480, 640 - 2 * 26), fix, true);
  std::u16string out_path = utf8_to_u16(args[2]);
  if (!out.save(to_qstring(out_path), "PNG")) {
    fail(console_owner(), 1013, out_path);
    return 1;
  }
  std::printf("%s\n", u16_to_utf8(path).c_str());
  release_skin();
  shut_down_core();
  return 0;
}

}  // namespace tovik
