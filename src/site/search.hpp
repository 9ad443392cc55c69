// Searching the listing site: caches around a point, or by cache code, name
// keyword, owner or finder. The result pages (read by site/result_page)
// become the current cache list, completed with coordinates, ratings and sizes
// from the site's LOC waypoint file of the same caches, and written as the
// previous list and each cache's idx file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gps/coordinates.hpp"
#include "site/result_page.hpp"
#include "site/search_mode.hpp"
#include "site/transport.hpp"
#include "store/cache_list.hpp"

namespace tovik {

inline constexpr int kOriginSlots = 10;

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
// exclusion flag; type_filter an index of type_filter_identifier). True when
// the list was built; every failure is the session's and leaves the list as
// far as it got.
bool search_near(SiteSession& site, int slot, int mode, int type_filter);
bool search_by_code(SiteSession& site, std::u16string_view code, int mode, int type_filter);
// Mode 4 (name), 5 (owner) or 6 (finder) with its text.
bool search_by_form(SiteSession& site, int mode, std::u16string_view text, int type_filter);
// One more result page of the current search ("Next Caches").
bool next_result_page(SiteSession& site);
// Whether the list view may offer "Next Caches".
bool more_result_pages();

// "%s?tx=%s&lat=%s&lng=%s" of the nearest-caches page for an origin.
std::u16string build_nearest_url(int slot, int mode, int type_filter);
// Stores the result page of the session into the list from cache_count on:
// its rows, the form action, and each row's dis, fit and fav markers.
bool store_result_page(SiteSession& site);
// Coordinates, ratings and sizes from a LOC file for the list entries.
void apply_loc_waypoints(std::u16string_view loc);

// ---- one search of the search screen, the command line and the list view

struct SearchRequest {
  SearchMode mode = SearchMode::Coordinates;
  // The mode's text: the code, keyword, owner or finder (each mode's own text
  // must not be empty).
  std::u16string text;
  // The cache type filter (an index of type_filter_identifier; 0 any type).
  int type_filter = 0;
  // Coordinates: the hemispheres and degree texts as typed, unless `origin`
  // gives the point as signed decimal degrees.
  CoordinateEntry entry;
  std::optional<SearchOrigin> origin;
  // The search screen, which keeps what was typed in the settings, has them
  // saved once the input is found complete.
  bool save_settings = false;
  // Geocoding: the place of the last lookup to search around. Without one the
  // text is looked up first; when the user is to choose among the places
  // found (several, or REG_GEOCODING_SHOW_RESULT), choose_place runs and the
  // search ends here (failed, nothing to show); without choose_place place 0
  // is taken.
  std::optional<int> place;
  std::function<void()> choose_place;
};

// Runs the search of the request: checks the login (1052) and the mode's
// input (1060), sets the list title of the mode and the origin, searches, and
// marks the list as a search result. Done with the number of entries as
// stored, or failed with the message of what failed.
Outcome run_search(SiteSession& site, const SearchRequest& request);
// The list title of a search near a point ("N35.69397 E139.82838"): the
// signed five-decimal texts after the hemispheres.
std::u16string coordinate_list_title(const SearchOrigin& origin);

}  // namespace tovik
