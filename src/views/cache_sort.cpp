/*
 * Measures, sorts and reorders the current cache list, and derives the icons and texts shown with
 * it. The work goes through cache_list.sort_keys: measure_list resets them to the stored order and
 * fills in distance and bearing, a sort rearranges them, apply_measurements copies the results
 * into the summaries, and rewrite_in_display_order comes last. Since measure_list overwrites the
 * keys, it must run before a sort, never between the sort and the rewrite.
 */
#include "views/cache_sort.hpp"

#include <algorithm>
#include <cmath>

#include "gps/geodesy.hpp"
#include "gps/gps_fix.hpp"
#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "site/search.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"

namespace tovik {

namespace {

constexpr std::size_t kKeyCapacity = 16;

// cache_count may be larger than what the list can hold, so loops use this bound instead of the
// count.
int list_size() { return std::min<int>(cache_list.cache_count, static_cast<int>(cache_list.capacity())); }

// Days since 1970-01-01 of a local calendar date.
long long local_day_number(std::time_t t) {
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return 0;
  // Days from civil (proleptic Gregorian).
  long long y = tm.tm_year + 1900LL;
  long long m = tm.tm_mon + 1;
  long long d = tm.tm_mday;
  // January and February count with the year before, which puts the leap day at the end of the
  // year. For 1970-01-01 this gives year 1969, era 4 and day 135080 of the era; 4 * 146097 +
  // 135080 - 719468 is 0.
  y -= m <= 2;
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yoe = y - era * 400;
  long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

// Eight sectors of 45 degrees, centred on their direction and numbered from 1 for N: 22 gives 1,
// 23 gives 2 (NE), 337 gives 8 (NW) and 338 is N again. Values outside 1 to 359 give 0, whose text
// is empty.
int bearing_sector(int bearing_deg) {
  if (bearing_deg <= 0 || bearing_deg >= 360) return 0;
  int k = static_cast<int>(bearing_deg / 22.5);
  if (k == 0 || k >= 15) return 1;
  return (k + 1) / 2 + 1;
}

std::u16string_view sector_text(int sector) {
  static const std::u16string_view texts[] = {u"", u"N", u"NE", u"E", u"SE", u"S", u"SW", u"W", u"NW"};
  return sector >= 0 && sector <= 8 ? texts[sector] : texts[0];
}

std::u16string sort_key_text(const CacheSummary& s, ListSortField field) {
  std::u16string key;
  switch (field) {
    case ListSortField::Name: key = s.cache_title; break;
    case ListSortField::Code: key = s.cache_code; break;
    case ListSortField::Type: key = format_int16(s.cache_type); break;
    case ListSortField::Size: key = format_int16(s.cache_size); break;
    case ListSortField::OwnerName: key = s.byWhom; break;
    // In ISO form the text order is also the date order.
    case ListSortField::Date: key = site_date_to_iso(s.placed); break;
    case ListSortField::Difficulty: key = s.difficulty; break;
    case ListSortField::Terrain: key = s.terrain; break;
    case ListSortField::FoundState:
      // The digits set the order of the groups: dnf first, then fit, then fnd, then caches with
      // none of these markers. The first marker found decides.
      key = cache_file_exists(s.cache_code, u"dnf")   ? u"0"
            : cache_file_exists(s.cache_code, u"fit") ? u"1"
            : cache_file_exists(s.cache_code, u"fnd") ? u"2"
                                                      : u"3";
      break;
    case ListSortField::MemberOnly: key = s.member_only == 1 ? u"0" : u"1"; break;
  }
  // Only the start of a long text takes part in the comparison, so titles that differ later than
  // that count as equal.
  return cut_to_capacity(key, kKeyCapacity);
}

ReferencePoint gps_reference() {
  GpsState state = gps_snapshot();
  const GpsFix& f = state.fix;
  // A coordinate of exactly 0.0 is taken as no position. The fix holds unsigned values, and the
  // north and east flags supply the sign.
  if (f.latitude == 0.0 || f.longitude == 0.0) return {};
  return {f.north ? f.latitude : -f.latitude, f.east ? f.longitude : -f.longitude};
}

// A coordinate that does not parse or is not finite keeps the default of ReferencePoint.
ReferencePoint entry_position(const CacheSummary& s) {
  ReferencePoint p;
  if (auto v = parse_double(s.latitude); v && std::isfinite(*v)) p.latitude = *v;
  if (auto v = parse_double(s.longitude); v && std::isfinite(*v)) p.longitude = *v;
  return p;
}

// Every key is reset, even when the reference is unknown; the distances and bearings are then all
// 0.
void measure_list(const ReferencePoint& ref) {
  int n = list_size();
  for (int i = 0; i < n && i < static_cast<int>(cache_list.sort_keys.size()); ++i) {
    SortKey& k = cache_list.sort_keys[i];
    k.entry = i;
    k.distance_m = 0;
    k.bearing = 0;
    if (!ref.known()) continue;
    ReferencePoint to = entry_position(cache_list.summaries[i]);
    PositionPair pair{ref.latitude, ref.longitude, to.latitude, to.longitude};
    k.distance_m = hubeny_distance_m(pair);
    k.bearing = bearing_sector(initial_bearing_deg(pair));
  }
}

void apply_measurements() {
  int n = list_size();
  for (int i = 0; i < n; ++i) {
    // Follows entry, not i, so each summary gets its own distance even after the keys have been
    // sorted.
    const SortKey& k = cache_list.sort_keys[i];
    if (k.entry < 0 || k.entry >= n) continue;
    CacheSummary& s = cache_list.summaries[k.entry];
    s.distance = distance_text(k.distance_m, distances_in_miles()).joined();
    s.compass = k.bearing;
    s.compass_str = std::u16string(sector_text(k.bearing));
  }
}

// Without a GPS position the first search origin is used. If that is unknown too, the distances
// already shown stay as they are.
void measure_from_current_position() {
  ReferencePoint ref = gps_reference();
  if (!ref.known()) {
    const SearchOrigin& o = search_state.origins[0];
    auto lat = parse_double(o.latitude), lon = parse_double(o.longitude);
    if (lat && lon) ref = {*lat, *lon};
  }
  if (!ref.known()) return;
  measure_list(ref);
  apply_measurements();
}

bool sort_list_by_distance(Owner owner, const ReferencePoint& ref) {
  int n = list_size();
  measure_list(ref);
  std::sort(cache_list.sort_keys.begin(), cache_list.sort_keys.begin() + n,
            [](const SortKey& a, const SortKey& b) { return a.distance_m < b.distance_m; });
  apply_measurements();
  return report(owner, rewrite_in_display_order());
}

bool sort_list_by_field(Owner owner, ListSortField field, const ReferencePoint& gps) {
  int n = list_size();
  measure_list(gps);
  // Must follow measure_list, which ties key i to summary i; after the sort that no longer holds.
  for (int i = 0; i < n; ++i) cache_list.sort_keys[i].key_text = sort_key_text(cache_list.summaries[i], field);
  // Texts compare by their characters, upper case before lower case, so the
  // order is the same on every machine; numbers compare as text.
  std::sort(cache_list.sort_keys.begin(), cache_list.sort_keys.begin() + n,
            [](const SortKey& a, const SortKey& b) { return a.key_text < b.key_text; });
  // Without a position the measured distances are all 0 and would overwrite the ones in the
  // summaries.
  if (gps.known()) apply_measurements();
  return report(owner, rewrite_in_display_order());
}

// target is the gap the entry goes into, counted before it is taken out, so n means the end. With
// five entries, source 1 and target 4, removal shifts the gap to 3 and the order becomes 0, 2, 3,
// 1, 4. A request out of range changes nothing and returns true; selected moves only after a
// successful rewrite.
bool move_list_entry(Owner owner, int source, int target, int& selected) {
  int n = list_size();
  selected = source;
  if (source < 0 || source >= n || target < 0 || target > n || target == source) return true;
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  order.erase(order.begin() + source);
  int landing = target > source ? target - 1 : target;
  order.insert(order.begin() + landing, source);
  for (int i = 0; i < n; ++i) cache_list.sort_keys[i].entry = order[i];
  if (!report(owner, rewrite_in_display_order())) return false;
  selected = landing;
  return true;
}

// Counts calendar days, not spans of 24 hours: a file written late yesterday has age 2 just after
// midnight, and one from today has age 1. No usable file time gives 0.
int record_age_days(std::u16string_view path, std::time_t now) {
  long long mtime = file_mtime(path);
  if (mtime <= 0) return 0;
  return static_cast<int>(1 + local_day_number(now) - local_day_number(static_cast<std::time_t>(mtime)));
}

// Checks the markers in the same order as folder_status in the cache database, but returns -1 when
// there is none.
int status_icon_cell(int my_cache, std::u16string_view code) {
  if (my_cache == 1) return cache_file_exists(code, u"dis") ? 16 : 17;
  if (cache_file_exists(code, u"fit")) return 15;
  if (cache_file_exists(code, u"fnd")) return 21;
  if (cache_file_exists(code, u"dnf")) return 22;
  if (cache_file_exists(code, u"dis")) return 16;
  return -1;
}

int stored_state_cell(const CacheSummary& s, std::time_t now) {
  if (cache_file_exists(s.cache_code, u"xml")) {
    auto path = cache_path(s.cache_code, u"xml");
    int age = path ? record_age_days(*path, now) : 0;
    // One is added because ages start at 1: a setting of 7 accepts ages 1 to 8. An age of 0 or
    // less, as from a file time in the future, gives cell 3.
    long long limit = static_cast<long long>(settings.REG_CACHE_ELAPSED_DAYS_MAX) + 1;
    return age >= 1 && age <= limit ? 2 : 3;
  }
  return s.member_only == 1 ? 0 : -1;
}

int favourite_points_quiet(std::u16string_view code) {
  if (!cache_file_exists(code, u"fav")) return 0;
  return read_favourite_points(code).value_or(0);
}

std::u16string rating_line(int favourites, const CacheSummary& s) {
  if (favourites != 0)
    return format_text(u"F:%d/D:%s/T:%s", {static_cast<long long>(favourites), s.difficulty, s.terrain});
  return format_text(u"D:%s/T:%s", {s.difficulty, s.terrain});
}

FooterText footer_text() {
  FooterText f;
  long long count = cache_list.cache_count;
  std::u16string caches = load_catalogue_text(104);
  if (cache_list.list_from_file) {
    f.top = format_text(u"%d %s", {count, caches});
    f.bottom = format_text(u"[%s]", {cache_list.list_title});
    return f;
  }
  long long page = cache_list.paging.pages_turned + 1;
  long long pages = cache_list.paging.total_pages;
  // The list limit counted in pages of 20: with 100 entries allowed, page 4 still offers the next
  // one and page 5 does not.
  long long limit = settings.REG_CACHE_LIST_MAX / 20;
  if (page < pages && page < limit) {
    f.top = format_text(u"%d %s   %s [%d / %d]", {count, caches, load_catalogue_text(103), page, pages});
    f.bottom = load_catalogue_text(102);
    f.next_action = true;
    return f;
  }
  // Keeps the page shown within the total, so a list with no pages shows 0 / 0.
  if (page > pages) page = pages;
  f.top = format_text(u"%d %s   %s [%d / %d]", {count, caches, load_catalogue_text(103), page, pages});
  return f;
}

// Asks the footer itself, so the action is available exactly when the footer offers it.
bool can_fetch_next_page() { return footer_text().next_action; }

}  // namespace tovik
