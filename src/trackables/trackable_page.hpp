// Reading a trackable's details page into the trackable record: its name,
// owner, release date, origin, where it was last seen, goal and about texts,
// gallery and map ids, the travelled distance, and the first ten rows of its
// tracking history. Nothing is fetched or saved here.
#pragma once

#include <string_view>

#include "shell/messages.hpp"
#include "trackables/trackable_record.hpp"

namespace tovik {

// The log code of a history icon name ("icon_visited" -> 19), 0 when unknown.
int trackable_log_code_from_icon(std::u16string_view icon);

// Fills the record from the page; false, after message 1160, when the page is
// not a trackable page (no log link) or names its trackable by a reference
// code or guid that cannot name a record file. Every field is emptied first.
bool parse_trackable_page(Owner owner, std::u16string_view page, TrackableRecord& record = current_trackable);
// The history rows of the page into the record's logs (at most ten).
void parse_trackable_history(Owner owner, std::u16string_view page, TrackableRecord& record);

// True when the page is the site's login form rather than the page asked for:
// the session ran out between the login and the request.
bool is_login_form_page(std::u16string_view page);

}  // namespace tovik
