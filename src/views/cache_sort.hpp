// Sorting the current cache list and what its rows show: distances and
// compass sectors from a reference point, the text keys of the field sorts,
// moving one entry, the row icons chosen from the marker files, the footer
// row and the texts of a download-all run. Only the small SortKey array is
// sorted; the order becomes permanent by rewriting the list file once.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "shell/messages.hpp"
#include "store/cache_list.hpp"
#include "store/site_dates.hpp"

namespace tovik {

// The compass sector of a whole-degree bearing 0..359: 0 (no arrow) for 0,
// else 1..8 for N, NE, E, SE, S, SW, W, NW in steps of 22.5 degrees.
int bearing_sector(int bearing_deg);
// "N" … "NW" for 1..8, "" otherwise.
std::u16string_view sector_text(int sector);

// The fields a list can be sorted by.
enum class ListSortField { Name, Code, Type, Size, OwnerName, Date, Difficulty, Terrain, FoundState, MemberOnly };
// The text key of one entry, at most 15 characters. FoundState reads the
// entry's marker files.
std::u16string sort_key_text(const CacheSummary& summary, ListSortField field);

// A reference point in signed degrees; 0.0 in either means no point.
struct ReferencePoint {
  double latitude = 0.0;
  double longitude = 0.0;
  bool known() const { return latitude != 0.0 && longitude != 0.0; }
};
// The current GPS position (no point while the fix has none).
ReferencePoint gps_reference();
// The coordinates of one list entry (empty or unreadable texts give 0).
ReferencePoint entry_position(const CacheSummary& summary);

// Sets entry, distance_m and bearing of every sort key from `ref` (both 0
// when the point or the cache's position is missing).
void measure_list(const ReferencePoint& ref);
// Writes distance, compass and compass_str of each summary from its key.
void apply_measurements();
// The distance and direction columns of the list (an imported one) from the
// GPS fix, else from the search screen's first origin; with neither the
// entries keep what they show.
void measure_from_current_position();

// The sorts: keys measured, sorted, and the order persisted (the list file
// rewritten and read back, the saved list updated). False after a message
// of the store; the in-memory list then keeps what it had.
bool sort_list_by_distance(Owner owner, const ReferencePoint& ref);
// Distances are refreshed too when `gps` is known.
bool sort_list_by_field(Owner owner, ListSortField field, const ReferencePoint& gps);

// Takes entry `source` out and puts it before row `target` (after the last
// entry when target is the footer row, cache_count). Persists the new order
// and returns the row the moved entry now has through `selected`.
bool move_list_entry(Owner owner, int source, int target, int& selected);

// ---- What a row shows

// 1 + whole local calendar days between the file's last write and `now`; 0
// when the file's date cannot be read.
int record_age_days(std::u16string_view path, std::time_t now);
// CACHE_TYPE_ICON status cell of an entry (16, 17, 15, 21, 22) or -1.
int status_icon_cell(int my_cache, std::u16string_view code);
// CACHE_ICON cell of the stored state: 2 fresh, 3 old, 0 member only without
// a record, -1 nothing.
int stored_state_cell(const CacheSummary& summary, std::time_t now);
// The favourite points of a cache for drawing: a file that cannot be read
// counts as 0 and shows nothing.
int favourite_points_quiet(std::u16string_view code);
// "F:%d/D:%s/T:%s", or "D:%s/T:%s" without favourite points.
std::u16string rating_line(int favourites, const CacheSummary& summary);

// The footer row below the last cache.
struct FooterText {
  std::u16string top;        // or the only line
  std::u16string bottom;     // empty: one line centred vertically
  bool next_action = false;  // "Next Caches" is offered
};
FooterText footer_text();
// The action key on the footer row fetches the next result page.
bool can_fetch_next_page();

}  // namespace tovik
