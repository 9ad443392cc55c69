#include "formats/gpx_export.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "formats/export_points.hpp"
#include "formats/gpx_tables.hpp"
#include "formats/xml_writer.hpp"
#include "gps/coordinates.hpp"
#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/cache_document.hpp"
#include "store/cache_list.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"
#include "store/page_text.hpp"
#include "store/site_dates.hpp"
#include "store/tagged_record.hpp"

namespace tovik {

namespace {

constexpr std::size_t npos = std::u16string_view::npos;
// Escaping can make a description several times longer; the texts are held
// in strings of their own, so no fixed buffer bounds them.
constexpr std::size_t kUnbounded = SIZE_MAX;
// A cache block is handed to the file once the pending bytes pass this.
constexpr std::size_t kFlushBytes = 256 * 1024;
constexpr int kExportedLogs = 5;

std::string two(int v) {
  std::string s = format_int(v);
  return s.size() < 2 ? "0" + s : s;
}

std::string padded(long long v, std::size_t width) {
  std::string s = format_int(v);
  while (s.size() < width) s.insert(s.begin(), '0');
  return s;
}

// "YYYY-MM-DDTHH:MM:SS.fffffff": the fraction of the second in seven digits
// (0.201 s is ".2010000").
std::string metadata_time(const GpxExportTime& t) {
  return padded(t.year, 4) + "-" + two(t.month) + "-" + two(t.day) + "T" + two(t.hour) + ":" + two(t.minute) + ":" +
         two(t.second) + "." + padded(t.millisecond, 3) + "0000";
}

// The site's "%s by %s, %s (%s/%s)" and similar texts.
std::u16string joined(std::initializer_list<std::u16string_view> parts) {
  std::u16string out;
  for (auto p : parts) out += p;
  return out;
}

// Every character below U+0020 other than CR and LF removed.
std::u16string cleaned(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text)
    if (c >= 0x20 || c == u'\r' || c == u'\n') out.push_back(c);
  return out;
}

// An HTML text of the record in the form the cache extension's HTML elements
// hold: cut at the export marker, cleaned, escaped for XML and with the
// characters beyond Latin-1 as references.
std::u16string html_for_element(std::u16string_view text) {
  std::size_t marker = text.find(kGpxExportMarker);
  std::u16string unwrapped = unwrap_description_images(text.substr(0, marker));
  std::u16string_view work = unwrapped;
  if (work.find(u'&') == npos) {
    // Without an ampersand only the angle brackets change, the control
    // characters go and the characters beyond Latin-1 become references: one
    // pass gives what cleaning and the passes of escape_html_for_xml and
    // encode_beyond_latin1 give. Runs of other characters are copied whole.
    auto plain = [](char16_t c) { return c >= 0x20 && c <= 0xFF && c != u'<' && c != u'>'; };
    std::u16string out;
    out.reserve(work.size() + work.size() / 8);
    for (std::size_t i = 0; i < work.size();) {
      std::size_t run = i;
      while (run < work.size() && plain(work[run])) ++run;
      out.append(work, i, run - i);
      if (run == work.size()) break;
      i = run;
      char16_t c = work[i];
      if (c == u'<') {
        out += u"&lt;";
      } else if (c == u'>') {
        out += u"&gt;";
      } else if (c < 0x20) {
        if (c == u'\r' || c == u'\n') out.push_back(c);
      } else if ((c < 0xD800 || c > 0xDFFF) && is_two_byte_letter(c)) {
        out.push_back(c);
      } else {
        std::size_t j = i;
        char32_t cp = next_utf16_char(work, j);  // a lone surrogate reads as U+FFFD, as encode_beyond_latin1 has it
        out += u"&amp;#";
        out += format_int16(cp);
        out.push_back(u';');
        i = j;
        continue;
      }
      ++i;
    }
    return out;
  }
  std::u16string clean = cleaned(work), escaped, encoded;
  escape_html_for_xml(clean, escaped, kUnbounded);
  encode_beyond_latin1(escaped, encoded, kUnbounded);
  return encoded;
}

// A plain-text field of the record (hint, log text) as the file holds it:
// the stored "<br>" is a line feed again, and the writer escapes the text
// once.
std::u16string plain_for_element(std::u16string_view text) {
  std::u16string lines;
  replace_all(cleaned(text), u"<br>", u"\n", lines, kUnbounded);
  return lines;
}

struct Bounds {
  double min_lat = 0, min_lon = 0, max_lat = 0, max_lon = 0;
  bool any = false;
  void add(double lat, double lon) {
    if (!any) {
      min_lat = max_lat = lat, min_lon = max_lon = lon, any = true;
      return;
    }
    min_lat = std::min(min_lat, lat), max_lat = std::max(max_lat, lat);
    min_lon = std::min(min_lon, lon), max_lon = std::max(max_lon, lon);
  }
};

struct Coordinates {
  std::string lat, lon;
  double lat_value = 0, lon_value = 0;
};

// The entry's coordinates as the file may hold them; nothing when either is
// not a finite number in range.
std::optional<Coordinates> entry_coordinates(const CacheSummary& s) {
  auto lat = xml_coordinate(s.latitude, CoordinateAxis::latitude);
  auto lon = xml_coordinate(s.longitude, CoordinateAxis::longitude);
  if (!lat || !lon) return std::nullopt;
  return Coordinates{*lat, *lon, *parse_double(s.latitude), *parse_double(s.longitude)};
}

void write_bounds(XmlWriter& w, const Bounds& b) {
  auto f = [](double v) { return format_fixed(v, 6); };
  w.line("  <bounds minlat=\"" + f(b.min_lat) + "\" minlon=\"" + f(b.min_lon) + "\" maxlat=\"" + f(b.max_lat) +
         "\" maxlon=\"" + f(b.max_lon) + "\" />");
}

void write_start(XmlWriter& w, bool companion) {
  w.line("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
  const std::string xsd = " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";
  const std::string xsi = " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
  w.markup("<gpx").markup(companion ? xsi + xsd : xsd + xsi);
  w.markup(" version=\"1.0\" creator=\"Tovik GPX Export\"");
  w.markup(" xsi:schemaLocation=\"")
      .markup(kGpx10Namespace)
      .markup(" ")
      .markup(kGpx10Schema)
      .markup(" ")
      .markup(kCache10Namespace)
      .markup(" ")
      .markup(kCache10Schema)
      .markup("\"");
  w.markup(" xmlns=\"").markup(kGpx10Namespace).line("\">");
}

// The author's address and web address are installation settings; an empty
// one leaves its element out (an empty address is not one a reader accepts).
void write_author(XmlWriter& w, bool with_url) {
  w.line("  <author>Yvo</author>");
  const std::string& email = install_setting("gpx.author_email");
  if (!email.empty()) w.text_element("  ", "email", utf8_to_u16(email));
  if (!with_url) return;
  const std::string& url = install_setting("gpx.author_url");
  if (!url.empty()) w.text_element("  ", "url", utf8_to_u16(url));
  w.line("  <urlname>Geocaching - High Tech Treasure Hunting</urlname>");
}

void write_main_metadata(XmlWriter& w, const GpxExportTime& t, const Bounds& b) {
  w.line("  <name>GPX export file</name>");
  w.line("  <desc>Geocache file generated by Tovik</desc>");
  write_author(w, false);
  w.line("  <time>" + metadata_time(t) + "-00:00</time>");
  w.line("  <keywords>cache, geocache, groundspeak</keywords>");
  write_bounds(w, b);
}

void write_companion_metadata(XmlWriter& w, const GpxExportTime& t, const Bounds& b) {
  w.line("  <name>Waypoints for Cache Listings Generated by Tovik</name>");
  w.line("  <desc>This is a list of supporting waypoints for caches generated by Tovik</desc>");
  write_author(w, true);
  w.line("  <time>" + metadata_time(t) + "Z</time>");
  w.line("  <keywords>cache, geocache, waypoints</keywords>");
  write_bounds(w, b);
}

// An element holding one of the program's own names (cache, container, log
// and waypoint types): written as the name stands, as readers compare it.
void name_element(XmlWriter& w, std::string_view indent, std::string_view tag, std::u16string_view name) {
  w.markup(indent).markup("<").markup(tag).markup(">").markup(u16_to_utf8(name)).markup("</").markup(tag).line(">");
}

void write_cache_block(XmlWriter& w, const CacheSummary& s, const Coordinates& at, const CacheRecord* record,
                       std::time_t written) {
  std::u16string_view type = gpx_cache_type_name(s.cache_type);
  w.markup("  <wpt lat=\"" + at.lat + "\" lon=\"" + at.lon + "\">").end_line();
  // A cache without a placed date has no time: an empty one is not a time.
  std::u16string placed = site_date_to_iso(s.placed);
  if (!placed.empty()) w.markup("    <time>").text(placed).line("T00:00:00.0000000-00:00</time>");
  w.text_element("    ", "name", s.cache_code);
  w.text_element("    ", "desc",
                 joined({s.cache_title, u" by ", s.byWhom, u", ", type, u" (", s.difficulty, u"/", s.terrain, u")"}));
  w.text_element("    ", "url", site_base_address() + u"/seek/cache_details.aspx?guid=" + s.guid);
  w.text_element("    ", "urlname", s.cache_title);
  w.line(cache_file_exists(s.cache_code, u"fit") ? "    <sym>Geocache Found</sym>" : "    <sym>Geocache</sym>");
  name_element(w, "    ", "type", joined({u"Geocache|", type}));
  w.markup("    <groundspeak:cache")
      .attribute("id", s.cid)
      .markup(cache_file_exists(s.cache_code, u"dis") ? " available=\"False\"" : " available=\"True\"")
      .markup(" archived=\"False\" xmlns:groundspeak=\"")
      .markup(kCache10Namespace)
      .line("\">");
  w.text_element("      ", "groundspeak:name", s.cache_title);
  w.text_element("      ", "groundspeak:placed_by", s.byWhom);
  w.markup("      <groundspeak:owner")
      .attribute("id", s.owner_id)
      .markup(">")
      .text(s.byWhom)
      .line("</groundspeak:owner>");
  name_element(w, "      ", "groundspeak:type", type);
  name_element(w, "      ", "groundspeak:container", gpx_container_name(s.cache_size));
  w.text_element("      ", "groundspeak:difficulty", s.difficulty);
  w.text_element("      ", "groundspeak:terrain", s.terrain);
  // The region is "state country"; with no state the import leaves a space in
  // front, which is not part of the country.
  std::u16string_view country = s.region;
  if (!country.empty() && country[0] == u' ') country.remove_prefix(1);
  w.text_element("      ", "groundspeak:country", country);
  w.line("      <groundspeak:state></groundspeak:state>");
  std::u16string_view none;
  w.markup("      <groundspeak:short_description html=\"True\">")
      .prepared(record ? html_for_element(record->short_description) : none)
      .line("</groundspeak:short_description>");
  w.markup("      <groundspeak:long_description html=\"True\">")
      .prepared(record ? html_for_element(record->description) : none)
      .line("</groundspeak:long_description>");
  w.markup("      <groundspeak:encoded_hints>")
      .text(record ? plain_for_element(record->hint) : std::u16string())
      .line("</groundspeak:encoded_hints>");
  w.line("      <groundspeak:logs>");
  int logs = record ? std::min(record->log_count, kExportedLogs) : 0;
  for (int k = 0; k < logs; ++k) {
    const CacheLog& log = record->logs[k];
    w.line("        <groundspeak:log id=\"0\">");
    w.markup("          <groundspeak:date>")
        .text(log_date_to_iso(log.log_post_date, written))
        .line("</groundspeak:date>");
    name_element(w, "          ", "groundspeak:type", gpx_log_type_name(log.log_post_type));
    w.markup("          <groundspeak:finder id=\"0\">").text(log.log_post_byWhom).line("</groundspeak:finder>");
    w.markup("          <groundspeak:text encoded=\"False\">")
        .text(plain_for_element(log.log_post_comment))
        .line("</groundspeak:text>");
    w.line("        </groundspeak:log>");
  }
  w.line("      </groundspeak:logs>");
  w.line("      <groundspeak:travelbugs></groundspeak:travelbugs>");
  w.line("    </groundspeak:cache>");
  w.line("  </wpt>");
}

// A waypoint's position for the companion; nothing for a waypoint without one
// ("---", a hidden final) or with one out of range.
std::optional<std::pair<std::string, std::string>> companion_position(const CacheWaypoint& wp) {
  double lat = parse_coordinate_text(wp.waypoint_latitude);
  double lon = parse_coordinate_text(wp.waypoint_longitude);
  if (lat == 0.0 && lon == 0.0) return std::nullopt;
  auto la = xml_coordinate(lat, CoordinateAxis::latitude);
  auto lo = xml_coordinate(lon, CoordinateAxis::longitude);
  if (!la || !lo) return std::nullopt;
  return std::make_pair(*la, *lo);
}

// The type a waypoint is written with: one of the six names in its name, else
// the type the site puts in brackets at its end ("Stage 2 (Physical Stage)"),
// else a reference point.
std::u16string companion_type_text(std::u16string_view name) {
  if (int type = waypoint_type_of(name)) return std::u16string(waypoint_type_name(type));
  std::size_t open = name.rfind(u" (");
  if (name.ends_with(u')') && open != npos && name.size() > open + 3)
    return cleaned(name.substr(open + 2, name.size() - open - 3));
  return std::u16string(waypoint_type_name(4));
}

void write_waypoint_block(XmlWriter& w, const std::pair<std::string, std::string>& at, std::string_view time,
                          std::u16string_view name, std::u16string_view comment, std::u16string_view desc,
                          std::u16string_view type) {
  w.line("  <wpt lat=\"" + at.first + "\" lon=\"" + at.second + "\">");
  if (!time.empty()) w.markup("    <time>").markup(time).line("</time>");
  w.text_element("    ", "name", name);
  w.text_element("    ", "cmt", comment);
  w.text_element("    ", "desc", desc);
  w.line("    <url></url>");
  w.line("    <urlname></urlname>");
  w.text_element("    ", "sym", type);
  w.text_element("    ", "type", joined({u"Waypoint|", type}));
  w.line("  </wpt>");
}

int write_waypoints(XmlWriter& w, const CacheSummary& s, const CacheRecord& r) {
  int written = 0;
  // The companion's time element must be a date: the cache's placed date.
  // Without a placed date there is none.
  std::string time;
  if (std::u16string placed = site_date_to_iso(s.placed); !placed.empty()) {
    XmlWriter t;
    t.text(placed);
    time = t.take() + "T00:00:00.0000000-00:00";
  }
  for (int k = 0; k < std::min<int>(r.waypoint_cnt, kMaxWaypoints); ++k) {
    const CacheWaypoint& wp = r.waypoints[k];
    std::u16string type = companion_type_text(wp.waypoint_name);
    auto at = companion_position(wp);
    if (!at) continue;
    std::u16string name = u"0000000";
    if (auto span = find_between(wp.waypoint_note, u"[", u"]"))
      name = cut_to_capacity(std::u16string_view(wp.waypoint_note).substr(span->begin, span->end - span->begin), 256);
    std::u16string note, pass;
    replace_all(wp.waypoint_note, u"[" + name + u"]<br>", u"", pass, kUnbounded);
    replace_all(pass, u"[" + name + u"]", u"", note, kUnbounded);
    // The import adds " (type)" to the description it read: that is not part of it.
    std::u16string_view desc = wp.waypoint_name;
    std::u16string suffix = u" (" + type + u")";
    if (desc.size() > suffix.size() && desc.ends_with(suffix)) desc.remove_suffix(suffix.size());
    write_waypoint_block(w, *at, time, name, note, desc, type);
    ++written;
  }
  std::u16string user_name = u"RF" + (s.cache_code.size() > 2 ? s.cache_code.substr(2) : std::u16string());
  for (int k = 0; k < std::min<int>(r.user_waypoint_count, kMaxWaypoints); ++k) {
    const CacheWaypoint& wp = r.user_waypoints[k];
    auto at = companion_position(wp);
    if (!at) continue;
    write_waypoint_block(w, *at, time, user_name, wp.waypoint_note, wp.waypoint_name, waypoint_type_name(4));
    ++written;
  }
  return written;
}

// Both files of one export, written in pieces and replaced together.
struct ExportFiles {
  std::u16string main_path, companion_path;
  FileReplacement main, companion;
  XmlWriter main_xml, companion_xml;
  bool has_companion = false;

  // The message of a failed write, none when the pending bytes were written.
  Message flush(bool always) {
    if ((always || main_xml.size() >= kFlushBytes) && !main.write(main_xml.take())) return Message::of(1013, main_path);
    if (has_companion && (always || companion_xml.size() >= kFlushBytes) && !companion.write(companion_xml.take()))
      return Message::of(1013, companion_path);
    return {};
  }
};

}  // namespace

GpxExportTime gpx_time_now() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms)};
}

bool is_usable_export_title(std::u16string_view title) {
  if (title.empty() || title == u"." || title == u"..") return false;
  return title.find_first_of(std::u16string_view(u"/\\\0", 3)) == npos;
}

Checked<std::u16string> gpx_export_folder() {
  const std::u16string& chosen = settings.REG_GPX_DIRECTORY;
  if (!chosen.empty()) {
    if (!make_folder(chosen)) return Message::of(1016, chosen);
    std::u16string folder = chosen;
    while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
    return folder;
  }
  if (Step made = create_data_folder(kGpxFolder); !made) return made.why();
  return data_path(kGpxFolder);
}

Checked<std::u16string> gpx_export_path(std::u16string_view title) {
  if (!is_usable_export_title(title)) return Message::of(1017, title);
  Checked<std::u16string> folder = gpx_export_folder();
  if (!folder) return folder.why();
  return *folder + u"/" + std::u16string(title) + u".gpx";
}

std::optional<std::u16string> gpx_companion_path(std::u16string_view path) {
  std::size_t slash = path.rfind(u'/');
  std::size_t dot = path.rfind(u'.');
  if (dot == npos || (slash != npos && dot < slash)) return std::nullopt;
  return std::u16string(path.substr(0, dot)) + u"-wpts.gpx";
}

std::u16string log_date_to_iso(std::u16string_view text, std::time_t reference) {
  static const std::u16string_view months[] = {u"January",   u"February", u"March",    u"April",
                                               u"May",       u"June",     u"July",     u"August",
                                               u"September", u"October",  u"November", u"December"};
  int month = 0;
  for (int k = 0; k < 12 && month == 0; ++k)
    if (text.find(months[k]) != npos) month = k + 1;
  if (month == 0) return std::u16string(text) + u"T00:00:00";
  std::u16string_view cut = text;
  std::u16string year;
  std::size_t comma = text.find(u", ");
  if (comma != npos) {
    year = text.substr(comma + 2);
    cut = text.substr(0, comma);
  }
  int day = -1;
  std::size_t space = cut.find(u' ');
  if (space != npos) day = static_cast<int>(std::clamp<long long>(leading_int(cut.substr(space + 1)), 0, 99));
  if (comma == npos) {
    std::tm tm{};
    localtime_r(&reference, &tm);
    int y = tm.tm_year + 1900;
    // A log is never dated after the record that holds it was written.
    if (month > tm.tm_mon + 1 || (month == tm.tm_mon + 1 && day > tm.tm_mday)) --y;
    year = format_int16(y);
  }
  std::u16string out = year + u"-" + format_text(u"%02d-", {static_cast<long long>(month)});
  out += day >= 0 ? format_text(u"%02dT00:00:00", {static_cast<long long>(day)}) : u"00T00:00:00";
  return out;
}

Outcome write_gpx(const CacheListState& list, std::u16string_view path, GpxExportCounts* counts,
                  const GpxExportTime* time) {
  GpxExportCounts local;
  GpxExportCounts& n = counts ? *counts : local;
  n = {};
  GpxExportTime t = time ? *time : gpx_time_now();
  int entries = std::min<int>(list.cache_count, static_cast<int>(list.capacity()));

  Bounds bounds;
  for (int i = 0; i < entries; ++i)
    if (auto at = entry_coordinates(list.summaries[i])) bounds.add(at->lat_value, at->lon_value);

  ExportFiles files;
  files.main_path = std::u16string(path);
  if (!files.main.open(path)) return Outcome::failed(1010, path);
  if (auto companion = gpx_companion_path(path)) {
    files.companion_path = *companion;
    files.has_companion = true;
    if (!files.companion.open(*companion)) return Outcome::failed(1010, *companion);
  }
  write_start(files.main_xml, false);
  write_main_metadata(files.main_xml, t, bounds);
  write_start(files.companion_xml, true);
  write_companion_metadata(files.companion_xml, t, bounds);

  Outcome outcome;
  CacheRecord record;
  for (int i = 0; i < entries; ++i) {
    const CacheSummary& s = list.summaries[i];
    auto at = entry_coordinates(s);
    std::time_t written = std::time(nullptr);
    RecordState state = at ? load_export_record(s.cache_code, record, &written) : RecordState::unreadable;
    if (state == RecordState::unreadable) {
      ++n.skipped;
      outcome.problems.push_back(Message::of(1170, s.cache_code));
      continue;
    }
    bool loaded = state == RecordState::loaded;
    write_cache_block(files.main_xml, s, *at, loaded ? &record : nullptr, written);
    ++n.caches;
    if (loaded) n.waypoints += write_waypoints(files.companion_xml, s, record);
    if (Message m = files.flush(false)) return Outcome::failed(m);
  }
  files.main_xml.line("</gpx>");
  files.companion_xml.line("</gpx>");
  if (Message m = files.flush(true)) return Outcome::failed(m);
  if (!files.main.commit()) return Outcome::failed(1013, files.main_path);
  if (files.has_companion && !files.companion.commit()) return Outcome::failed(1013, files.companion_path);
  outcome.counts.stored = n.caches;
  outcome.counts.skipped = n.skipped;
  return outcome;
}

}  // namespace tovik
