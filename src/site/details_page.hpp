// Reading a cache's details page into the cache record: header data,
// coordinates, descriptions, hint, attributes, spoiler images, additional
// waypoints, inventory and logs, and the HTML detail document that the detail
// view shows (the record's `description`). Nothing is fetched or saved here:
// the download flow fetches the page, and saves the record and downloads its
// images after a successful parse.
#pragma once

#include <string>
#include <string_view>

#include "shell/messages.hpp"
#include "store/cache_document.hpp"
#include "store/cache_record.hpp"

namespace tovik {

inline constexpr std::u16string_view kMemberOnlyText =
    u"has chosen to make this cache listing visible to Premium Members only.";

// The number of logs asked for: 5, 10, 15, 20, 25, 50 or 100 for
// REG_CACHE_LOG_MAX 0..6, 5 for any other value.
int log_count_for_setting(unsigned setting);
// The site's base address followed by
// "/seek/cache_details.aspx?guid=%s&log=y&decrypt=y&numlogs=%d".
std::u16string details_url(std::u16string_view guid);

// True when the page text holds the member-only notice; with an owner, 1135 is
// then shown.
bool is_member_only_page(Owner owner, std::u16string_view page);

// Reads the page into the record, sets the cache folder's dis, fit and fav
// markers, and returns true when every required piece was found. On false the
// record is partly overwritten and must not be saved (the caller shows 1130
// with "Cache"). The record's user waypoints are kept.
bool parse_cache_page(Owner owner, std::u16string_view page, CacheRecord& record = current_cache);

// ---- the readers, for tests and the fuzz target

// The table of additional waypoints into `waypoint`, `waypoints`,
// `waypoint_types` and `waypoint_cnt` (at most 20).
void read_additional_waypoints(std::u16string_view table, CacheRecord& record);
void read_inventory(Owner owner, std::u16string_view page, CacheRecord& record);
void read_logs(Owner owner, std::u16string_view page, CacheRecord& record);
// The star image name ("stars2_5") as a rating code 1..10, 0 for anything else.
int rating_from_star_image(std::u16string_view name);
}  // namespace tovik
