// The cache details pages and the profile overviews (found caches,
// trackables). Both need a session; a details page of an unknown guid is the
// site's error page, the unpublished cache's a notice without the listing.
#include <algorithm>

#include "fake_site/site_details.hpp"
#include "fake_site/site_fixture.hpp"
#include "fake_site/site_forms.hpp"
#include "fake_site/site_markup.hpp"
#include "fake_site/site_server.hpp"

namespace tovik::site {

namespace {

// Answers the details page and the profile page for visitors with a session, and sends the others
// to the login. A details request goes through lookup, the unknown and unpublished answers, and
// then details_page with the number of logs asked for. The profile works in two steps: the GET
// page holds two postback links, and the POST handler compares the event target they send to
// choose between found caches and trackables. The link targets in the first and the strings
// compared in the second must therefore stay identical.
std::string account_of_session(const std::string& cookie) {
  std::string account;
  Sessions::instance().with(cookie, [&](Session& s) { account = s.account; });
  return account;
}

void details_get(const httplib::Request& request, httplib::Response& response, SiteState& state) {
  std::string cookie = session_of(request);
  if (cookie.empty()) return redirect_to_login(request, response);
  std::string account = account_of_session(cookie);
  // By guid, or by code ("wp=GC…") as the page is read again after a log.
  const FixtureCache* c = request.has_param("wp") ? cache_by_code(request.get_param_value("wp"))
                                                  : cache_by_guid(request.get_param_value("guid"));
  // Both lookups end here: a null result, from either the code or the guid, is answered as a 404.
  // The checks below may then use c freely.
  if (!c) {
    response.status = 404;
    response.set_content(site_page("Error", account,
                                   "<h2>Sorry, the cache you are looking for is not available.</h2>\r\n<p>The listing "
                                   "may have been removed or the link is wrong.</p>"),
                         "text/html; charset=utf-8");
    return;
  }
  // The status is not touched here, unlike the 404 above, so a client has to recognise an
  // unpublished cache by the page's text.
  if (c->unpublished) {
    response.set_content(site_page("Cache is Unpublished", account,
                                   "<h2>Cache is Unpublished</h2>\r\n<p>This listing has not been published yet.</p>"),
                         "text/html; charset=utf-8");
    return;
  }
  int numlogs = 5;
  // atoi turns text that is not a number into 0, and the clamp keeps the rest in range: "500"
  // gives 100, "-3" gives 0, "abc" gives 0. Without the parameter the page shows 5.
  if (request.has_param("numlogs")) numlogs = std::clamp(std::atoi(request.get_param_value("numlogs").c_str()), 0, 100);
  response.set_content(details_page(*c, state.https_base, account, numlogs), "text/html; charset=utf-8");
}

// Builds the table from the fixture caches whose finders include the account, so the result
// follows the fixtures and not any log posted during the run.
std::string found_tables(const std::string& account) {
  std::string rows;
  for (auto& c : fixture_caches()) {
    if (std::find(c.finders.begin(), c.finders.end(), account) == c.finders.end()) continue;
    rows += "<tr><td><img src=\"/images/wpttypes/" + c.type_icon + ".gif\" alt=\"" + c.type_name + "\" /></td><td>" +
            c.last_found + "</td><td><a class=\"lnk\" href=\"/seek/cache_details.aspx?guid=" + c.guid + "\">" +
            html_escape(c.title) + "</a></td></tr>\r\n";
  }
  // The number of finds is the number of newlines in rows, which works because each row adds
  // exactly one at its end. Two found caches give "Finds 2"; a line break put inside a row would
  // be counted as another find.
  return "<table class=\"Table\">\r\n<tr><th colspan=\"3\">List of Geocaches found</th></tr>\r\n" + rows +
         "</table>\r\n<h3>Statistics</h3>\r\n<table class=\"Table\">\r\n<tr><td>Finds</td><td>" +
         std::to_string(std::count(rows.begin(), rows.end(), '\n')) + "</td></tr>\r\n</table>\r\n";
}

// Fixed content, the same for every account: one item owned but held by another player, and one in
// the inventory. The second name carries an escaped ampersand, so a reader of the page has to
// decode it.
std::string trackable_tables() {
  return "<table class=\"Table\">\r\n<tr><th colspan=\"2\">List of items owned</th></tr>\r\n<tr><td><a "
         "href=\"/track/details.aspx?tracker="
         "TB1X2Y3\">Travelling Frog</a></td><td>In the hands of mossfinder</td></tr>\r\n</table>\r\n<h3>Inventory"
         "</h3>\r\n<table class=\"Table\">\r\n<tr><td><a href=\"/track/details.aspx?tracker=TB9Z8Y7\">Fox &amp; "
         "Hare</a></td></tr>\r\n</table>\r\n";
}

void profile_get(const httplib::Request& request, httplib::Response& response, SiteState&) {
  std::string cookie = session_of(request);
  if (cookie.empty()) return redirect_to_login(request, response);
  std::string account = account_of_session(cookie);
  // The first argument of each __doPostBack call is the event target that profile_post compares,
  // character for character.
  std::string content =
      "<h2>Your profile</h2>\r\n<p><a id=\"ctl00_ContentBody_ProfilePanel1_lnkUserStats\" "
      "href=\"javascript:__doPostBack('ctl00$ContentBody$ProfilePanel1$lnkUserStats','')\">Geocaches"
      "</a> <a id=\"ctl00_ContentBody_ProfilePanel1_lnkCollectibles\" "
      "href=\"javascript:__doPostBack('ctl00$ContentBody$ProfilePanel1$lnkCollectibles','')\">"
      "Trackables</a></p>\r\n";
  response.set_content(site_page("Your profile", account, site_form("Default.aspx", new_viewstate(), "", content)),
                       "text/html; charset=utf-8");
}

void profile_post(const httplib::Request& request, httplib::Response& response, SiteState&) {
  std::string cookie = session_of(request);
  if (cookie.empty()) return redirect_to_login(request, response);
  std::string account = account_of_session(cookie);
  FormFields form = parse_form(request.body);
  auto target = form.get("__EVENTTARGET");
  // The order matters: the first test guards the dereference in the second. Any view state that is
  // not empty passes, since it is not matched against one handed out earlier; target must exist
  // before it is dereferenced below.
  if (!form.get("__VIEWSTATE") || form.get("__VIEWSTATE")->empty() || !target) {
    response.status = 500;
    response.set_content(server_error_page("The state information is invalid for this page."), "text/html");
    return;
  }
  std::string page = *target == "ctl00$ContentBody$ProfilePanel1$lnkUserStats"      ? overview_page(account, false)
                     : *target == "ctl00$ContentBody$ProfilePanel1$lnkCollectibles" ? overview_page(account, true)
                                                                                    : std::string();
  // An empty string stands for a target that is neither link. That is still a normal page with
  // nothing in it, not an error.
  if (page.empty())
    page =
        site_page("Your profile", account, site_form("Default.aspx", new_viewstate(), "", "<p>Nothing to show.</p>"));
  response.set_content(page, "text/html; charset=utf-8");
}

}  // namespace

// Shared by both links of the profile. The account decides the content only for found caches; for
// trackables it is used just by the page frame.
std::string overview_page(const std::string& account, bool trackables) {
  std::string body = trackables ? trackable_tables() : found_tables(account);
  return site_page("Your profile", account, site_form("Default.aspx", new_viewstate(), "", body));
}

// The profile's GET and POST share one path, because the form on the page posts back to
// Default.aspx.
void add_details_pages(Router& router) {
  router.add("GET", "/seek/cache_details.aspx", details_get);
  router.add("GET", "/profile/Default.aspx", profile_get);
  router.add("POST", "/profile/Default.aspx", profile_post);
}

}  // namespace tovik::site
