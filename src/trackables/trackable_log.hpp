// Posting a log for the current trackable: the log types the form offers,
// the check of what the user entered (type, date, tracking number, comment),
// the form body, and the post, after which the trackable's page is read again
// and its record refreshed.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shell/outcome.hpp"
#include "site/transport.hpp"

namespace tovik {

inline constexpr std::u16string_view kTrackableLogFormFile = u"14_TrackablePostLog.html";
inline constexpr std::u16string_view kTrackableSubmitFile = u"15_TrackableSubmitLog.html";
// A comment must stay below this many characters.
inline constexpr std::size_t kTrackableLogCommentMax = 3000;

// The items of the type list in order, with the value the site takes; the
// first, "- Select One -", has none.
struct TrackableLogType {
  std::u16string_view text;
  int value;
};
std::span<const TrackableLogType> trackable_log_types();
inline constexpr int kTrackableNoteValue = 4;

// What the body is built from, filled by check_trackable_log_entry.
struct TrackableLogForm {
  int log_type = 0;
  int year = 0, month = 0, day = 0;
  std::u16string tracking_code;  // "" for a note
  std::string comment;           // url-encoded (utf8 mode), 8-bit
};
extern TrackableLogForm trackable_log_form;

// What the dialog (or tovik-cli) holds when OK is pressed.
struct TrackableLogEntry {
  int type_index = 0;  // into trackable_log_types()
  int year = 0;        // four digits
  int month = 1;       // 1..12
  int day = 1;         // 1..31
  std::u16string tracking;
  std::u16string comment;
};

// The checks of OK in order: 1150 no type, 1161 a type without value, 1151 a
// day beyond the month, 1162 no tracking number (except for a note), 1152 no
// comment, 1153 a comment of 3,000 characters or more. On success the form
// is filled (the comment encoded); otherwise refused with the message.
Step check_trackable_log_entry(const TrackableLogEntry& entry, TrackableLogForm& form = trackable_log_form);

// The form body: the view state as captured (already escaped), the fields of
// the form, the tracking number and comment encoded for a form body.
std::string trackable_log_body(std::string_view viewstate, const TrackableLogForm& form = trackable_log_form);

// Fetches (1190 in offline mode) the log form of the trackable `guid`, posts trackable_log_form and
// checks the reply for the new log's edit link (1154 without it). An empty
// guid (a record from a page saved while logged out) reads the current
// trackable's page by its reference code with the login first and takes its
// guid (1052 when the page still has none). After a successful post the
// trackable's page is read again and stored; when that fails the post is
// still done, with a warning. Failed with the session's failure otherwise.
Outcome post_trackable_log(SiteSession& site, std::u16string_view guid);

}  // namespace tovik
