// Reading a cache's details page into a cache record: header data,
// coordinates, descriptions, hint, attributes, spoiler images, additional
// waypoints, inventory and logs, and the HTML detail document that the detail
// view shows (the record's `description`). The reader takes the page text and
// what it needs of the settings and writes nothing: the download flow fetches
// the page, sets the cache folder's markers, saves the record and downloads
// its images after a successful read. The page's markers are in
// site/details_markers.hpp.
#pragma once

#include <string>
#include <string_view>

#include "site/images.hpp"
#include "site/page_read.hpp"
#include "store/cache_record.hpp"

namespace tovik {

// The number of logs asked for: 5, 10, 15, 20, 25, 50 or 100 for
// REG_CACHE_LOG_MAX 0..6, 5 for any other value.
int log_count_for_setting(unsigned setting);
// The site's base address followed by
// "/seek/cache_details.aspx?guid=%s&log=y&decrypt=y&numlogs=%d".
std::u16string details_url(std::u16string_view guid);

// Whether the page is the member-only notice in place of the listing.
bool is_member_only(std::u16string_view page);

// What the reader needs of the settings: the site's base address (its own
// images and links) and the area maps of the detail document.
struct DetailsReadOptions {
  std::u16string site_base;
  AreaMapOptions maps;
};
DetailsReadOptions details_read_options();

// What a details page holds: the record (without user waypoints) and the
// cache folder's dis, fit and fav markers. An error (1130 "Cache") when a
// required piece is missing: the page is then not a cache's listing.
struct CachePage {
  CacheRecord record;
  bool disabled = false;  // temporarily unavailable or archived
  bool found = false;     // the user logged it as found
  int favourite_points = 0;
  PageError error;
};
CachePage read_cache_page(std::u16string_view page, const DetailsReadOptions& options);

// ---- the readers, for tests and the fuzz target

// The table of additional waypoints into `waypoint`, `waypoints`,
// `waypoint_types` and `waypoint_cnt` (at most 20).
void read_additional_waypoints(std::u16string_view table, CacheRecord& record);
void read_inventory(std::u16string_view page, std::u16string_view site_base, CacheRecord& record);
void read_logs(std::u16string_view page, CacheRecord& record);
// The star image name ("stars2_5") as a rating code 1..10, 0 for anything else.
int rating_from_star_image(std::u16string_view name);

}  // namespace tovik
