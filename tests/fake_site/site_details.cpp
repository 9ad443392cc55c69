/*
 * Builds the page of one fixture cache. details_of derives the content, such as descriptions, logs
 * and waypoints, mostly from the cache's index by remainders, so each cache shows another mix of
 * cases and repeated requests get the same one. details_page then writes that content as HTML,
 * with log_row and waypoint_rows for the tables. Logs posted through the log form are the part
 * that changes between requests: they are read from the logbook each time and placed first.
 * Descriptions, log texts and waypoint notes are markup already and go out as they are, while
 * titles, names and hints are escaped on the way.
 */
#include "fake_site/site_details.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fake_site/site_logbook.hpp"
#include "fake_site/site_markup.hpp"

namespace tovik::site {

namespace {

std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The index comes from the address of c, so c must be an element of fixture_caches() itself; a
// copy with the same code will not do.
std::size_t index_of(const FixtureCache& c) {
  const auto& all = fixture_caches();
  return static_cast<std::size_t>(&c - all.data()) < all.size() ? static_cast<std::size_t>(&c - all.data()) : 0;
}

// Makes an id in the usual 8-4-4-4-12 form from two numbers, the same one for the same pair. The
// products wrap as unsigned numbers do. For a = 0 and b = 5 it gives
// 00000000-0005-4000-b005-000000000005.
std::string hex_guid(unsigned a, unsigned b) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%08x-%04x-4%03x-b%03x-%012x", a * 2654435761u, b & 0xffff, a & 0xfff, b & 0xfff,
                a * 40503u + b);
  return buf;
}

// Picked with a remainder of 8, so the count here and the number in details_of must change
// together. The last name has a bare ampersand, which log_row has to escape.
const char* const kFinders[] = {"mossfinder",  "harbour_hawk", "sakura-seeker", "Team Kappa",
                                "lanternlady", "Old Compass",  "kitsune_9",     "river&rock"};
// Ten entries, matching the remainder of 10 in details_of.
const char* const kLogIcons[] = {"icon_smile", "icon_smile",      "icon_sad",   "icon_note",  "icon_smile",
                                 "icon_smile", "icon_needsmaint", "icon_smile", "icon_maint", "icon_smile"};
const char* const kAttributes[] = {"dogs-yes",   "kids-yes", "available-yes", "parking-yes",
                                   "scenic-yes", "night-no", "stealth-yes",   "wheelchair-no"};
// These are markup, as the &amp; shows, and are not escaped again. paragraph takes them with a
// remainder of 6.
const char* const kSentences[] = {
    "The path winds past the old stone lanterns and the pond where the herons wait.",
    "Please put the container back exactly as you found it &amp; mind the muggles.",
    "Bring your own pen; the log book is a small roll.",
    "In spring the cherry trees make the search a pleasure.",
    "There is a bench with a view of the river just a few steps away.",
    "Coordinates were averaged over three visits with two receivers.",
};

// Joins n sentences starting at number i and going round after the sixth: i = 5 and n = 2 gives
// the last sentence, then the first.
std::string paragraph(std::size_t i, int n) {
  std::string p = "<p>";
  for (int k = 0; k < n; ++k) p += std::string(kSentences[(i + static_cast<std::size_t>(k)) % 6]) + " ";
  return p + "</p>\r\n";
}

std::string minutes(double v) {
  double a = std::fabs(v);
  int d = static_cast<int>(a);
  double m = (a - d) * 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d\xC2\xB0 %06.3f", d, m);
  return buf;
}

std::string fixed5(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.5f", v);
  return buf;
}

// The result serves as the picture's file name and as the text beside it. Number 8 is the small
// size, out of sequence, and numbers without a case of their own give not_chosen.
std::string size_name(int container) {
  switch (container) {
    case 1: return "not_chosen";
    case 2: return "micro";
    case 3: return "regular";
    case 4: return "large";
    case 5: return "virtual";
    case 6: return "other";
    case 8: return "small";
    default: return "not_chosen";
  }
}

// The picture names have an underscore where the rating has a point: "1.5" becomes stars1_5 and
// "2" becomes stars2.
std::string star_image(const std::string& rating) {
  std::string s = "stars" + rating;
  for (char& ch : s)
    if (ch == '.') ch = '_';
  return s;
}

bool is_event(const FixtureCache& c) { return c.type == 7 || c.type == 8 || c.type == 9; }

}  // namespace

// The letter carries the sign, and zero counts as north and east. 35.6942 and 139.8299 become N
// 35° 41.652 E 139° 49.794.
std::string site_coordinates(double latitude, double longitude) {
  return std::string(latitude < 0 ? "S " : "N ") + minutes(latitude) + " " + (longitude < 0 ? "W " : "E ") +
         minutes(longitude);
}

// base is put before the picture addresses to make them absolute. The result is built anew on each
// call, so a newly posted log shows up on the next one.
CacheDetails details_of(const FixtureCache& c, const std::string& base) {
  std::size_t i = index_of(c);
  CacheDetails d;
  d.event = is_event(c);
  d.disabled = i % 19 == 3;
  // Set when the cache has any finder at all; details_page works out separately whether the
  // account that asks has found it.
  d.found_by_account = !c.finders.empty();
  // 1 + i % 28 stays within 1 to 28, so the day exists in the month.
  if (d.event) d.event_date = "Saturday, " + std::to_string(1 + i % 28) + " March 2027";
  if (i % 10 == 4) d.personal_note = "Bring the UV torch for stage 2.";
  std::string media = base + "/media/" + c.code + "/";

  // The title is escaped here because the whole short description is markup and is not escaped
  // later.
  d.short_description =
      "A short walk from the station. " + html_escape(c.title) + " is " + (i % 2 ? "easy" : "a little tricky") + ".";
  if (i % 3 == 0) d.short_description += " <img src=\"" + media + "teaser.png\" alt=\"teaser\" />";

  std::string& l = d.long_description;
  l = "<h3>About this place</h3>\r\n" + paragraph(i, 6) + "<p><img src=\"" + media +
      "photo1.jpg\" alt=\"The spot\" /></p>\r\n";
  l += paragraph(i + 1, 8);
  // The pictures in this text are written in different ways on purpose of variety in the markup:
  // double or single quotes, with or without alt, and below even a line break between src= and the
  // address.
  l += "<p><img src='" + media + "sketch.gif' width='200'></p>\r\n";
  if (i % 5 == 0) l += "<p><img src=\"" + media + "panorama_big.jpg\" alt=\"Panorama\" /></p>\r\n";
  if (i % 4 == 1) l += "<p><img src=\r\n\"" + media + "detail.png\" /></p>\r\n";
  l += "<p>Smile: <img src=\"" + base + "/images/icons/icon_smile.gif\" alt=\":)\" /></p>\r\n";
  l += paragraph(i + 2, 10);
  if (i == 0) {
    // Three more kinds of address: one with an escaped ampersand in its query, a map picture
    // without a file name, and one relative to the site's root.
    l += "<p><img src=\"" + media + "photo.jpg?size=big&amp;x=1\" /> and a map of the area: <img src=\"" + base +
         "/staticmap?center=35.69488,139.83012&amp;zoom=15&amp;size=640x640&amp;maptype=mobile&amp;format=jpg\" "
         "/></p>\r\n<p>A star for you: <img src=\"/images/stars/stars2.gif\" /></p>\r\n";
  }
  if (i == 5) {
    // Addresses a careless or hostile owner may write.
    l += "<p><img src=\"javascript:alert(1)\" /><img src=\"data:image/png;base64,iVBORw0KGgo=\" /><img "
         "src=\"file:///etc/passwd\" /><img src=\"" +
         media + "..\" /><img src=\"" + media + "missing.jpg\" /><img src=\"" + base +
         "/media/x/a%20b&amp;c.png\" /></p>\r\n<p>&lt;script&gt;alert('x')&lt;/script&gt;</p>\r\n";
  }
  // Adds 6 paragraphs of 12 sentences, 72 in all, which makes every description a long one.
  for (int k = 0; k < 6; ++k) l += paragraph(i + static_cast<std::size_t>(k), 12);

  // The hints hold a bare < and & and are escaped when the page is written. Where i % 6 is 5 the
  // cache has none, which leads to the page's "No hints available" form.
  if (i % 6 != 5) d.hint = i % 2 ? "Under the third stone <left> of the lantern" : "Magnetic, behind the sign & up";
  if (i % 8 != 7)
    for (std::size_t k = 0; k < 3 + i % 4; ++k) d.attributes.push_back(kAttributes[(i + k) % 8]);
  if (i % 3 == 0) {
    d.spoilers.push_back({media + "spoiler1.jpg", "The container"});
    d.spoilers.push_back({media + "spoiler2.png", "Where to look"});
  }

  // Gives 20 to 26 logs.
  std::size_t nlogs = 20 + i % 7;
  for (std::size_t k = 0; k < nlogs; ++k) {
    DetailLog log;
    log.icon = kLogIcons[(i + k) % 10];
    if (i == 0 && k == 2) log.icon = "icon_camera";
    // Replaces every third log of an event, starting with the first: even k gives icon_rsvp, as
    // for 0, and odd k gives icon_attended, as for 3.
    if (d.event && k % 3 == 0) log.icon = k % 2 ? "icon_attended" : "icon_rsvp";
    // Month and day stay within 1 to 12 and 1 to 28, so each date exists, but the dates do not run
    // in order. For i = 0 and k = 2 it is 11/7/2026.
    log.date = std::to_string(1 + (k * 5 + i) % 12) + "/" + std::to_string(1 + (k * 3) % 28) + "/2026";
    // Steps of 3 through 8 names reach all of them before one repeats.
    log.finder = kFinders[(i + k * 3) % 8];
    // Made from the cache and log numbers, not from the name, so one finder has different ids in
    // different logs. log_row uses it for the log's own link as well.
    log.finder_guid = hex_guid(static_cast<unsigned>(i), static_cast<unsigned>(k));
    log.text = paragraph(i + k, 1 + static_cast<int>(k % 3));
    if (k % 5 == 1) log.text += "Thanks for the cache! <b>TFTC</b> :-)";
    if (k % 4 == 1)
      log.images.push_back({base + "/media/log/" + c.code + "-" + std::to_string(k) + ".jpg",
                            "View from the " + std::string(k % 8 == 1 ? "bridge" : "bench")});
    // Chooses one of the three ways log_row puts the found count before the text.
    log.comment_form = static_cast<int>(k % 3);
    d.logs.push_back(std::move(log));
  }
  // Computed from the number of logs, not counted from their icons: 20 logs on the first cache
  // give 20 * 7 / 10 = 14.
  d.found_count = static_cast<int>(nlogs * 7 / 10) + static_cast<int>(i % 40);
  // Logs posted through the log form come first.
  auto posted = posted_detail_logs(c.code);
  // A log posted as found raises the count, so the page's total grows along with its rows.
  for (auto& log : posted) d.found_count += log.icon == "icon_smile" ? 1 : 0;
  d.logs.insert(d.logs.begin(), posted.begin(), posted.end());
  d.dnf_count = static_cast<int>(i % 6);
  // Zero where i is a multiple of 4 or of 9; the page then has no gallery link.
  d.gallery_images = static_cast<int>(i % 4 == 0 ? 0 : i % 9);

  if (i == 0) {
    d.waypoints.push_back({"PK", "Parking Area", false, site_coordinates(35.69420, 139.82990), "Free on weekends."});
    d.waypoints.push_back({"S1", "Stage 1 (Stages of a Multicache)", true, "???", "Count the lanterns &amp; add 3."});
    d.waypoints.push_back(
        {"FN", "Final Location", false, site_coordinates(35.69488, 139.83012), "Look <b>under</b> the bridge."});
  } else if (i % 3 == 0) {
    d.waypoints.push_back(
        {"PK", "Parking Area", false, site_coordinates(c.latitude - 0.001, c.longitude), "Park by the shrine gate."});
    d.waypoints.push_back(
        {"RP", "Reference Point", true, site_coordinates(c.latitude, c.longitude + 0.001), "The big camphor tree."});
  }
  if (i == 0) {
    d.inventory.push_back({hex_guid(9000, 1), "21", "Fox & Hare"});
    d.inventory.push_back({hex_guid(9000, 2), "1998", "Sakura Geocoin"});
  } else if (i % 4 == 0) {
    d.inventory.push_back({hex_guid(static_cast<unsigned>(i), 77), "21", "Travelling Frog " + std::to_string(i)});
  }
  d.favorites = c.favorites;
  return d;
}

namespace {

// k is the row's place on the page. It feeds the link's id, which starts again after ten rows, and
// the finder's count, so both move when a posted log is put in front.
std::string log_row(const DetailLog& log, std::size_t k) {
  std::string r = "<tr><td class=\"Nothing\"><strong><img src=\"/images/icons/" + log.icon +
                  ".gif\" alt=\"\" title=\"\" />&nbsp;" + log.date + " by <a id=\"ctl00_ContentBody_Logs_ctl0" +
                  std::to_string(k % 10) + "_lnkFinder\" href='/profile/?guid=" + log.finder_guid + "'>" +
                  html_escape(log.finder) + "</a></strong>";
  // A reader has to find where the text begins in each form: after a count with spaced br tags,
  // after a count with tight ones, or right after the link. Row 0 in the first form shows 100
  // found, row 1 in the second 13.
  switch (log.comment_form) {
    case 0: r += " (" + std::to_string(100 + k * 7) + " found)<br /><br />"; break;
    case 1: r += " (" + std::to_string(12 + k) + " found)<br/><br/>"; break;
    default: r += "<br /><br />"; break;  // no found count: the text follows the link
  }
  r += log.text + "<br /><br /><small><a href=\"log.aspx?LUID=" + log.finder_guid +
       "\" title=\"View Log\">View Log</a></small>";
  // The table is written just for logs with pictures, so a reader must not expect one in every
  // row.
  if (!log.images.empty()) {
    r += "<table cellspacing=\"0\" cellpadding=\"3\" class=\"LogImagesTable\"><tr><td>";
    for (auto& im : log.images)
      r += "<a href=\"" + im.address + "\" rel=\"lightbox\" title=\"" + html_escape(im.title) +
           "&nbsp;\"><img src=\"/images/stockholm/16x16/photo.gif\" />" + html_escape(im.title) + "</a><br />";
    r += "</td></tr></table>";
  }
  return r + "</td></tr>\r\n";
}

// Each waypoint takes two table rows, one with its data and one with its note. The line breaks and
// indents around the values are part of the page's form.
std::string waypoint_rows(const CacheDetails& d, const FixtureCache& c) {
  std::string t;
  for (std::size_t k = 0; k < d.waypoints.size(); ++k) {
    const DetailWaypoint& w = d.waypoints[k];
    // The name is a link for some waypoints and plain text for others, and it is escaped in both.
    std::string name = w.linked ? "<a href=\"/seek/wpt.aspx?WID=" + hex_guid(static_cast<unsigned>(k), 5) + "\">" +
                                      html_escape(w.name) + "</a>"
                                : html_escape(w.name);
    t += "<tr class=\"BorderBottom\" ishidden=\"false\">\r\n<td class=\"AlignCenter\"><img "
         "src=\"/images/icons/icon_viewable.jpg\" alt=\"visible\" /></td>\r\n<td><img "
         "src=\"/images/wpttypes/sm/pkg.jpg\" "
         "/></td>\r\n<td><img src=\"/images/wpttypes/pkg.jpg\" alt=\"\" /></td>\r\n<td>\r\n" +
         sp(16) + "<span id=\"awpt_" + w.prefix + "\">\r\n" + sp(20) + w.prefix + "</span>\r\n" + sp(12) +
         "</td>\r\n<td>" + c.code.substr(2) + "</td>\r\n<td>\r\n" + sp(16) + name + " (" + html_escape(w.name) +
         ")\r\n" + sp(12) + "</td>\r\n<td>\r\n" + sp(16) + w.coordinates + "&nbsp;\r\n" + sp(12) +
         "</td>\r\n<td><a href=\"/hide/wptlist.aspx?WID=" + std::to_string(k) +
         "\">edit</a></td>\r\n</tr>\r\n"
         "<tr class=\"BorderBottom\">\r\n<td>&nbsp;</td>\r\n<td>Note:</td>\r\n<td colspan=\"6\">\r\n" +
         sp(16) + w.note + "</td>\r\n</tr>\r\n";
  }
  return t;
}

}  // namespace

// numlogs limits the log rows; the totals written above the table do not depend on it.
std::string details_page(const FixtureCache& c, const std::string& base, const std::string& account, int numlogs) {
  CacheDetails d = details_of(c, base);
  std::size_t i = index_of(c);
  std::string b;
  // Returns before any detail is written, so an account other than tovik-premium gets a page
  // without coordinates, description or logs.
  if (c.member_only && account != "tovik-premium") {
    b = "<div id=\"ctl00_ContentBody_memberOnlyCache\"><h2>Premium Member Only Cache</h2>\r\n<p>" +
        html_escape(c.owner) +
        " has chosen to make this cache listing visible to Premium Members only.</p>\r\n<p><a "
        "href=\"/membership/\">Upgrade</a></p></div>\r\n";
    return site_page(c.code + " (Premium Member Only)", account, b);
  }
  // Archived comes first: a cache that is both archived and disabled shows the archive notice
  // alone.
  if (c.archived)
    b += "<p class=\"OldWarning\"><strong>This cache has been archived, but is available for viewing for archival "
         "purposes.</strong></p>\r\n";
  else if (d.disabled)
    b += "<p class=\"OldWarning\"><strong>Cache Issues:</strong></p><ul class=\"OldWarning\"><li>This cache is "
         "temporarily unavailable. Read the logs below to read the status for this cache.</li></ul>\r\n";
  // A find counts whether it is in the fixture's list of finders or was posted by this account
  // through the log form.
  bool found = std::find(c.finders.begin(), c.finders.end(), account) != c.finders.end() ||
               account_logged_found(c.code, account);
  if (found) b += "<p class=\"Success\"><strong>You logged this as Found " + c.last_found + "</strong></p>\r\n";
  b += "<div class=\"span-9\">\r\n<p class=\"cacheImage\"><a href=\"/about/cache_types.aspx\" target=\"_blank\" "
       "title=\"About Cache Types\"><img src=\"" +
       base + "/images/WptTypes/" + c.type_icon + ".gif\" alt=\"" + c.type_name + "\" title=\"" + c.type_name +
       "\" width=\"32\" height=\"32\" /></a></p>\r\n";
  b += "<h2 class=\"NoBottomSpacing\"><span id=\"ctl00_ContentBody_uxWaypointName\" class=\"GCCode\">" + c.code +
       "</span> <span id=\"ctl00_ContentBody_CacheName\">" + html_escape(c.title) + "</span></h2>\r\n";
  b += "<p class=\"Meta\"><span class=\"minorCacheDetails\">A " + std::string(d.event ? "Event" : "") + " cache\r\n" +
       sp(16) + "by <a href=\"/profile/?guid=" + hex_guid(static_cast<unsigned>(i), 999) + "\">" +
       html_escape(c.owner) + "</a></span></p>\r\n";
  // The label and its value stand on different lines, and Hidden is parted from its colon as well,
  // so a reader has to skip white space here.
  if (d.event)
    b += "<p class=\"Meta\"><span class=\"minorCacheDetails\">Event Date:\r\n" + sp(16) + d.event_date +
         "</span></p>\r\n";
  else
    b += "<p class=\"Meta\"><span class=\"minorCacheDetails\">Hidden\r\n" + sp(20) + ":\r\n" + sp(20) + c.placed +
         "</span></p>\r\n";
  std::string size = size_name(c.container);
  b += "<p class=\"Meta\">Size: <img src=\"/images/icons/container/" + size + ".gif\" alt=\"Size: " + size +
       "\" title=\"Size: " + size + "\" /></p>\r\n";
  b += "<p>Difficulty: <span id=\"ctl00_ContentBody_uxLegendScale\" title=\"(1 is easiest, 5 is hardest)\"><img "
       "src=\"/images/stars/" +
       star_image(c.difficulty) + ".gif\" alt=\"" + c.difficulty +
       " out of 5\" /></span>\r\nTerrain: <span id=\"ctl00_ContentBody_Localize12\" title=\"(1 is easiest, 5 is "
       "hardest)\"><img src=\"/images/stars/" +
       star_image(c.terrain) + ".gif\" alt=\"" + c.terrain + " out of 5\" /></span></p>\r\n";
  b += "<p><span class=\"favorite-value\">" + std::to_string(d.favorites) + "</span> Favorites</p>\r\n</div>\r\n";
  b += "<div class=\"LogVisit\"><a href=\"/seek/log.aspx?ID=" + c.cid + "\" class=\"lnk\">Log your visit</a></div>\r\n";
  // The position is given twice: in degrees and minutes as text, and as signed decimals with five
  // places in the link.
  b += "<div id=\"uxLatLonLink\"><span id=\"ctl00_ContentBody_LatLon\" style=\"font-weight:bold;\">" +
       site_coordinates(c.latitude, c.longitude) + "</span>\r\n<small><a id=\"ctl00_ContentBody_lnkConversions\" " +
       "title=\"Other Conversions\" href=\"/wpt/?lat=" + fixed5(c.latitude) + "&amp;lon=" + fixed5(c.longitude) +
       "&amp;detail=1\" target=\"_blank\">Other Conversions</a></small></div>\r\n";
  b += "<p><span id=\"ctl00_ContentBody_Location\">In " + c.region +
       " <small><a href=\"/map/default.aspx?lat=" + fixed5(c.latitude) + "&lng=" + fixed5(c.longitude) +
       "\">View Map</a></small></span></p>\r\n";
  if (!d.personal_note.empty())
    b += "<div id=\"cache_note_box\"><p id=\"cache_note\" class=\"NoBottomSpacing\">\r\n" + sp(20) +
         html_escape(d.personal_note) + "</p></div>\r\n";
  // Written unescaped, because the description is markup; escaping it would turn its pictures into
  // visible text.
  b += "<div class=\"UserSuppliedContent\">\r\n<span id=\"ctl00_ContentBody_ShortDescription\">" + d.short_description +
       "</span>\r\n</div>\r\n";
  b += "<div class=\"UserSuppliedContent\">\r\n<span id=\"ctl00_ContentBody_LongDescription\">" + d.long_description +
       "</span>\r\n</div>\r\n<p>\r\n<strong>\r\n" + sp(16) + "Additional Hints</strong>\r\n";
  // Both branches write an element with the id lnkDH, so its presence does not tell whether there
  // is a hint; the div_hint block does.
  if (d.hint.empty())
    b += "<a id=\"ctl00_ContentBody_lnkDH\" title=\"No hints available.\">No hints available.</a></p>\r\n";
  else
    b += "(<a id=\"ctl00_ContentBody_lnkDH\" href=\"#\" title=\"Encrypt\">Encrypt</a>)</p>\r\n<div id=\"div_hint\" "
         "class=\"span-8 WrapFix\">\r\n" +
         sp(12) + html_escape(d.hint) + "</div>\r\n";
  b += "<div class=\"CacheDetailNavigationWidget\">\r\n<h3 class=\"WidgetHeader\">\r\n" + sp(12) +
       "Attributes</h3>\r\n" + sp(12) + "<div class=\"WidgetBody\">";
  if (d.attributes.empty()) {
    b += "No attributes available</div>\r\n</div>\r\n";
  } else {
    for (auto& a : d.attributes)
      b += "<img src=\"/images/attributes/" + a + ".gif\" alt=\"" + a + "\" title=\"" + a +
           "\" width=\"30\" height=\"30\" /> ";
    b += "<p class=\"NoBottomSpacing\"><small><a href=\"/about/icons.aspx\" title=\"What are Attributes?\">What are "
         "Attributes?</a></small></p>\r\n</div>\r\n</div>\r\n";
  }
  // This span is written even when there are no spoiler pictures, unlike the inventory and
  // waypoint blocks, which are left out when empty.
  b += "<p class=\"NoBottomSpacing\">\r\n<span id=\"ctl00_ContentBody_Images\">";
  for (auto& s : d.spoilers)
    b += "<a href=\"" + s.address +
         "\" rel=\"lightbox\" class=\"lnk\"><img src=\"/images/stockholm/16x16/images.gif\" "
         "/><span>" +
         html_escape(s.title) + "</span></a><br />";
  b += "</span>\r\n" + sp(16) + "</p>\r\n";
  if (!d.inventory.empty()) {
    b += "<div class=\"CacheDetailNavigationWidget\"><h3 class=\"WidgetHeader\"><span "
         "id=\"ctl00_ContentBody_uxTravelBugList_uxInventoryLabel\">Inventory</span></h3>\r\n<div "
         "class=\"WidgetBody\"><ul>\r\n";
    for (auto& it : d.inventory)
      b += "<li>\r\n" + sp(20) + "<a href=\"" + base + "/track/details.aspx?guid=" + it.guid + "\" class=\"lnk\">\r\n" +
           sp(24) + "<img src=\"" + base + "/images/wpttypes/sm/" + it.icon + ".gif\" width=\"16\" /><span>" +
           html_escape(it.name) + "</span></a>\r\n" + sp(16) + "</li>\r\n";
    b += "</ul></div></div>\r\n";
  }
  if (!d.waypoints.empty()) {
    b += "<p><span id=\"ctl00_ContentBody_WaypointsInfo\" style=\"font-weight:bold;\">Additional "
         "Waypoints</span><br />\r\n<table class=\"Table\" id=\"ctl00_ContentBody_Waypoints\">\r\n<thead><tr><th>"
         "</th><th></th><th></th><th>Prefix</th><th>Lookup</th><th>Name</th><th>Coordinate</th><th></th></tr>"
         "</thead>\r\n<tbody>\r\n" +
         waypoint_rows(d, c) + "</tbody></table></p>\r\n";
  }
  if (d.gallery_images > 0)
    b += "<p><a id=\"ctl00_ContentBody_uxGalleryImagesLink\" title=\"View the Image Gallery\" "
         "href=\"gallery.aspx?guid=" +
         c.guid + "\">View the Image Gallery of " + std::to_string(d.gallery_images) + " images</a></p>\r\n";
  // The heading claims 40 visits more than there are logs, as if the page held just part of them:
  // 20 logs give 60 Logged Visits.
  b += "<h3 class=\"clear\">\r\n" + sp(24) + std::to_string(d.logs.size() + 40) + " Logged Visits</h3>\r\n";
  b += "<p><img src=\"/images/icons/icon_smile.gif\" alt=\"Found it\" title=\"Found it\" />" +
       std::to_string(d.found_count) +
       "&nbsp;<img src=\"/images/icons/icon_sad.gif\" alt=\"Didn't find it\" "
       "title=\"Didn't find it\" />" +
       std::to_string(d.dnf_count) + "&nbsp;</p>\r\n";
  b += "<table class=\"LogsTable\">\r\n";
  // A negative numlogs is raised to 0 before the cast, which would otherwise make it a huge
  // number. The min then keeps the loop inside the vector: 5 of 20 logs give 5 rows, and 500 give
  // 20.
  std::size_t shown = std::min<std::size_t>(d.logs.size(), static_cast<std::size_t>(std::max(numlogs, 0)));
  for (std::size_t k = 0; k < shown; ++k) b += log_row(d.logs[k], k);
  b += "</table>\r\n";
  return site_page(c.code + " " + html_escape(c.title) + " (" + c.type_name + ") in " + c.region, account, b);
}

}  // namespace tovik::site
