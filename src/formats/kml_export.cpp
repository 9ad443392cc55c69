/*
 * Builds a KML document in memory, saves it under one fixed name and starts the map program on it.
 * The list and waypoint composers share a frame: head(), the styles, document_start(), the
 * placemarks, then tail(), which closes what the earlier steps opened, so that order must hold.
 * Both report how many placemarks they wrote. The waypoint entry points use that number to stop
 * before an empty map replaces the file, while the list entry point goes ahead regardless.
 * Failures of writing or starting come back as an Outcome.
 */
#include "formats/kml_export.hpp"

#include <algorithm>

#include "formats/export_points.hpp"
#include "formats/map_handoff.hpp"
#include "formats/xml_writer.hpp"
#include "platform/install_config.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "store/cache_list.hpp"
#include "store/cache_record.hpp"

namespace tovik {

namespace {

// The address of the icon server, ending in "/".
std::u16string icon_base() { return utf8_to_u16(install_setting("kml.icon_base_url")); }

// The icon of a style: a picture of the icon server when one is set; without
// one there is no picture to point to, and a viewer shows its own pin.
void icon(XmlWriter& w, std::string_view picture) {
  std::u16string base = icon_base();
  if (base.empty()) return;
  // The base is a setting and goes through the escaping text(). The picture name is put together
  // in this code from plain ASCII and can go in as markup.
  w.line("<Icon>").markup("<href>").text(base).markup(picture).line(".jpg</href>").line("</Icon>");
}

// The styles belong to the document.
void head(XmlWriter& w) {
  w.line("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
  w.markup("<kml xmlns=\"").markup(kKmlNamespace).line("\">");
  w.line("<Document>");
  w.end_line();
}

void style(XmlWriter& w, int number, bool waypoint) {
  const std::string n = format_int(number);
  w.line("<Style id=\"icon_" + n + "\">").line("<IconStyle>");
  icon(w, (waypoint ? "geo_icon/VGA/wpt_" : "geo_icon/VGA/") + n);
  w.line("</IconStyle>").line("</Style>").end_line();
}

// Opens the folder that tail() closes. It comes after the last style() call, so the numbered
// styles sit directly under the document and not in the folder.
void document_start(XmlWriter& w) { w.line("<Folder>").line("<name>WayPoint</name>").end_line(); }

void tail(XmlWriter& w) { w.line("</Folder>").line("</Document>").line("</kml>"); }

// KML wants longitude before latitude, and the parameters follow that order. Both are strings, so
// a swapped call would still compile and put the point in the wrong place.
void placemark(XmlWriter& w, std::u16string_view name, const std::string& longitude, const std::string& latitude,
               std::string_view picture) {
  w.line("<Placemark>");
  w.markup("<name>").text(name).line("</name>");
  w.line("<description>").line("</description>");
  // A feature's style comes before its geometry.
  w.line("<Style>").line("<IconStyle>");
  icon(w, picture);
  w.line("</IconStyle>").line("</Style>");
  w.line("<Point>");
  w.markup("<coordinates>").markup(longitude).markup(",").markup(latitude).line("</coordinates>");
  w.line("</Point>").line("</Placemark>").end_line();
}

// Waypoint `index` of the current cache's list (its own waypoints after the
// cache's), when it has a position.
bool waypoint_placemark(XmlWriter& w, int index) {
  // Everything that can fail is settled before the first element is written, so a waypoint without
  // a usable position leaves no half-written placemark behind. The result tells the caller whether
  // to count it.
  const CacheWaypoint* wp = waypoint_at(current_cache, index);
  const auto p = wp ? waypoint_position(*wp) : std::nullopt;
  if (!p) return false;
  auto la = xml_coordinate(p->latitude, CoordinateAxis::latitude, 5);
  auto lo = xml_coordinate(p->longitude, CoordinateAxis::longitude, 5);
  if (!la || !lo) return false;
  const bool own = !is_cache_waypoint(current_cache, index);
  placemark(w, kml_name(wp->waypoint_name), *lo, *la, own ? "geo_icon/VGA/wpt_1" : "geo_icon/VGA/wpt_0");
  return true;
}

}  // namespace

// The order of the tests decides when several flags are set. An own cache that is also found gets
// 17, and a cache of someone else that is both found and disabled gets 21, because the disabled
// test comes last.
int kml_cache_icon(bool my_cache, bool fit, bool fnd, bool dnf, bool dis, int cache_type) {
  if (my_cache) return dis ? 16 : 17;
  if (fit) return 15;
  if (fnd) return 21;
  if (dnf) return 22;
  if (dis) return 16;
  return checked_code(cache_type, 14);
}

// Brackets are swapped one for one, so the length stays the same: "A <b> & C" becomes "A [b] & C".
std::u16string kml_name(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c == u'<')
      c = u'[';
    else if (c == u'>')
      c = u']';
  }
  return out;
}

std::string compose_list_kml(int& placemarks) {
  XmlWriter w(LineEnd::crlf);
  head(w);
  // Numbers 0 to 17 with 21 and 22 cover each value kml_cache_icon() can return. A new icon number
  // there needs a style here too.
  for (int n = 0; n <= 17; ++n) style(w, n, false);
  style(w, 21, false);
  style(w, 22, false);
  document_start(w);
  placemarks = 0;
  // The count is held to the capacity, so a larger count cannot lead the loop past the summaries.
  const int count = std::min<int>(cache_list.cache_count, static_cast<int>(cache_list.capacity()));
  for (int i = 0; i < count; ++i) {
    const CacheSummary& e = cache_list.summaries[static_cast<std::size_t>(i)];
    auto lat = xml_coordinate(e.latitude, CoordinateAxis::latitude);
    auto lon = xml_coordinate(e.longitude, CoordinateAxis::longitude);
    // An entry lacking either coordinate is passed over and not counted, so placemarks can be
    // lower than the number of entries.
    if (!lat || !lon) continue;
    const int icon =
        kml_cache_icon(e.myCache == 1, cache_file_exists(e.cache_code, u"fit"), cache_file_exists(e.cache_code, u"fnd"),
                       cache_file_exists(e.cache_code, u"dnf"), cache_file_exists(e.cache_code, u"dis"), e.cache_type);
    // Title and code share one label, as in "Old Mill (GC12AB)".
    placemark(w, kml_name(e.cache_title) + u" (" + kml_name(e.cache_code) + u")", *lon, *lat,
              "geo_icon/VGA/" + format_int(icon));
    ++placemarks;
  }
  tail(w);
  return w.take();
}

std::string compose_waypoint_kml(int index, int& placemarks) {
  XmlWriter w(LineEnd::crlf);
  head(w);
  style(w, 0, true);
  style(w, 1, true);
  document_start(w);
  placemarks = 0;
  // A single index gives 0 or 1 placemarks. A negative one walks the whole list, additional
  // waypoints first.
  if (index >= 0) {
    if (waypoint_placemark(w, index)) ++placemarks;
  } else {
    for (int k = 0; k < waypoint_total(current_cache); ++k)
      if (waypoint_placemark(w, k)) ++placemarks;
  }
  tail(w);
  return w.take();
}

std::u16string kml_path() { return data_file_path(kHttpLogFolder, kKmlFile); }

Step write_kml(std::string_view bytes) {
  // The folder has to exist before the file can be written, and the first failure ends the work
  // with its own number.
  if (Step folder = create_data_folder(kHttpLogFolder); !folder) return folder;
  if (Message m = write_export_file(kml_path(), bytes)) return Step::refused(m.number, kml_path());
  return {};
}

namespace {

// The file written and handed to the map program.
Outcome show_kml(std::string_view kml) {
  Step step = write_kml(kml);
  // The map program is started only after a successful write, so it is not shown a file left from
  // an earlier use.
  if (step) step = open_map(kml_path(), false);
  return step ? Outcome::done() : Outcome::failed(step.why());
}

// index -1: every waypoint.
Outcome show_waypoints(int index) {
  int placemarks = 0;
  std::string kml = compose_waypoint_kml(index, placemarks);
  // Tested before show_kml(), so the file of the last map stays as it was when there is nothing to
  // show.
  if (placemarks == 0) return Outcome::failed(1170, current_cache.cache_code);
  return show_kml(kml);
}

}  // namespace

Outcome map_list() {
  int placemarks = 0;
  // A list without positions still makes a map (of nothing).
  return show_kml(compose_list_kml(placemarks));
}

Outcome map_waypoints() { return show_waypoints(-1); }

Outcome map_waypoint(int index) {
  // A negative index means every waypoint to show_waypoints(). Without this test a call for one
  // waypoint with -1 would map them all.
  if (index < 0) return Outcome::failed(1170, current_cache.cache_code);
  return show_waypoints(index);
}

}  // namespace tovik
