/*
 * Turns what the user entered for a trackable log into a form post and confirms that the site took
 * it. The check comes first: it fills the shared trackable_log_form, from which the post later
 * builds its body without being handed the entry again. The post logs in, fetches the log form for
 * a fresh view state, sends the body and looks for the new log in the reply. It then refreshes
 * current_trackable, which also supplies the key when the caller has no guid.
 */
#include "trackables/trackable_log.hpp"

#include "gps/calendar.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/encoding.hpp"
#include "site/images.hpp"
#include "site/login.hpp"
#include "site/page_text.hpp"
#include "site/transport.hpp"
#include "trackables/trackable_lookup.hpp"
#include "trackables/trackable_record.hpp"

namespace tovik {

TrackableLogForm trackable_log_form;

namespace {

// The position in this table is the entry's type_index and the number is what gets posted: index 2
// sends 19. The value of "Write note" must equal kTrackableNoteValue, or a note would be asked for
// a tracking number.
constexpr TrackableLogType kTypes[] = {
    {u"- Select One -", 0}, {u"Retrieve it", 13}, {u"Grab it", 19}, {u"Write note", 4}, {u"Discovered it", 48},
};

}  // namespace

std::span<const TrackableLogType> trackable_log_types() { return kTypes; }

// The form is written only after the last check has passed, so a refused entry leaves its earlier
// contents as they were.
Step check_trackable_log_entry(const TrackableLogEntry& e, TrackableLogForm& form) {
  const int types = static_cast<int>(std::size(kTypes));
  if (e.type_index <= 0 || e.type_index >= types) return Step::refused(1150);
  int value = kTypes[e.type_index].value;
  if (value == 0) return Step::refused(1161);
  // days_in_month is given a month counted from 0, so February goes in as 1. The month's range is
  // tested first, which keeps that argument within 0 to 11.
  if (e.month < 1 || e.month > 12 || e.day < 1 || e.day > days_in_month(e.year, e.month - 1))
    return Step::refused(1151);
  std::u16string tracking;
  if (value != kTrackableNoteValue) {
    if (e.tracking.empty()) return Step::refused(1162);
    tracking = cut_to_capacity(e.tracking, kTrackableShortCapacity);
  }
  if (e.comment.empty()) return Step::refused(1152);
  // Measured in UTF-16 units before encoding: 2999 pass, 3000 are refused.
  if (e.comment.size() >= kTrackableLogCommentMax)
    return Message::formatted(1153, u"%d", {static_cast<long long>(kTrackableLogCommentMax)});
  std::string comment;
  // Serves only to receive the encoder's failure, which is returned as the result.
  SiteSession encoding;
  if (!encode_for_form(encoding, e.comment, comment)) return encoding.failure;
  form.log_type = value;
  form.year = e.year;
  form.month = e.month;
  form.day = e.day;
  form.tracking_code = std::move(tracking);
  form.comment = std::move(comment);
  return {};
}

std::string trackable_log_body(std::string_view viewstate, const TrackableLogForm& f) {
  // The tracking number is encoded like the comment, so no character of it
  // can end its field or add another.
  std::string tracking;
  SiteSession quiet;
  encode_for_form(quiet, f.tracking_code, tracking);
  // The "%24" is an escaped "$" in the field names. Names and values are joined as they are, so
  // each part must be encoded before it gets here.
  const std::string prefix = "&ctl00%24ContentBody%24LogBookPanel1%24";
  std::string body = "__EVENTTARGET=&__EVENTARGUMENT=&__VIEWSTATE=" + std::string(viewstate);
  body += prefix + "ddLogType=" + std::to_string(f.log_type);
  body += prefix + "DateTimeLogged=";
  body += prefix + "DateTimeLogged%24Month=" + std::to_string(f.month);
  body += prefix + "DateTimeLogged%24Day=" + std::to_string(f.day);
  body += prefix + "DateTimeLogged%24Year=" + std::to_string(f.year);
  body += prefix + "tbCode=" + tracking;
  body += prefix + "uxLogInfo=" + f.comment;
  body += prefix + "LogButton=Submit+Log+Entry";
  std::fill(tracking.begin(), tracking.end(), '\0');
  return body;
}

namespace {

bool post_log(SiteSession& site, std::u16string_view given_guid) {
  if (settings.REG_OFFLINE_MODE == 1) return site.fail_plain(1190);
  std::u16string guid(given_guid);
  // A record read from a page saved while logged out has no guid: its page is
  // read again by its reference code with the login first.
  const std::u16string code = current_trackable.cache_code;
  // Whichever key will be used is checked before any connection is made.
  if (guid.empty() ? !is_safe_trackable_key(code) : !is_safe_trackable_key(guid)) return site.fail_plain(1160);
  if (!establish_connection(site)) return false;
  InternetHandle internet = log_in(site);
  if (!internet) return false;
  if (guid.empty()) {
    // code is a copy, so the key does not point into current_trackable, which this call replaces.
    // The guid is then taken from the new record.
    if (!refresh_trackable(site, internet, false, code)) return false;
    guid = current_trackable.guid;
    // Still the logged-out page: the login did not take.
    if (!is_safe_trackable_key(guid)) return site.fail_plain(1052);
  }
  const std::u16string path = u"/track/log.aspx?wid=" + std::u16string(guid);
  // This may log in again and replace the handle, so the post below asks internet for its current
  // one.
  if (!fetch_site_page(site, internet, site_base_address() + path, kTrackableLogFormFile)) return false;
  // Taken from the form page just fetched, and needed before the body can be built.
  if (!capture_viewstate(site, site.page_bytes, search_form_state.viewstate)) return site.fail(1130, u"VIEWSTATE");
  std::string body = trackable_log_body(search_form_state.viewstate);
  if (body.size() >= kFormBodyCapacity) {
    std::fill(body.begin(), body.end(), '\0');
    return site.fail(Message::formatted(1140, u"[%d]", {static_cast<long long>(kFormBodyCapacity)}));
  }
  bool posted = post_form(site, internet.get(), path, body, kTrackableSubmitFile);
  // The body holds the tracking number, so it is overwritten before the result is tested, on
  // success and failure alike.
  std::fill(body.begin(), body.end(), '\0');
  if (!posted) return false;
  // A completed post does not prove that the log was accepted; the edit link in the reply does.
  if (find_text(site.page_text, u"<a id=\"ctl00_ContentBody_LogBookPanel1_lnkBtnEdit\" class=\"first\"") ==
      std::u16string_view::npos)
    return site.fail_plain(1154);
  // The log is on the site: a failed re-read only leaves the stored copy older.
  TrackableRecord keep = current_trackable;
  SiteSession reread;
  reread.proxy = site.proxy;
  // A re-read can replace current_trackable and then fail to store it, hence the copy put back
  // below. Its own session keeps that failure out of site, which gets just a warning.
  if (!refresh_trackable(reread, internet, true, guid)) {
    current_trackable = std::move(keep);
    site.warn(Message::of(1130, u"Trackable"));
  }
  return true;
}

}  // namespace

Outcome post_trackable_log(SiteSession& site, std::u16string_view guid) {
  return post_log(site, guid) ? site.done(Counts{1, 0, 0, 0}) : site.failed();
}

}  // namespace tovik
