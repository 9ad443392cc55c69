// The search pages: the nearest-caches result pages with their pager, the
// search form and its posts (cache code, keyword, owner, finder), and the LOC
// waypoint file of a selection. Posts are checked the way the site checks
// them: a missing or stale view state, an unknown field value or a client
// without a session gets the site's error page (or the login page).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fake_site/site_fixture.hpp"
#include "fake_site/site_forms.hpp"
#include "fake_site/site_markup.hpp"
#include "fake_site/site_search_pages.hpp"
#include "fake_site/site_server.hpp"

namespace tovik::site {

namespace {

// Both the row slice in result_page and the page count in pages_of divide by this number, so the
// pager and the table agree only while they share it.
constexpr int kRowsPerPage = 20;
// Prefix of the search form's field names. nearest_get writes it into the form and nearest_post
// reads the fields back with it, so a change here keeps the two in step.
const std::string kField = "ctl00$ContentBody$LocationPanel1$";

// The count must not be negative: the cast would turn it into a huge size and the string
// constructor would throw.
std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Names are compared exactly here, unlike in the owner and finder searches, which ignore case.
bool owned_or_found(const FixtureCache& c, const std::string& account) {
  return c.owner == account || std::find(c.finders.begin(), c.finders.end(), account) != c.finders.end();
}

// std::tolower is undefined for negative values, hence the detour through unsigned char. It works
// byte by byte, so letters that UTF-8 stores in several bytes are not folded as characters.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Builds the text for the direction picture, measured from the origin stored in the session, so
// one cache gives different text after another search. Under 0.1 km the distance is in whole feet
// with the fraction dropped: 0.05 km gives 164.04 and so "164ft", while 2.34 km gives "2.3km".
std::string direction_of(const FixtureCache& c, const Session& s) {
  double km = distance_km(s.origin_latitude, s.origin_longitude, c.latitude, c.longitude);
  double bearing = bearing_deg(s.origin_latitude, s.origin_longitude, c.latitude, c.longitude);
  std::string distance = km < 0.1 ? std::to_string(static_cast<int>(km * 3280.84)) + "ft" : fixed(km, 1) + "km";
  // The site pads the text with spaces and starts it with a bar.
  return scramble_direction("|" + distance + " | " + fixed(bearing, 0));
}

// Builds one table row. The index is the row's place on the page, counted from 0, not its place in
// the whole result list; it sets the element id and the alternating row class.
std::string result_row(const FixtureCache& c, const Session& s, int index) {
  bool found = std::find(c.finders.begin(), c.finders.end(), s.account) != c.finders.end();
  bool mine = c.owner == s.account;
  // Ids count from 1 and are padded to two digits: index 0 gives ctl01, index 8 gives ctl09 and
  // index 9 gives ctl10.
  std::string id = "ctl00_ContentBody_dlResults_ctl" + std::string(index < 9 ? "0" : "") + std::to_string(index + 1);
  // The string starts in the middle of the row's class attribute; the opening of the tag is put in
  // front of it in the return statement.
  std::string r = std::string(index % 2 ? "AlternatingRow" : "SolidRow") + " Data BorderTop\">\r\n";
  r += sp(20) + "<td class=\"Merge\"><input type=\"checkbox\" name=\"CID\" value=\"" + c.cid + "\" /></td>\r\n";
  r += sp(20) + "<td class=\"Merge\">\r\n";
  // A find wins over ownership, so an owner listed among the finders gets the smiley and not the
  // star. A cache that is neither gets no icon at all.
  if (found)
    r += sp(24) + "<img id=\"" + id +
         "_uxFoundStatusIcon\" title=\"Found It!\" src=\"../images/icons/icon_smile.png\" />\r\n";
  else if (mine)
    r += sp(24) + "<img id=\"" + id +
         "_uxFoundStatusIcon\" title=\"My Cache\" src=\"../images/silk/star.png\" style=\"border-width:0px;\" />\r\n";
  r += sp(24) + "<img src=\"../ImgGen/seek/CacheDir.ashx?k=" + direction_of(c, s) +
       "\" border=\"0\" alt=\"Direction\" /><br />\r\n" + sp(20) + "</td>\r\n";
  r += sp(20) + "<td class=\"AlignCenter\">";
  // This cell holds either the ratings or the favorites count, so a reader of the page cannot
  // count on finding difficulty and terrain in each row.
  if (c.ratings_in_row)
    r += "(" + c.difficulty + "/" + c.terrain + ")<br />\r\n";
  else
    r += "<span class=\"favorite-rank\">" + std::to_string(c.favorites) + "</span>\r\n";
  r += sp(24) + "<img src=\"/images/icons/container/" + std::to_string(c.container) + ".gif\" alt=\"Size\" />\r\n";
  r += sp(20) + "</td>\r\n";
  r += sp(20) + "<td>\r\n" + sp(24) + "<a href=\"/seek/cache_details.aspx?guid=" + c.guid +
       "\"><img src=\"/images/wpttypes/" + c.type_icon + ".gif\" alt=\"" + c.type_name + "\" title=\"" + c.type_name +
       "\" /></a> ";
  if (c.member_only)
    r += "<img src=\"/images/small_profile.gif\" alt=\"Premium Member Only Cache\" title=\"Premium Member Only Cache\" "
         "/> ";
  if (c.is_new) r += "<img src=\"/images/new3.gif\" alt=\"New!\" title=\"New!\" /> ";
  // The title is escaped before the font tag goes around it; the other way round the tag itself
  // would show up as text.
  std::string title = html_escape(c.title);
  if (c.code == "GC3VWRT") title = "<font color=\"red\">" + title + "</font>";
  // An archived cache is marked only by the extra class, which follows "lnk" after two spaces.
  r += "<a href=\"/seek/cache_details.aspx?guid=" + c.guid + "\" class=\"lnk" + (c.archived ? "  Strike" : "") +
       "\"><span>" + title + "</span></a>\r\n";
  r += sp(24) + "<br />\r\n" + sp(24) + "<span class=\"small\">\r\n" + sp(28) + "by " + html_escape(c.owner) + "\r\n" +
       sp(28) + "|\r\n" + sp(28) + c.code + "\r\n" + sp(28) + "|\r\n" + sp(28) + c.region + "</span>\r\n" + sp(24) +
       "<span class=\"small\">Placed " + c.placed + "</span>\r\n" + sp(24) + "<br />\r\n" + sp(20) + "</td>\r\n";
  // The picture key is the last four characters of the cid. A cid shorter than four would make the
  // subtraction wrap and substr throw.
  r += sp(20) + "<td class=\"AlignCenter\">\r\n" + sp(24) +
       "<img src=\"../ImgGen/seek/CacheInfo.ashx?v=" + c.cid.substr(c.cid.size() - 4) +
       "\" alt=\"\" /><span class=\"small\">Last Found:</span>\r\n" + sp(24) + "<span class=\"small\">\r\n" + sp(28) +
       c.last_found + "<br />\r\n" + sp(24) + "</span>\r\n" + sp(20) + "</td>\r\n";
  return "<tr class=\"" + r + sp(16) + "</tr>\r\n";
}

// Rounds up: 40 results give 59 / 20 = 2 pages, 41 give 60 / 20 = 3, and an empty list gives 0.
int pages_of(const Session& s) { return static_cast<int>((s.results.size() + kRowsPerPage - 1) / kRowsPerPage); }

}  // namespace

// Renders the page that the session currently points at and changes nothing. Results, page,
// origin, list key and list view state must therefore be set before the call, and page counts from
// 1.
std::string result_page(const Session& s) {
  const auto& caches = fixture_caches();
  std::string table =
      "<table class=\"SearchResultsTable Table\" cellspacing=\"0\">\r\n<tr class=\"BorderTop\">\r\n"
      "<th>&nbsp;</th><th>Distance</th><th>D/T</th><th>Cache</th><th>Last Found</th>\r\n</tr>\r\n";
  // Page 3 starts at result 40 and runs to 59, or to the end of the list if that comes sooner.
  std::size_t first = static_cast<std::size_t>(s.page - 1) * kRowsPerPage;
  // The results hold indexes into the fixture list, not caches. Subtracting the start makes the
  // row ids begin at ctl01 again on each page.
  for (std::size_t i = first; i < s.results.size() && i < first + kRowsPerPage; ++i)
    table += result_row(caches[s.results[i]], s, static_cast<int>(i - first));
  table += "</table>\r\n";
  int pages = pages_of(s);
  std::string pager = "<div class=\"PageBuilderWidget\"><span>Total Records: <b>" + std::to_string(s.results.size()) +
                      "</b> - Page: <b>" + std::to_string(s.page) + "</b> of <b>" + std::to_string(pages) +
                      "</b></span>&nbsp;-&nbsp;\r\n";
  // Page links come in groups of ten: pages 1 to 10 are group 0 and page 11 opens group 1, which
  // links 11 to 20 or up to the last page.
  int group = (s.page - 1) / 10;
  for (int p = group * 10 + 1; p <= std::min(pages, group * 10 + 10); ++p)
    pager += p == s.page ? "<span class=\"Current\">" + std::to_string(p) + "</span>\r\n"
                         : "<a id=\"ctl00_ContentBody_pgrBottom_lbGoToPage_" + std::to_string(p) +
                               "\" href=\"javascript:__doPostBack('ctl00$ContentBody$pgrBottom$lbGoToPage_" +
                               std::to_string(p) + "','')\">" + std::to_string(p) + "</a>\r\n";
  // The link to the next group carries no page number. nearest_post works out the target from the
  // page stored in the session.
  if (pages > group * 10 + 10)
    pager +=
        "<a id=\"ctl00_ContentBody_pgrBottom_ctl06\" "
        "href=\"javascript:__doPostBack('ctl00$ContentBody$pgrBottom$ctl06','')\"><b>&gt;&gt;</b></a>\r\n";
  pager += "</div>\r\n";
  // The same pager stands above and below the table, so its element ids occur twice in the page.
  std::string content = "<h2>Nearest Caches</h2>\r\n" + pager + table + pager +
                        "<p><input type=\"submit\" name=\"Download\" value=\"Download Waypoints\" /></p>\r\n";
  // The list key becomes the query of the form's action. A later post brings it back, and the
  // download branch compares it with the session.
  return site_page("Geocache Search", s.account,
                   site_form("nearest.aspx?" + s.list_key, s.list_viewstate[0], s.list_viewstate[1], content));
}

namespace {

// Starts a new result list in the session and answers with its first page.
void start_list(Session& s, std::vector<std::size_t> results, double lat, double lon, httplib::Response& response) {
  // The lookup may yield null, which counts below as an account without a split view state.
  const SiteAccount* account = account_named(s.account);
  const auto& caches = fixture_caches();
  // The values sorted are indexes into the fixture list. The stable sort keeps caches at equal
  // distance in their incoming order, so the same search gives the same pages each time.
  std::stable_sort(results.begin(), results.end(), [&](std::size_t a, std::size_t b) {
    return distance_km(lat, lon, caches[a].latitude, caches[a].longitude) <
           distance_km(lat, lon, caches[b].latitude, caches[b].longitude);
  });
  // A session holds a single result list. Replacing its results, origin, key and view state
  // together means that pager and download posts from an older list no longer match.
  s.results = std::move(results);
  s.page = 1;
  s.origin_latitude = lat;
  s.origin_longitude = lon;
  // Takes up to six characters from position 8 of a new view state; substr throws if the text is
  // shorter than 8.
  s.list_key = "key=" + new_viewstate(6).substr(8, 6);
  // nearest_post compares the key with the raw query, so it must not hold characters that a client
  // might escape. "key=a+b/cd" becomes "key=axbxcd"; the equals sign is spared for the sake of the
  // "key=" prefix.
  for (char& c : s.list_key)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '=') c = 'x';
  s.list_viewstate[0] = new_viewstate();
  // An empty second part marks an unsplit view state, and viewstate_matches then expects the post
  // to have no second field.
  s.list_viewstate[1] = account && account->split_viewstate ? new_viewstate(300) : "";
  response.set_content(result_page(s), "text/html; charset=utf-8");
}

// Returns the indexes of the caches that pass every filter, in fixture order; start_list sorts
// them afterwards. Type 0 lets all types through, a null keep skips the last test, and text is
// only handed on to keep. Unpublished caches are dropped whatever the filters say.
std::vector<std::size_t> matching(const Session& s, int type, bool exclude,
                                  bool (*keep)(const FixtureCache&, const std::string&), const std::string& text) {
  std::vector<std::size_t> out;
  const auto& caches = fixture_caches();
  for (std::size_t i = 0; i < caches.size(); ++i) {
    const FixtureCache& c = caches[i];
    if (c.unpublished) continue;
    if (type > 0 && c.type != type) continue;
    if (exclude && owned_or_found(c, s.account)) continue;
    if (keep && !keep(c, text)) continue;
    out.push_back(i);
  }
  return out;
}

// A name counts as known if it is an account, or if it owns or found some cache, ignoring case. An
// account without caches is therefore known and gets an empty list instead of the warning.
bool user_known(const std::string& name) {
  if (account_named(name)) return true;
  for (auto& c : fixture_caches()) {
    if (lower(c.owner) == lower(name)) return true;
    for (auto& f : c.finders)
      if (lower(f) == lower(name)) return true;
  }
  return false;
}

// Only fills in the response and does not end the handler, so callers return straight after it.
void error_page(httplib::Response& response, const std::string& reason) {
  response.status = 500;
  response.set_content(server_error_page(reason), "text/html");
}

// The whole text must be a number: "48.1x" leaves end on the x and fails. Empty text needs its own
// test because strtod then stops at the terminator, which looks like a full parse. Infinity and
// NaN are refused, the limit itself is allowed, and out is written even on failure.
bool parse_coordinate(const std::string& text, double limit, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && std::isfinite(out) && std::fabs(out) <= limit;
}

// Serves two things from one address: the search form when there is no tx parameter, otherwise a
// search around the given coordinates.
void nearest_get(const httplib::Request& request, httplib::Response& response, SiteState&) {
  std::string cookie = session_of(request);
  if (cookie.empty()) return redirect_to_login(request, response);
  Sessions::instance().with(cookie, [&](Session& s) {
    if (!request.has_param("tx")) {
      // The search form.
      const SiteAccount* account = account_named(s.account);
      // The session remembers one form state, so serving the form again makes the copy served
      // earlier stale.
      s.form_viewstate[0] = new_viewstate();
      s.form_viewstate[1] = account && account->split_viewstate ? new_viewstate(300) : "";
      std::string content =
          "<h2>Search for Geocaches</h2>\r\n<select name=\"ctl00$ContentBody$DropDownTaxonomy\" "
          "id=\"ctl00_ContentBody_DropDownTaxonomy\">\r\n<option value=\"" +
          type_identifier(0) + "\">All Geocaches</option>\r\n</select>\r\n<select name=\"" + kField +
          "ddSearchType\">\r\n<option value=\"WN\">Waypoint Name</option><option value=\"KW\">Keyword</option>"
          "<option value=\"U\">Hidden by</option><option value=\"UL\">Found by</option>\r\n</select>\r\n<input "
          "name=\"" +
          kField + "OriginText\" type=\"text\" />\r\n<input type=\"submit\" name=\"" + kField +
          "btnLocale\" value=\"seek &gt;\" />\r\n";
      response.set_content(site_page("Search for Geocaches", s.account,
                                     site_form("nearest.aspx", s.form_viewstate[0], s.form_viewstate[1], content)),
                           "text/html; charset=utf-8");
      return;
    }
    // A negative type stands for an unknown identifier. It is tested first, and the coordinates
    // are used only after both have been parsed.
    int type = type_of_identifier(request.get_param_value("tx"));
    double lat, lon;
    if (type < 0 || !parse_coordinate(request.get_param_value("lat"), 90, lat) ||
        !parse_coordinate(request.get_param_value("lng"), 180, lon))
      return error_page(response, "Input string was not in a correct format.");
    bool exclude = request.get_param_value("f") == "1";
    start_list(s, matching(s, type, exclude, nullptr, ""), lat, lon, response);
  });
}

// A missing field compares unequal to the expected text and so fails like a wrong one. With a
// split state both parts and a field count of 2 are required; with an unsplit one a second part
// must not appear at all.
bool viewstate_matches(const FormFields& form, const std::string (&expected)[2]) {
  if (form.get("__VIEWSTATE") != expected[0]) return false;
  if (expected[1].empty()) return !form.has("__VIEWSTATE1");
  return form.get("__VIEWSTATE1") == expected[1] && form.get("__VIEWSTATEFIELDCOUNT") == "2";
}

}  // namespace

// Writes one waypoint for each cid that is found and skips the rest, so an empty selection still
// gives a complete document without waypoints. Titles and owners stand in CDATA and are therefore
// not passed through html_escape.
std::string loc_file(const std::vector<std::string>& cids, const std::string& base) {
  std::string loc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><loc version=\"1.0\" src=\"Tovik test listing site\">";
  for (auto& cid : cids) {
    const FixtureCache* c = cache_by_cid(cid);
    if (!c) continue;
    loc += "<waypoint>\r\n\t<name id=\"" + c->code + "\"><![CDATA[" + c->title + " by " + c->owner +
           "]]></name>\r\n\t<coord lat=\"" + fixed(c->latitude, 5) + "\" lon=\"" + fixed(c->longitude, 5) +
           "\"/>\r\n\t<type>Geocache</type>\r\n\t<link text=\"Cache Details\">" + base +
           "/seek/cache_details.aspx?wp=" + c->code + "</link>\r\n\t<difficulty>" + c->difficulty +
           "</difficulty>\r\n\t<terrain>" + c->terrain + "</terrain>\r\n\t<container>" + std::to_string(c->container) +
           "</container>\r\n</waypoint>";
  }
  return loc + "</loc>";
}

namespace {

void nearest_post(const httplib::Request& request, httplib::Response& response, SiteState& state) {
  std::string cookie = session_of(request);
  if (cookie.empty()) return redirect_to_login(request, response);
  FormFields form = parse_form(request.body);
  std::string query;
  // The query is taken raw from the request target, because the list key is compared as one string
  // including its "key=" part.
  if (auto q = request.target.find('?'); q != std::string::npos) query = request.target.substr(q + 1);
  Sessions::instance().with(cookie, [&](Session& s) {
    const SiteAccount* account = account_named(s.account);
    // The LOC file of the ticked caches.
    if (form.get("Download") == "Download Waypoints") {
      // The test for an empty key matters: without it a post without a query would match a session
      // that has no list yet.
      if (s.list_key.empty() || query != s.list_key)
        return error_page(response, "Invalid postback or callback argument.");
      // The refusal is an ordinary HTML page with no error status, so a client has to look at the
      // content to notice that it did not get a LOC file.
      if (account && !account->agreed_licence) {
        response.set_content(site_page("License Agreement", s.account,
                                       "<p class=\"Warning\">You have not agreed to the license agreement. The license "
                                       "agreement is required before you can start downloading GPX or LOC files from "
                                       "Tovik test listing site.</p>"),
                             "text/html; charset=utf-8");
        return;
      }
      response.set_content(loc_file(form.all("CID"), state.https_base), "text/xml; charset=utf-8");
      return;
    }
    // The pager of the result list.
    std::string target = form.get("__EVENTTARGET").value_or("");
    const std::string go_to = "ctl00$ContentBody$pgrBottom$lbGoToPage_";
    // compare copes with a target shorter than the prefix and simply reports a difference, so an
    // absent event target falls through to the search form.
    if (target.compare(0, go_to.size(), go_to) == 0 || target == "ctl00$ContentBody$pgrBottom$ctl06") {
      if (!viewstate_matches(form, s.list_viewstate))
        return error_page(response, "The state information is invalid for this page and might be corrupted.");
      int group = (s.page - 1) / 10;
      // The next-group link leads to the first page of the following group: from page 7 to 11,
      // from page 14 to 21. A page number that is not numeric becomes 0 and is refused by the
      // range check.
      int page = target == "ctl00$ContentBody$pgrBottom$ctl06" ? (group + 1) * 10 + 1
                                                               : std::atoi(target.substr(go_to.size()).c_str());
      if (page < 1 || page > pages_of(s)) return error_page(response, "Index was out of range.");
      // A new group of ten pages comes with a new view state.
      if ((page - 1) / 10 != group) {
        // Renewed only after the posted state was checked against the old one. Going from page 10
        // to 11 needs the new state from then on, while moves within a group keep the old. The
        // second part is renewed only if the list has one.
        s.list_viewstate[0] = new_viewstate();
        if (!s.list_viewstate[1].empty()) s.list_viewstate[1] = new_viewstate(300);
      }
      s.page = page;
      response.set_content(result_page(s), "text/html; charset=utf-8");
      return;
    }
    // The search form.
    auto kind = form.get(kField + "ddSearchType");
    auto text = form.get(kField + "OriginText");
    int type = type_of_identifier(form.get("ctl00$ContentBody$DropDownTaxonomy").value_or(""));
    // The form writes the button's value as "seek &gt;", which a client decodes, so the post must
    // carry "seek >".
    if (!kind || !text || type < 0 || form.get(kField + "btnLocale") != "seek >")
      return error_page(response, "Invalid postback or callback argument.");
    // A search by cache code answers with a single page and leaves the session's result list as it
    // was.
    if (*kind == "WN") {
      const FixtureCache* c = cache_by_code(*text);
      if (c && c->unpublished) {
        response.set_content(site_page("Cache Details", s.account, "<h2>Cache is Unpublished</h2>"), "text/html");
      } else if (c) {
        response.set_content(site_page(c->code + " " + html_escape(c->title), s.account,
                                       "<h2>" + html_escape(c->title) + "</h2>\r\n<a href=\"/seek/nearest.aspx?lat=" +
                                           fixed(c->latitude, 5) + "&amp;lon=" + fixed(c->longitude, 5) +
                                           "&amp;dist=100\">Find nearby caches</a>"),
                             "text/html; charset=utf-8");
      } else {
        response.set_content(site_page("Search", s.account, "<p>No caches were found.</p>"), "text/html");
      }
      return;
    }
    // The state is not renewed by a search, so the same form can be posted again until nearest_get
    // serves a new one.
    if (!viewstate_matches(form, s.form_viewstate))
      return error_page(response, "The state information is invalid for this page and might be corrupted.");
    bool exclude = form.get("ctl00$ContentBody$ChkExclude") == "true";
    std::vector<std::size_t> results;
    if (*kind == "KW") {
      results = matching(
          s, type, exclude,
          [](const FixtureCache& c, const std::string& t) {
            // The lambda captures nothing, as matching takes a plain function pointer; the search
            // text arrives as the second argument instead.
            return lower(c.title).find(lower(t)) != std::string::npos;
          },
          *text);
    } else if (*kind == "U" || *kind == "UL") {
      // Keeps an unknown name apart from a known one without matching caches, which gets a result
      // page with no rows.
      if (!user_known(*text)) {
        response.set_content(
            site_page("Search", s.account, "<p class=\"Warning\">That username does not exist in the system.</p>"),
            "text/html; charset=utf-8");
        return;
      }
      // The unary plus turns each lambda into a plain function pointer, so both branches have the
      // one type that matching accepts.
      auto keep = *kind == "U" ? +[](const FixtureCache& c, const std::string& t) { return lower(c.owner) == lower(t); }
                               : +[](const FixtureCache& c, const std::string& t) {
                                   for (auto& f : c.finders)
                                     if (lower(f) == lower(t)) return true;
                                   return false;
                                 };
      results = matching(s, type, exclude, keep, *text);
    } else {
      return error_page(response, "Invalid postback or callback argument.");
    }
    // These searches carry no coordinates, so their distances are measured from the fixed center.
    start_list(s, std::move(results), kCenterLatitude, kCenterLongitude, response);
  });
}

}  // namespace

void add_search_pages(Router& router) {
  router.add("GET", "/seek/nearest.aspx", nearest_get);
  router.add("POST", "/seek/nearest.aspx", nearest_post);
}

}  // namespace tovik::site
