// Reading a trackable's details page into a trackable record: its name,
// owner, release date, origin, where it was last seen, goal and about texts,
// gallery and map ids, the travelled distance, and the first ten rows of its
// tracking history. Nothing is fetched, saved or shown here: the caller
// reports what the reading found.
#pragma once

#include <string_view>
#include <vector>

#include "shell/outcome.hpp"
#include "trackables/trackable_record.hpp"

namespace tovik {

// The log code of a history icon name ("icon_visited" -> 19), 0 when unknown.
int trackable_log_code_from_icon(std::u16string_view icon);
// The same code from the site's log type number of later pages ("14" -> 15).
int trackable_log_code_from_log_type(std::u16string_view number);

struct TrackablePageReading {
  TrackableRecord record;         // every field emptied first, then what the page gave
  Message refusal;                // 1160 when the page is not a trackable's; the record is empty then
  std::vector<Message> problems;  // texts cut to their capacity (1140), in the order met
  bool ok() const { return !refusal; }
};

// Reads the page. It is a trackable's page when it gives its log link (the
// guid) or, saved while logged out, at least its reference code; a page that
// gives neither, or names its trackable by a key that cannot name a record
// file, is refused with 1160. The distance is given in miles or kilometres.
TrackablePageReading parse_trackable_page(std::u16string_view page, bool miles);
// The history rows of the page into the record's logs (at most ten).
void parse_trackable_history(std::u16string_view page, TrackableRecord& record, std::vector<Message>& problems);

// True when the page is the site's login form rather than the page asked for:
// the session ran out between the login and the request.
bool is_login_form_page(std::u16string_view page);

}  // namespace tovik
