// Posting a log of the current cache to the listing site: its log form is
// fetched and read (the types it allows, the trackables it can drop or
// visit), the log is composed in the process-wide log form, posted with the
// form's view state, confirmed where the site asks for it, and the cache's
// details page is read again so the stored record shows the new log.
//
// The same log form carries the values of a field note edited off line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/outcome.hpp"
#include "site/login.hpp"

namespace tovik {

inline constexpr int kMaxLogFormTypes = 10;
inline constexpr int kMaxLogFormInventory = 20;

// Site log type values the form offers.
namespace log_value {
inline constexpr int FoundIt = 2;
inline constexpr int DidNotFind = 3;
inline constexpr int WriteNote = 4;
inline constexpr int NeedsMaintenance = 45;
}  // namespace log_value

// "Found it" … "Owner Maintenance", "Unknown log type" for any other value.
std::u16string_view log_value_text(int value);
// One of the values of the table (2, 3, 4, 9, 10, 22, 23, 45, 46).
bool is_known_log_value(int value);

enum class TrackableAction { None = 0, DroppedOff = 1, Visited = 2 };

struct LogFormItem {
  std::u16string tracking_code;  // 256
  std::u16string name;           // 256, decoded
  std::u16string value;          // the form's value for it, at most 9 characters
  TrackableAction action = TrackableAction::None;
};

struct LogForm {
  int mode = 0;                        // 0 post on line, 1 edit a field note
  int field_note = -1;                 // the slot being edited, -1 none
  std::vector<int> types;              // allowed values, page order
  std::vector<LogFormItem> inventory;  // of the form page
  int type = 0;                        // the chosen value
  int year = 0, month = 0, day = 0;
  std::u16string comment;  // as typed (line breaks as the edit gives them)
  // The number of items with an action; non-zero is the flag that one was chosen.
  int actions_chosen() const;
};
extern LogForm log_form;

// Empties the form's types and inventory and sets mode and field note.
void reset_log_form(int mode, int field_note);

// Reads the type list and the inventory of a log form page into the form.
// No usable type: refused with 1130 and "[LOG TYPE]".
Step read_log_form(std::u16string_view page, LogForm& form);

// Fetches the log form of the cache's log id (10_PostLog.html) and reads it;
// a reply other than 2xx is refused with its status (1081).
Outcome fetch_log_form(SiteSession& site, std::u16string_view log_id);

// The body of the log post and of the confirmation.
std::string build_log_body(const FormState& state, const LogForm& form, std::string_view encoded_comment);
std::string build_confirm_body(const FormState& state, std::string_view encoded_comment);

// The form's "Yes" of the maintenance confirmation.
inline constexpr std::u16string_view kLogConfirmMarker =
    u"<input type=\"submit\" name=\"ctl00$ContentBody$LogBookPanel1$btnConfirm\" value=\"Yes\" onclick=";

// The message of a post whose answer was lost after it left: the log may
// have been taken, and the user is to look at the cache page.
inline constexpr int kLogMayBeTaken = 1155;

// Posts the log form as a log of the cache (code, log id). Done (one log
// stored) once the site's success test passes, whatever the re-read of the
// details page does: a re-read or a store that fails is a warning among the
// problems. An answer that never came is not posted again: the failure is
// kLogMayBeTaken, with its cause among the problems. A refusal that came back
// (4xx, 5xx) is a failure with its status; nothing was taken.
Outcome submit_log(SiteSession& site, std::u16string_view code, std::u16string_view log_id);
inline bool log_may_be_taken(const Outcome& posted) { return posted.ok() || posted.message.number == kLogMayBeTaken; }

}  // namespace tovik
