// The trackable pages: details by guid or tracking number (the "does not
// exist" page for unknown keys, the login form where the session ran out),
// and the trackable log form, whose posts are checked as for cache logs and
// added to the item's history.
#include <ctime>
#include <map>
#include <mutex>
#include <set>

#include "fake_site/site_fixture.hpp"
#include "fake_site/site_forms.hpp"
#include "fake_site/site_markup.hpp"
#include "fake_site/site_server.hpp"
#include "fake_site/site_trackables.hpp"

namespace tovik::site {

namespace {

// Shared by the requests of all sessions. The mutex guards all three maps, and each user locks it
// for the map access alone, not while a page is built.
struct TrackableState {
  std::mutex mutex;
  std::map<std::string, std::vector<TrackableEntry>> posted;  // guid -> newest first
  std::map<std::string, std::string> form_viewstate;          // session -> state of the log form served
  std::map<std::string, unsigned> requests;                   // guid -> requests of a session-expiring item
};

// Created on first use and kept until the program ends, so posted logs outlive the request and the
// session. It does not lock; callers take the mutex themselves.
TrackableState& state() {
  static TrackableState s;
  return s;
}

// Copies the name out of the session so that the page can be built outside the callback. The
// result stays empty if the callback does not run.
std::string account_of(const std::string& cookie) {
  std::string account;
  Sessions::instance().with(cookie, [&](Session& s) { account = s.account; });
  return account;
}

// Puts the posted entries in front of the fixture's own history and returns a copy that can be
// used without the lock. The lookup adds an empty list for an item without posts, so even this
// read changes the map and needs the mutex.
std::vector<TrackableEntry> history_now(const FixtureTrackable& t) {
  std::lock_guard lock(state().mutex);
  std::vector<TrackableEntry> h = state().posted[t.guid];
  h.insert(h.end(), t.history.begin(), t.history.end());
  return h;
}

void send_page(httplib::Response& response, const std::string& page) {
  response.set_content(page, "text/html; charset=utf-8");
}

void details_get(const httplib::Request& request, httplib::Response& response, SiteState& site) {
  std::string cookie = session_of(request);
  if (cookie.empty()) return redirect_to_login(request, response);
  // The guid decides when it is present, and the tracking number is then ignored.
  const FixtureTrackable* t = request.has_param("guid") ? trackable_by_guid(request.get_param_value("guid"))
                                                        : trackable_by_tracker(request.get_param_value("tracker"));
  if (t && t->expires_session) {
    bool expire;
    {
      std::lock_guard lock(state().mutex);
      // Counts before the increment, so the first request finds 0 and expires the session, the
      // second finds 1 and gets the page, and the third expires again. The count belongs to the
      // item, not to the session.
      expire = state().requests[t->guid]++ % 2 == 0;
    }
    if (expire) {
      // The session is really closed, not just redirected, so the client has to log in again
      // before its next try.
      Sessions::instance().close(cookie);
      return redirect_to_login(request, response);
    }
  }
  std::string account = account_of(cookie);
  if (!t) return send_page(response, missing_trackable_page(account));
  send_page(response, trackable_page(*t, history_now(*t), site.https_base, account));
}

// The notice goes into the page as it is, so the caller must escape any text in it. The
// preselected type -1 is one that refusal turns down, which forces the client to choose.
std::string log_form(const FixtureTrackable& t, const std::string& viewstate, const std::string& notice) {
  std::string content = "<h2>Post a Travel Bug Log</h2>\r\n<p>" + html_escape(t.title) + "</p>\r\n" + notice +
                        "<select name=\"ctl00$ContentBody$LogBookPanel1$ddLogType\" "
                        "id=\"ctl00_ContentBody_LogBookPanel1_ddLogType\">\r\n"
                        "<option selected=\"selected\" value=\"-1\">- Select One -</option>\r\n"
                        "<option value=\"13\">Retrieve it from somewhere</option>\r\n"
                        "<option value=\"19\">Grab it from somewhere</option>\r\n"
                        "<option value=\"4\">Write note</option>\r\n"
                        "<option value=\"48\">Discovered it</option>\r\n</select>\r\n"
                        "<input name=\"ctl00$ContentBody$LogBookPanel1$tbCode\" type=\"text\" />\r\n"
                        "<textarea name=\"ctl00$ContentBody$LogBookPanel1$uxLogInfo\" rows=\"8\"></textarea>\r\n"
                        "<input type=\"submit\" name=\"ctl00$ContentBody$LogBookPanel1$LogButton\" "
                        "value=\"Submit Log Entry\" />\r\n";
  return site_form("log.aspx?wid=" + t.guid, viewstate, "", content);
}

void log_get(const httplib::Request& request, httplib::Response& response, SiteState&) {
  std::string cookie = session_of(request);
  if (cookie.empty()) return redirect_to_login(request, response);
  std::string account = account_of(cookie);
  const FixtureTrackable* t = trackable_by_guid(request.get_param_value("wid"));
  if (!t) return send_page(response, missing_trackable_page(account));
  std::string viewstate = new_viewstate();
  {
    std::lock_guard lock(state().mutex);
    // One state is kept per session, not per item: opening the form of a second item makes the
    // first form stale.
    state().form_viewstate[cookie] = viewstate;
  }
  send_page(response, site_page("Post a Travel Bug Log", account, log_form(*t, viewstate, "")));
}

// Returns 0 for a month outside 1 to 12, so that any day is too large for it. February has 29 days
// in 2000 and 2024 but 28 in 1900.
int days_in(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month < 1 || month > 12 ? 0 : days[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Why the site refuses a posted log, "" when it takes it.
std::string refusal(const FormFields& form, const std::string& served_state, const FixtureTrackable& t, int& type) {
  const std::string p = "ctl00$ContentBody$LogBookPanel1$";
  // An empty served state means that no form is open for this session. It is refused before the
  // comparison, as an empty posted field would otherwise match it.
  if (served_state.empty() || form.get("__VIEWSTATE") != served_state) return "The state information is invalid.";
  if (form.get(p + "LogButton") != "Submit Log Entry") return "No submit button.";
  // Sets the caller's type before the later checks, so the value counts only when the result is
  // "". A missing field becomes 0 and is refused.
  type = std::atoi(form.get(p + "ddLogType").value_or("0").c_str());
  if (type != 13 && type != 19 && type != 4 && type != 48) return "Please select a log type.";
  if (!form.has(p + "DateTimeLogged")) return "No date.";
  // Missing or non-numeric parts become 0 and fail the test below. For 29 February 2023 days_in
  // gives 28, so the date is refused.
  int year = std::atoi(form.get(p + "DateTimeLogged$Year").value_or("").c_str());
  int month = std::atoi(form.get(p + "DateTimeLogged$Month").value_or("").c_str());
  int day = std::atoi(form.get(p + "DateTimeLogged$Day").value_or("").c_str());
  if (year < 2000 || day < 1 || day > days_in(year, month)) return "The date is not valid.";
  std::string code = form.get(p + "tbCode").value_or("");
  // A note can be written without the tracking number; the other three types need an exact match.
  if (type != 4 && code != t.tracking) return "The tracking number does not match this item.";
  if (form.get(p + "uxLogInfo").value_or("").empty()) return "Please enter a log.";
  return "";
}

void log_post(const httplib::Request& request, httplib::Response& response, SiteState&) {
  std::string cookie = session_of(request);
  if (cookie.empty()) return redirect_to_login(request, response);
  std::string account = account_of(cookie);
  const FixtureTrackable* t = trackable_by_guid(request.get_param_value("wid"));
  if (!t) return send_page(response, missing_trackable_page(account));
  FormFields form = parse_form(request.body);
  std::string served;
  {
    std::lock_guard lock(state().mutex);
    // Gives an empty string if the session has no form state, which refusal turns down.
    served = state().form_viewstate[cookie];
  }
  int type = 0;
  std::string why = refusal(form, served, *t, type);
  if (!why.empty()) {
    // A refused post uses up its form: the page sent back carries a new state, and the next try
    // must use that one.
    std::string viewstate = new_viewstate();
    {
      std::lock_guard lock(state().mutex);
      state().form_viewstate[cookie] = viewstate;
    }
    send_page(response, site_page("Post a Travel Bug Log", account,
                                  log_form(*t, viewstate, "<p class=\"Warning\">" + html_escape(why) + "</p>\r\n")));
    return;
  }
  const std::string p = "ctl00$ContentBody$LogBookPanel1$";
  TrackableEntry e;
  // refusal lets only four types through, so the last branch stands for 48.
  e.icon = type == 13 ? "picked_up" : type == 19 ? "transfer" : type == 4 ? "icon_note" : "icon_discovered";
  // The fields can be read without a test because refusal has already required valid values. The
  // text is kept as posted, so a month sent as "03" keeps its zero.
  e.date = *form.get(p + "DateTimeLogged$Month") + "/" + *form.get(p + "DateTimeLogged$Day") + "/" +
           *form.get(p + "DateTimeLogged$Year");
  e.user = account;
  e.user_guid = "5e55105e-0000-4000-8000-" + std::string(12 - std::min<std::size_t>(12, account.size()), '0') +
                std::to_string(account.size());
  // Escaped once here, before it is stored in the history.
  e.comment = html_escape(*form.get(p + "uxLogInfo"));
  std::string id = std::to_string(std::time(nullptr));
  {
    std::lock_guard lock(state().mutex);
    // Inserting at the front keeps the newest entry first. Erasing the state under the same lock
    // makes a repeat of this post fail until the form is fetched again.
    state().posted[t->guid].insert(state().posted[t->guid].begin(), e);
    state().form_viewstate.erase(cookie);
  }
  send_page(response,
            site_page("Travel Bug Log", account,
                      "<h2>Your log has been posted.</h2>\r\n<p><a "
                      "id=\"ctl00_ContentBody_LogBookPanel1_lnkBtnEdit\" class=\"first\" href=\"log.aspx?LUID=" +
                          id + "\">Edit Log</a> <a href=\"details.aspx?guid=" + t->guid + "\">View item</a></p>\r\n"));
}

}  // namespace

// The log form is fetched and posted at the same address; the method picks the handler.
void add_trackable_pages(Router& router) {
  router.add("GET", "/track/details.aspx", details_get);
  router.add("GET", "/track/log.aspx", log_get);
  router.add("POST", "/track/log.aspx", log_post);
}

}  // namespace tovik::site
