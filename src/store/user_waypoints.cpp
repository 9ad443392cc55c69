/*
 * Presents the two waypoint arrays of a cache record, the cache's own and the user's, as one
 * indexed list and edits the user part. An edit turns the list index into a slot of the user
 * array, changes the record in memory and then hands the whole record to save_user_waypoints,
 * whose Step becomes the result. Coordinates stay text in the record and become signed degrees
 * just when a position is asked for, as when a waypoint is made the target. The last functions
 * work on text alone: they find a coordinate pair in pasted text and convert between the typed and
 * the stored form.
 */
#include "store/user_waypoints.hpp"

#include <algorithm>
#include <cmath>

#include "gps/coordinates.hpp"
#include "gps/gps_fix.hpp"
#include "gps/monitor_state.hpp"
#include "platform/fs.hpp"
#include "store/cache_paths.hpp"
#include "store/tagged_record.hpp"

namespace tovik {

// Counts are clamped wherever they bound a read of the arrays, so a record holding 25 counts as 20
// and a negative count as 0.
int waypoint_total(const CacheRecord& r) {
  return std::clamp(r.waypoint_cnt, 0, kMaxUserWaypoints) + std::clamp(r.user_waypoint_count, 0, kMaxUserWaypoints);
}

bool is_cache_waypoint(const CacheRecord& r, int index) {
  return index >= 0 && index < std::clamp(r.waypoint_cnt, 0, kMaxUserWaypoints);
}

const CacheWaypoint* waypoint_at(const CacheRecord& r, int index) {
  if (index < 0 || index >= waypoint_total(r)) return nullptr;
  int cache_count = std::clamp(r.waypoint_cnt, 0, kMaxUserWaypoints);
  // With 3 cache waypoints, index 2 is the last of them and index 4 is user_waypoints[1]. The
  // pointer leads into the record itself, so a later edit can change what it shows.
  return index < cache_count ? &r.waypoints[index] : &r.user_waypoints[index - cache_count];
}

bool has_coordinate(const CacheWaypoint& w) {
  return !w.waypoint_latitude.empty() && !w.waypoint_longitude.empty() && w.waypoint_latitude != u"---" &&
         w.waypoint_longitude != u"---";
}

std::optional<SignedPosition> waypoint_position(const CacheWaypoint& w) {
  if (!has_coordinate(w)) return std::nullopt;
  SignedPosition p{parse_coordinate_text(w.waypoint_latitude), parse_coordinate_text(w.waypoint_longitude)};
  // Text that does not read as a coordinate (kept as typed) is no position.
  if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude) || p.latitude == 0.0 || p.longitude == 0.0 ||
      std::fabs(p.latitude) > 90.0 || std::fabs(p.longitude) > 180.0)
    return std::nullopt;
  return p;
}

namespace {
// The sign becomes a letter and is cut off, so "-35 41.638" reads "S 35 41.638". "---" has to be
// tested first, or its first dash would be taken for a sign. An empty text gives the positive
// letter and a space.
std::u16string display_axis(std::u16string_view text, char16_t positive, char16_t negative) {
  if (text == u"---") return std::u16string(text);
  if (!text.empty() && text[0] == u'-') return std::u16string(1, negative) + u" " + std::u16string(text.substr(1));
  return std::u16string(1, positive) + u" " + std::u16string(text);
}
}  // namespace

std::u16string display_coordinates(const CacheWaypoint& w) {
  return display_axis(w.waypoint_latitude, u'N', u'S') + u" / " + display_axis(w.waypoint_longitude, u'E', u'W');
}

Step save_user_waypoints(const CacheRecord& r) {
  auto path = cache_path(r.cache_code, u"wpt");
  if (!path) return path.step();
  // The folder has to exist before the file can be written into it; a failure here returns before
  // anything is written.
  if (Step made = create_cache_folder(r.cache_code); !made) return made;
  std::u16string text;
  for (int i = 0; i < std::clamp(r.user_waypoint_count, 0, kMaxUserWaypoints); ++i)
    append_waypoint_block(text, r.user_waypoints[i]);
  if (!write_file_atomic(*path, to_store_bytes(text))) return Step::refused(1013, *path);
  return {};
}

namespace {
// Slot in the user array for a list index, or -1 for a cache waypoint or an index past the end.
// With 3 cache waypoints, index 3 gives slot 0 and index 2 gives -1, which is how the edits below
// leave cache waypoints untouched.
int user_slot(const CacheRecord& r, int index) {
  int slot = index - std::clamp(r.waypoint_cnt, 0, kMaxUserWaypoints);
  return slot >= 0 && slot < r.user_waypoint_count ? slot : -1;
}
}  // namespace

Step add_user_waypoint(CacheRecord& r, const CacheWaypoint& w) {
  if (r.user_waypoint_count >= kMaxUserWaypoints) return Step::quiet_failure();
  // The old count is the free slot: at 19 the waypoint goes to slot 19 and the count becomes 20,
  // after which the test above refuses more. The record is already changed when the save reports
  // its result.
  r.user_waypoints[r.user_waypoint_count++] = w;
  return save_user_waypoints(r);
}

Step replace_user_waypoint(CacheRecord& r, int index, const CacheWaypoint& w) {
  int slot = user_slot(r, index);
  if (slot < 0) return Step::quiet_failure();
  r.user_waypoints[slot] = w;
  return save_user_waypoints(r);
}

Step delete_user_waypoint(CacheRecord& r, int index) {
  int slot = user_slot(r, index);
  if (slot < 0) return Step::quiet_failure();
  // Closes the gap: with 4 waypoints and slot 1 deleted, slots 2 and 3 move to 1 and 2. Stopping
  // at i + 1 keeps the read inside the used part.
  for (int i = slot; i + 1 < r.user_waypoint_count; ++i) r.user_waypoints[i] = r.user_waypoints[i + 1];
  // The last slot still holds a second copy of its neighbour, so it is reset as the count drops.
  r.user_waypoints[--r.user_waypoint_count] = CacheWaypoint{};
  return save_user_waypoints(r);
}

Step duplicate_waypoint(CacheRecord& r, int index) {
  const CacheWaypoint* w = waypoint_at(r, index);
  if (!w) return Step::quiet_failure();
  // w points into the arrays of r, which add_user_waypoint writes to; the copy does not depend on
  // them.
  CacheWaypoint copy = *w;
  return add_user_waypoint(r, copy);
}

Step move_user_waypoint(CacheRecord& r, int index, bool up) {
  int slot = user_slot(r, index);
  int other = up ? slot - 1 : slot + 1;
  // The slot needs its own test: a slot of -1 moved down gives other = 0, which can pass the range
  // check.
  if (slot < 0 || other < 0 || other >= r.user_waypoint_count) return Step::quiet_failure();
  std::swap(r.user_waypoints[slot], r.user_waypoints[other]);
  return save_user_waypoints(r);
}

Step set_target_from_waypoint(const CacheRecord& r, int index) {
  const CacheWaypoint* w = waypoint_at(r, index);
  auto p = w ? waypoint_position(*w) : std::nullopt;
  // A position exists only if w was not null, so the name can be read through w below.
  if (!p) return Step::refused(1170);
  monitor_state.opened_for_cache = 1;
  // The target takes magnitudes with a flag for the sign: latitude -35.5 is passed as 35.5 and 0.
  set_target(std::fabs(p->latitude), p->latitude >= 0 ? 1 : 0, std::fabs(p->longitude), p->longitude >= 0 ? 1 : 0,
             cut_to_capacity(w->waypoint_name, kTargetNameCapacity));
  return {};
}

namespace {

// Digits and spaces up to and including the first ".", then digits and spaces
// to the first other character; at least one digit on each side of the ".".
std::optional<std::u16string> coordinate_after(std::u16string_view text) {
  std::u16string out;
  bool dot = false, before = false, after = false;
  for (char16_t c : text) {
    bool digit = c >= u'0' && c <= u'9';
    if (digit || c == u' ') {
      out += c;
      if (digit) (dot ? after : before) = true;
    } else if (c == u'.' && !dot) {
      out += c;
      dot = true;
    } else {
      // A letter, a "-" or a second "." ends the number: " 35 41.638 E 139" yields " 35 41.638 ",
      // spaces kept.
      break;
    }
  }
  if (!dot || !before || !after) return std::nullopt;
  return out;
}

}  // namespace

std::optional<ClipboardCoordinates> scan_clipboard_coordinates(std::u16string_view raw) {
  raw = raw.substr(0, 999);
  std::u16string text;
  for (char16_t c : raw) {
    if (c == u'\r') continue;
    if (c == u'\n' || c == u'\u00B0') c = u' ';
    if (c == u' ' && !text.empty() && text.back() == u' ') continue;
    text += c;
  }
  const struct { char16_t lat, lon; } pairs[] = {{u'N', u'E'}, {u'N', u'W'}, {u'S', u'E'}, {u'S', u'W'}};
  // The first combination that passes every test wins. Each one looks at the first latitude letter
  // in the text and the first longitude letter after it, capitals only.
  for (auto pair : pairs) {
    std::size_t first = text.find(pair.lat);
    if (first == std::u16string::npos) continue;
    std::size_t second = text.find(pair.lon, first + 1);
    // In "N 35 41.638 E 139 49.703" the letters are 12 apart, and the "." after E is 8 from it,
    // within the limit of 10 below.
    if (second == std::u16string::npos || second - first > 30) continue;
    if (text.substr(first, second - first).find(u'.') == std::u16string::npos) continue;
    std::size_t dot = text.find(u'.', second);
    if (dot == std::u16string::npos || dot - second > 10) continue;
    auto lat = coordinate_after(std::u16string_view(text).substr(first + 1));
    auto lon = coordinate_after(std::u16string_view(text).substr(second + 1));
    if (!lat || !lon) continue;
    // What the fields will be read with must take it: no 95 degrees, no 75 minutes.
    if (!read_typed_coordinate(*lat, Axis::Latitude) || !read_typed_coordinate(*lon, Axis::Longitude)) continue;
    return ClipboardCoordinates{pair.lat == u'N' ? 0 : 1, *lat, pair.lon == u'E' ? 0 : 1, *lon};
  }
  // A pair without letters ("35.69397, 139.82838", "-35 41.638 139 49.703").
  auto position = read_typed_position(text);
  if (!position) return std::nullopt;
  double lat = position->latitude.degrees, lon = position->longitude.degrees;
  return ClipboardCoordinates{lat < 0 ? 1 : 0, format_degrees_minutes(lat, u"%d %d.%s"), lon < 0 ? 1 : 0,
                              format_degrees_minutes(lon, u"%d %d.%s")};
}

std::u16string stored_coordinate(std::u16string_view typed, bool negative) {
  std::u16string t(typed);
  // An empty text stays empty even for S or W, so has_coordinate still sees it as missing instead
  // of finding a lone "-".
  if (negative && !t.empty()) t.insert(t.begin(), u'-');
  return t;
}

std::u16string typed_coordinate(std::u16string_view stored, bool& negative) {
  // Set on every call, whatever the caller had in it; an empty text gives false.
  negative = !stored.empty() && stored[0] == u'-';
  return std::u16string(negative ? stored.substr(1) : stored);
}

}  // namespace tovik
