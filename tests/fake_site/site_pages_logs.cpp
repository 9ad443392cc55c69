// The cache log form (/seek/log.aspx?ID=cid): the form with its type list,
// date fields and the account's trackables; a posted log checked as the site
// checks it (view state, offered type, a real date, a comment, known
// trackables), a maintenance log asked to be confirmed, and an accepted log
// answered with its edit link and added to the cache's details page.
#include <cstdlib>

#include "fake_site/site_forms.hpp"
#include "fake_site/site_logbook.hpp"
#include "fake_site/site_markup.hpp"
#include "fake_site/site_server.hpp"

namespace tovik::site {

namespace {

// Runs the log form from display to stored log. Each form or answer page carries a new view state
// recorded in LogBook for the session, and a post is processed only if it brings back a current
// one. log_post then checks type, date, text and trackables in that order, stopping at the first
// failure with the form shown again. A valid log goes to accepted at once, except a maintenance
// request, which LogBook holds until the confirmation page is answered. The constant is the prefix
// of the form's field names, used both to write and to read them.
constexpr const char* kField = "ctl00$ContentBody$LogBookPanel1$";

std::string account_of(const std::string& cookie) {
  std::string account;
  Sessions::instance().with(cookie, [&](Session& s) { account = s.account; });
  return account;
}

// Any number without a case of its own is labelled "Announcement", so a new type added to
// offered_log_types needs a case here to show its own name.
const char* value_name(int v) {
  switch (v) {
    case 2: return "Found it";
    case 3: return "Didn't find it";
    case 4: return "Write note";
    case 9: return "Will Attend";
    case 10: return "Attended";
    case 22: return "Temporarily Disable Listing";
    case 23: return "Enable Listing";
    case 45: return "Needs Maintenance";
    case 46: return "Owner Maintenance";
    default: return "Announcement";
  }
}

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// A fresh view state pair for the session (split for the accounts whose
// pages carry two parts, or always).
std::pair<std::string, std::string> issue_state(const std::string& cookie, const std::string& account, bool split) {
  // The account may be unknown, hence the null test below; it then gets a second part only if the
  // caller asks for a split.
  const SiteAccount* a = account_named(account);
  // An unsplit state has an empty second part. log_post also reads a missing __VIEWSTATE1 as
  // empty, so the two agree when the state is checked.
  std::string v0 = new_viewstate(), v1 = (split || (a && a->split_viewstate)) ? new_viewstate(300) : "";
  // The pair must be recorded for the session, or is_current has nothing to match when the page is
  // posted back.
  LogBook::instance().issue(cookie, v0, v1);
  return {v0, v1};
}

// Writes the inside of the form; site_form adds the frame and the view state. The notice is
// inserted as markup, so its text must already be escaped, as refuse does.
std::string form_content(const FixtureCache& c, const std::string& account, const std::string& notice) {
  std::string f = "<h2>Post a New Log</h2>\r\n<p><a href=\"/seek/cache_details.aspx?guid=" + c.guid + "\">" + c.code +
                  " " + html_escape(c.title) + "</a></p>\r\n" + notice;
  f += "<p><label>Type of Log:</label>\r\n<select name=\"" + std::string(kField) +
       "ddLogType\" id=\"ctl00_ContentBody_LogBookPanel1_ddLogType\" class=\"Select\">\r\n"
       "\t<option selected=\"selected\" value=\"-1\">- Select Type of Log -</option>\r\n";
  // log_post checks the posted type against this same list, so the form cannot offer a type that
  // is then refused.
  for (int v : offered_log_types(c, account))
    f += "\t<option value=\"" + std::to_string(v) + "\">" + html_escape(value_name(v)) + "</option>\r\n";
  // The hidden field has no value, but log_post refuses the date when the field is absent from the
  // post.
  f += "</select></p>\r\n<p><label>Date Logged:</label>\r\n<input name=\"" + std::string(kField) +
       "DateTimeLogged\" type=\"hidden\" />\r\n<select name=\"" + kField + "DateTimeLogged$Month\">";
  // Months count from 1 in the form and from 0 in the array: value 1 takes kMonths[0], January.
  for (int m = 1; m <= 12; ++m) f += "<option value=\"" + std::to_string(m) + "\">" + kMonths[m - 1] + "</option>";
  f += "</select><select name=\"" + std::string(kField) + "DateTimeLogged$Day\">";
  // The list has 31 days whatever the month, so a choice such as 31 April can be posted and is
  // left for real_date to reject.
  for (int d = 1; d <= 31; ++d) f += "<option value=\"" + std::to_string(d) + "\">" + std::to_string(d) + "</option>";
  f += "</select><select name=\"" + std::string(kField) + "DateTimeLogged$Year\">";
  // The list is narrower than the check: real_date takes years up to 2100.
  for (int y = 2000; y <= 2030; ++y)
    f += "<option value=\"" + std::to_string(y) + "\">" + std::to_string(y) + "</option>";
  f += "</select></p>\r\n<p><textarea name=\"" + std::string(kField) +
       "uxLogInfo\" rows=\"10\" cols=\"60\"></textarea></p>\r\n";
  auto inventory = log_form_inventory(c);
  // A cache without trackables for the form gets neither the table nor the hidden action field,
  // and log_post skips its trackable check when that field is missing.
  if (!inventory.empty()) {
    f += "<table id=\"tblTravelBugs\" class=\"Table\">\r\n\t<tr><th>Tracking</th><th>Name</th><th>Action</th></tr>\r\n";
    for (std::size_t k = 0; k < inventory.size(); ++k) {
      const auto& it = inventory[k];
      // Rows are numbered from 1, so the first is ctl01. The option values are the item's value
      // alone or with "_DroppedOff" or "_Visited" added, the two endings that log_post accepts.
      f += "\t<tr id=\"ctl00_ContentBody_LogBookPanel1_uxTrackables_repTravelBugs_ctl0" + std::to_string(k + 1) +
           "_row\">\r\n\t\t\t<td><a href=\"/track/details.aspx?tracker=" + it.tracking_code + "\">" + it.tracking_code +
           "</a></td>\r\n\t\t\t<td>" + html_escape(it.name) + "</td>\r\n\t\t\t<td><select name=\"" + kField +
           "uxTrackables$repTravelBugs$ctl0" + std::to_string(k + 1) + "$ddlAction\"><option value=\"" + it.value +
           "\">- No Action -</option><option value=\"" + it.value +
           "_DroppedOff\">Dropped Off</option><option value=\"" + it.value +
           "_Visited\">Visited</option></select></td>\r\n\t</tr>\r\n";
    }
    // log_post reads the chosen actions from this field, as a list separated by commas, and not
    // from the selects above. A client has to fill it itself.
    f += "</table>\r\n<input type=\"hidden\" name=\"" + std::string(kField) +
         "uxTrackables$hdnSelectedActions\" value=\"\" />\r\n";
  }
  f += "<p><input type=\"submit\" name=\"" + std::string(kField) +
       "LogButton\" value=\"Submit Log Entry\" id=\"ctl00_ContentBody_LogBookPanel1_LogButton\" /></p>\r\n";
  return f;
}

void send_form(httplib::Response& response, const FixtureCache& c, const std::string& cookie,
               const std::string& account, const std::string& notice) {
  // Every showing of the form issues a new state, also after a refusal, so a client should post
  // with the state of the page it read last.
  auto [v0, v1] = issue_state(cookie, account, false);
  response.set_content(
      site_page("Post a New Log", account, site_form("log.aspx?ID=" + c.cid, v0, v1, form_content(c, account, notice))),
      "text/html; charset=utf-8");
}

// A refusal leaves the status alone and differs from a plain form only by the "Validation" text,
// which is what a client must look for.
void refuse(httplib::Response& response, const FixtureCache& c, const std::string& cookie, const std::string& account,
            const std::string& why) {
  send_form(response, c, cookie, account, "<p><span class=\"Validation\">" + html_escape(why) + "</span></p>\r\n");
}

// "POST /seek/log.aspx" as a fault's path: the log is taken, then its answer
// fails as the fault says (a reply that never arrives after the post).
void accepted(const httplib::Request& request, httplib::Response& response, SiteState& state, const FixtureCache& c,
              const std::string& cookie, const std::string& account, PostedLog log) {
  // The log is stored before the fault is looked up, so a failed answer still leaves it in the
  // logbook. Swapping the two steps would lose that case.
  LogBook::instance().accept(c.code, std::move(log));
  if (auto fault = state.fault_for("POST /seek/log.aspx"))
    if (apply_fault(*fault, request, response)) return;
  auto [v0, v1] = issue_state(cookie, account, false);
  // The edit link has the same LUID for every log, so it shows that a log was accepted but does
  // not tell logs apart.
  std::string body =
      "<h2>Log Entry</h2>\r\n<p><a id=\"ctl00_ContentBody_LogBookPanel1_lnkBtnEdit\" class=\"first\" "
      "href=\"log.aspx?LUID=00000000-0000-4000-a000-00000000beef\">Edit Log</a> <a href=\"/seek/"
      "cache_details.aspx?guid=" +
      c.guid + "\">View the cache</a></p>\r\n";
  response.set_content(site_page("Log Entry", account, site_form("log.aspx?ID=" + c.cid, v0, v1, body)),
                       "text/html; charset=utf-8");
}

// Writes one code point in the shortest form, six bits to each following byte. For example 0x20AC
// takes the third branch and becomes E2 82 AC. The last branch is sound only below 0x110000, which
// shown_text checks before calling.
void append_utf8(std::string& out, unsigned long c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The comment as the details page shows it: the characters its numeric
// references name (the site keeps the text, not the references), line
// breaks as <br />, angle brackets escaped.
std::string shown_text(const std::string& comment) {
  std::string out;
  for (std::size_t i = 0; i < comment.size(); ++i) {
    if (comment.compare(i, 2, "&#") == 0) {
      std::size_t semi = comment.find(';', i);
      char* end = nullptr;
      // The number is read as decimal, so a hexadecimal reference such as "&#x41;" stops at the x
      // and stays in the text as written.
      unsigned long c = std::strtoul(comment.c_str() + i + 2, &end, 10);
      // The digits must run right up to the semicolon. In "&#8364;" the parse ends at offset 6,
      // where the semicolon is, and the character is added. "&#;" also ends at its semicolon but
      // yields 0, which the test c > 0 rejects.
      if (semi != std::string::npos && end == comment.c_str() + semi && c > 0 && c < 0x110000) {
        append_utf8(out, c);
        // The index is left on the semicolon, and the loop's own step moves past it.
        i = semi;
        continue;
      }
    }
    if (comment[i] == '\r' && i + 1 < comment.size() && comment[i + 1] == '\n') {
      out += "<br />";
      // Skips the line feed of the pair, so that CR LF gives one break and not two.
      ++i;
    } else if (comment[i] == '\n' || comment[i] == '\r') {
      out += "<br />";
    } else if (comment[i] == '<') {
      out += "&lt;";
    } else if (comment[i] == '>') {
      out += "&gt;";
    } else {
      out.push_back(comment[i]);
    }
  }
  return out;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool real_date(int y, int m, int d) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be known to lie in 1 to 12 before it is used as an index below.
  if (y < 2000 || y > 2100 || m < 1 || m > 12 || d < 1) return false;
  // February gets its extra day only in a leap year: 29 February 2024 is within 28 + 1, while in
  // 2023 the limit stays 28.
  return d <= days[m - 1] + (m == 2 && leap(y) ? 1 : 0);
}

// The number comes from the query string, also for a post, since the form's action repeats it. A
// missing or empty ID gives null without a lookup.
const FixtureCache* cache_of(const httplib::Request& request) {
  const std::string id = request.get_param_value("ID");
  return id.empty() ? nullptr : cache_by_cid(id);
}

void not_found(httplib::Response& response, const std::string& account) {
  response.status = 404;
  response.set_content(site_page("Error", account, "<h2>Sorry, the cache you are looking for is not available.</h2>"),
                       "text/html; charset=utf-8");
}

void log_get(const httplib::Request& request, httplib::Response& response, SiteState&) {
  std::string cookie = session_of(request);
  if (cookie.empty()) return redirect_to_login(request, response);
  std::string account = account_of(cookie);
  const FixtureCache* c = cache_of(request);
  // Unlike the details page, an unpublished cache is answered here just like an unknown one.
  if (!c || c->unpublished) return not_found(response, account);
  send_form(response, *c, cookie, account, "");
}

void log_post(const httplib::Request& request, httplib::Response& response, SiteState& state) {
  std::string cookie = session_of(request);
  if (cookie.empty()) return redirect_to_login(request, response);
  std::string account = account_of(cookie);
  const FixtureCache* c = cache_of(request);
  if (!c || c->unpublished) return not_found(response, account);
  FormFields form = parse_form(request.body);
  auto v0 = form.get("__VIEWSTATE");
  std::string v1 = form.get("__VIEWSTATE1").value_or("");
  // A missing, empty or outdated state ends the request with status 500 before any other field is
  // judged. Both parts are compared, so a split state must come back whole.
  if (!v0 || v0->empty() || !LogBook::instance().is_current(cookie, *v0, v1)) {
    response.status = 500;
    response.set_content(server_error_page("The state information is invalid for this page and might be corrupted."),
                         "text/html");
    return;
  }
  const std::string f = kField;
  std::string comment = form.get(f + "uxLogInfo").value_or("");
  // This has to come before the button and field checks: the confirmation page sends no type or
  // date, and the log to store is the one held earlier, not the text posted now.
  if (form.get(f + "btnConfirm") == "Yes") {
    PostedLog held;
    if (!LogBook::instance().take_held(cookie, c->code, held))
      return refuse(response, *c, cookie, account, "Nothing to confirm.");
    return accepted(request, response, state, *c, cookie, account, std::move(held));
  }
  // The "No" button of the confirmation page ends up here as well, since it sends no LogButton,
  // and gets a new form.
  if (form.get(f + "LogButton") != "Submit Log Entry") return send_form(response, *c, cookie, account, "");
  // A missing field counts as -1, the same value as the "Select Type of Log" line.
  int type = std::atoi(form.get(f + "ddLogType").value_or("-1").c_str());
  bool offered = false;
  for (int v : offered_log_types(*c, account)) offered = offered || v == type;
  if (!offered) return refuse(response, *c, cookie, account, "Please select a valid log type.");
  // Missing or unreadable parts become 0, which real_date refuses for year, month and day alike.
  int month = std::atoi(form.get(f + "DateTimeLogged$Month").value_or("0").c_str());
  int day = std::atoi(form.get(f + "DateTimeLogged$Day").value_or("0").c_str());
  int year = std::atoi(form.get(f + "DateTimeLogged$Year").value_or("0").c_str());
  if (!form.has(f + "DateTimeLogged") || !real_date(year, month, day))
    return refuse(response, *c, cookie, account, "The date is not valid.");
  // A text of only blanks and line breaks counts as no text.
  if (comment.find_first_not_of(" \r\n\t") == std::string::npos)
    return refuse(response, *c, cookie, account, "Please enter a log.");
  if (auto actions = form.get(f + "uxTrackables$hdnSelectedActions")) {
    auto inventory = log_form_inventory(*c);
    std::size_t pos = 0;
    // Takes the list apart at its commas. An empty field runs the loop zero times and a comma at
    // the end adds no item, but an empty item between two commas is unknown and refuses the log.
    while (pos < actions->size()) {
      std::size_t comma = actions->find(',', pos);
      std::string one = actions->substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
      pos = comma == std::string::npos ? actions->size() : comma + 1;
      bool known = false;
      for (auto& it : inventory) known = known || one == it.value + "_DroppedOff" || one == it.value + "_Visited";
      if (!known) return refuse(response, *c, cookie, account, "A trackable of this log is not in your inventory.");
    }
  }
  // The date is kept as month/day/year without leading zeros, such as 3/7/2024. The trackable
  // actions were only checked and are not passed on with the log.
  PostedLog log{account, type, std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year),
                shown_text(comment)};
  // Type 45 is the one value_name calls "Needs Maintenance". The log is complete at this point, so
  // the confirmation only has to release it.
  if (type == 45) {
    // A maintenance request is asked again before it is taken.
    LogBook::instance().hold(cookie, c->code, std::move(log));
    // The confirmation page always has a two-part state, whatever the account, so a client that
    // returns only __VIEWSTATE fails here.
    auto [s0, s1] = issue_state(cookie, account, true);
    std::string body =
        "<h2>Are you sure this cache needs maintenance?</h2>\r\n<p><input type=\"submit\" name=\"" + f +
        "btnConfirm\" value=\"Yes\" onclick=\"return true;\" id=\"ctl00_ContentBody_LogBookPanel1_btnConfirm\" /> "
        "<input type=\"submit\" name=\"" +
        f + "btnCancel\" value=\"No\" /></p>\r\n<textarea name=\"" + f + "uxLogInfo\">" + html_escape(comment) +
        "</textarea>\r\n";
    response.set_content(site_page("Post a New Log", account, site_form("log.aspx?ID=" + c->cid, s0, s1, body)),
                         "text/html; charset=utf-8");
    return;
  }
  accepted(request, response, state, *c, cookie, account, std::move(log));
}

}  // namespace

void add_log_pages(Router& router) {
  router.add("GET", "/seek/log.aspx", log_get);
  router.add("POST", "/seek/log.aspx", log_post);
}

}  // namespace tovik::site
