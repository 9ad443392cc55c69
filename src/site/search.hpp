// Searching the listing site: caches around a point, or by cache code, name
// keyword, owner or finder. The result pages become the current cache list,
// completed with coordinates, ratings and sizes from the site's LOC waypoint
// file of the same caches, and written as the previous list and each cache's
// idx file.
#pragma once

#include <string>
#include <string_view>

#include "shell/messages.hpp"
#include "store/cache_list.hpp"

namespace tovik {

inline constexpr int kOriginSlots = 10;
inline constexpr int kResultRowsPerPage = 20;

// Where a search around a point starts: signed decimal degrees as texts.
struct SearchOrigin {
  std::u16string latitude;
  std::u16string longitude;
};

struct SearchState {
  SearchOrigin origins[kOriginSlots];
  std::u16string form_action;  // the result page's form action query, sent back unchanged
};
extern SearchState search_state;

// The site's identifier of a cache type filter index (0 for any other index).
std::u16string_view type_filter_identifier(int index);
// Whether searches from this search-screen mode leave out the user's own and
// found caches (the global flag, else the mode's; modes 7 and 8 follow "Others").
bool excludes_owned(int mode);

// The searches of the search screen (mode = the mode shown, for its
// exclusion flag). True when the list was built; every failure has shown its
// message and leaves the list as far as it got.
bool search_near(Owner owner, int slot, int mode);
bool search_by_code(Owner owner, int mode);
// Mode 4 (name), 5 (owner) or 6 (finder).
bool search_by_form(Owner owner, int mode);
// One more result page of the current search ("Next Caches").
bool next_result_page(Owner owner);
// Whether the list view may offer "Next Caches".
bool more_result_pages();

// ---- the readers, for the parsers' tests and benchmarks

// "%s?tx=%s&lat=%s&lng=%s" of the nearest-caches page for an origin.
std::u16string build_nearest_url(int slot, int mode);
// Reads the result page in the page buffer into the list from cache_count on.
bool parse_result_page(Owner owner);
// One result row into `summary`; false rejects the row (it takes no slot).
// found: the row carries the user's "Found It!" icon.
bool parse_result_row(Owner owner, std::u16string_view row, bool found, CacheSummary& summary);
// Coordinates, ratings and sizes from a LOC file for the list entries.
void apply_loc_waypoints(std::u16string_view loc);
// The distance and bearing of a row from its scrambled direction image address.
bool unscramble_direction(std::u16string_view row, CacheSummary& summary);
// Distance text in the unit of REG_DISTANCE_MEASURE ("1.2km", "0.4mi", "500ft").
std::u16string convert_distance_text(std::u16string_view text);
// Sector 1..8 (N … NW) of a bearing in degrees, as result rows give them.
int compass_sector(double bearing_deg);
std::u16string_view compass_text(int sector);  // "" for 0
int type_from_icon(std::u16string_view name);
int size_from_name(std::u16string_view name);
int size_from_container(int number);
// The number of result pages for "Total Records: <b>N</b>" (0 without it).
int total_pages_of(std::u16string_view page);

}  // namespace tovik
