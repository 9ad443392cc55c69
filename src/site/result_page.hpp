// Reading the search result page and the LOC waypoint file of its caches.
// The readers take the page text and what they need of the settings, and give
// back what they read and an error; they write no file and read no setting.
// The search (site/search) stores what they read: the list entries, the
// cache folders' dis, fit and fav markers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "site/page_read.hpp"
#include "store/cache_list.hpp"

namespace tovik {

inline constexpr int kResultRowsPerPage = 20;

// What the result readers need of the settings.
struct ResultReadOptions {
  bool miles = false;                // distances in miles and feet (REG_DISTANCE_MEASURE 1)
  bool exclude_member_only = false;  // REG_SEARCH_EXCLUDE_MEMBER_ONLY
  std::string direction_key;         // site.direction_key: unscrambles the direction images
};
// The options of the current settings.
ResultReadOptions result_read_options();

// One row of the result page.
struct ResultRow {
  CacheSummary summary;
  bool struck = false;  // disabled or archived: the dis marker
  bool found = false;   // the user's "Found It!": the fit marker
  // The favourite points of a row without ratings (the fav marker); -1 when
  // the row has ratings and the marker is left alone.
  int favourite_points = -1;
};

struct ResultPage {
  std::u16string form_action;  // the form's action query, sent back unchanged
  int total_pages = 0;
  std::vector<ResultRow> rows;
  // Rows refused for a value that goes back to the site (1130 "guid", "CID");
  // the other rows are read on.
  std::vector<PageError> row_errors;
  PageError error;  // the page itself is not a result page
};

// The rows of a result page, at most `room` of them.
ResultPage read_result_page(std::u16string_view page, std::size_t room, const ResultReadOptions& options);
// One result row; nothing when the row is not a cache (it takes no slot).
// The row's error, if any, goes to `error`.
std::optional<ResultRow> read_result_row(std::u16string_view row, const ResultReadOptions& options, PageError& error);

// One waypoint of a LOC file whose values are all there and whose coordinates
// are numbers in range.
struct LocWaypoint {
  std::u16string code;
  std::u16string latitude;
  std::u16string longitude;
  std::u16string difficulty;
  std::u16string terrain;
  int container = 0;
};
std::vector<LocWaypoint> read_loc_file(std::u16string_view loc);
// Whether the LOC reply is the site's refusal for want of the license agreement.
bool is_agreement_refusal(std::u16string_view loc, std::u16string_view site_name);

// The distance and bearing of a row from its scrambled direction image address.
bool unscramble_direction(std::u16string_view row, const ResultReadOptions& options, CacheSummary& summary);
// A distance text in the unit asked for ("1.2km", "0.4mi", "500ft").
std::u16string convert_distance_text(std::u16string_view text, bool miles);
// Sector 1..8 (N … NW) of a bearing in degrees, as result rows give them.
int compass_sector(double bearing_deg);
std::u16string_view compass_text(int sector);  // "" for 0
int type_from_icon(std::u16string_view name);
int size_from_name(std::u16string_view name);
int size_from_container(int number);
// The number of result pages for "Total Records: <b>N</b>" (0 without it).
int total_pages_of(std::u16string_view page);
// Whether the text is a number within ±limit, as coordinates must be.
bool is_coordinate_text(std::u16string_view text, double limit);

}  // namespace tovik
