/*
 * Makes the trackable items of the test site and renders their pages. build_trackables numbers the
 * inventory items of the fixture caches and derives their fields from that number, then adds fixed
 * items for special cases; fixture_trackables builds the list once and the two lookups search it.
 * trackable_page takes the history apart from the item, so a caller can pass rows beyond the
 * built-in ones. Nothing is random, so every run yields the same pages. Some fields hold plain
 * text that is escaped on output, others hold finished markup that is written as it is.
 */
#include "fake_site/site_trackables.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "fake_site/site_details.hpp"
#include "fake_site/site_fixture.hpp"
#include "fake_site/site_markup.hpp"

namespace tovik::site {

namespace {

// The indent of the markup. n must not be negative, as the cast would turn it into a huge length.
std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

std::string upper(std::string s) {
  // toupper is undefined for negative values, which a plain char can hold for bytes above 127,
  // hence the detour through unsigned char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Codes of the site's alphabet from a number.
std::string code_of(unsigned n, std::size_t length) {
  // 31 characters, without I, L, O, S and U; the 31s below must match this length.
  static const char alphabet[] = "0123456789ABCDEFGHJKMNPQRTVWXYZ";
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    out.push_back(alphabet[n % 31]);
    // Takes the lowest digit first. The added term keeps the later characters from all being "0"
    // once n is used up: code_of(977, 5) goes through 977, 38, 15, 21 and 28 and gives "G7FNX".
    n = n / 31 + 7 * static_cast<unsigned>(i + 1);
  }
  return out;
}

// The rows pick from these lists by remainder (% 8 for users, % 4 for regions, % 6 for icons), so
// a change of a list's length needs the same change there. The names are plain text: the "&" in
// the last one is escaped only when a page is written.
const char* const kUsers[] = {"mossfinder",  "harbour_hawk", "sakura-seeker", "Team Kappa",
                              "lanternlady", "Old Compass",  "kitsune_9",     "river&rock"};
const char* const kRegions[] = {"Tokyo, Japan", "Chiba, Japan", "Kanagawa, Japan", "Saitama, Japan"};
const char* const kIcons[] = {"icon_visited", "dropped_off", "picked_up", "icon_discovered", "transfer", "icon_note"};

// Makes a history from a seed, the same rows for the same seed. Each row has a number v, and its
// icon, month, day, user, cache and region are remainders of v.
std::vector<TrackableEntry> history_of(unsigned seed, int rows) {
  std::vector<TrackableEntry> out;
  for (int k = 0; k < rows; ++k) {
    // Seed 1 starts at v = 31: icon 31 % 6 = 1 (dropped_off), user 31 % 8 = 7 (river&rock) and
    // region 31 % 4 = 3 (Saitama).
    unsigned v = seed * 31u + static_cast<unsigned>(k);
    TrackableEntry e;
    e.icon = kIcons[v % 6];
    char date[32];
    // Months run from 1 to 12 and days only to 28, so that every date exists. The year falls by
    // one every six rows. For v = 31 in the first row this gives "2/6/2012".
    std::snprintf(date, sizeof date, "%u/%u/%u", 1 + (v * 7) % 12, 1 + (v * 11) % 28, 2012 - k / 6);
    e.date = date;
    e.user = kUsers[v % 8];
    char guid[48];
    // The product wraps around at 32 bits, which spreads neighbouring values of v over the first
    // group. The text always has the 36 characters of a GUID.
    std::snprintf(guid, sizeof guid, "%08x-77aa-4bbb-8ccc-%012x", v * 2654435761u, v);
    e.user_guid = guid;
    // Handing the item on from person to person names no cache.
    if (e.icon != "transfer") {
      // The remainder needs at least one fixture cache. A transfer row skips this block and leaves
      // the cache empty, which history_rows takes as its sign to write no cache link.
      const auto& caches = fixture_caches();
      const FixtureCache& c = caches[v % caches.size()];
      e.cache = c.title;
      e.cache_guid = c.guid;
      e.region = kRegions[v % 4];
    }
    // Comments are finished HTML and are written unescaped. They take turns by row: one with a
    // line break and an entity, one with an image, one of plain words.
    e.comment = "Entry " + std::to_string(k + 1) + ": " +
                (k % 3 == 0   ? std::string("Moved on towards the coast.\r\nThanks for the trip &amp; the view!")
                 : k % 3 == 1 ? std::string("A quick visit <img src=\"/images/icons/icon_smile.gif\" "
                                            "border=\"0\" /> on the way home.")
                              : std::string("Seen at the event."));
    out.push_back(std::move(e));
  }
  return out;
}

// The generated items come first and the fixed ones after them, which is also the order in which
// the lookups search.
std::vector<FixtureTrackable> build_trackables() {
  std::vector<FixtureTrackable> all;
  unsigned n = 0;
  // The inventory items of the fixture caches, each once.
  for (const FixtureCache& c : fixture_caches()) {
    CacheDetails d = details_of(c, "");
    for (const DetailItem& item : d.inventory) {
      // An item lying in several caches is kept for the first of them, whose title becomes its
      // last known place. A repeat is skipped before the count goes up and uses no number.
      if (std::any_of(all.begin(), all.end(), [&](const FixtureTrackable& t) { return t.guid == item.guid; })) continue;
      // Numbers start at 1 and the fields below follow from them, so a new inventory item in an
      // earlier cache changes the codes, owners and counts of the items after it. Item 1 gets
      // "TBG7FNX", owner harbour_hawk, gallery 4001 with 1 image, and 13.5mi.
      ++n;
      FixtureTrackable t;
      t.guid = item.guid;
      t.reference = "TB" + code_of(n * 977u, 5);
      t.tracking = code_of(n * 7919u + 13u, 6);
      t.title = item.name;
      t.type_image = "/images/wpttypes/" + item.icon + ".gif";
      t.owner = kUsers[n % 8];
      t.owner_guid = "0a0b0c0d-1111-4222-8333-" + code_of(n, 12);
      t.released = "Saturday, " + std::to_string(1 + n % 28) + " May 2010";
      t.origin = kRegions[n % 4];
      t.spotted = c.title;
      t.goal = "Travel from cache to cache around " + std::string(kRegions[(n + 1) % 4]) + ".";
      t.about = "Item number " + std::to_string(n) + " of the <b>test</b> series.";
      t.gallery_id = std::to_string(4000 + n);
      // Gives 0, 1 or 2, so the generated items cover all the usual gallery cases of the page: no
      // link, the singular text and the plural one.
      t.gallery_images = static_cast<int>(n % 3);
      t.map_id = std::to_string(8000 + n);
      t.distance = std::to_string(10 + n * 3) + ".5mi";
      // Three to five rows, and the record count below equals them, so the pager of these items
      // agrees with their table.
      t.history = history_of(n, 3 + static_cast<int>(n % 3));
      t.total_records = static_cast<int>(t.history.size());
      all.push_back(std::move(t));
    }
  }

  // A long history with pictures and a mission.
  FixtureTrackable heron;
  heron.guid = "5e1f0a77-2c3d-4e5f-8a9b-0c1d2e3f4a5b";
  heron.reference = "TB7H1ST";
  heron.tracking = "HRN492";
  // The title is plain text and gets escaped on the page, whereas origin, goal and about are
  // written unchanged; that is why the origin below already spells its "&" as an entity.
  heron.title = "Hiker the Heron & Friends";
  heron.type_image = "/images/wpttypes/21.gif";
  heron.owner = "lanternlady";
  heron.owner_guid = "9f8e7d6c-5b4a-4392-8170-6f5e4d3c2b1a";
  heron.released = "Friday, 03 June 2011";
  heron.origin = "Sumida, Tokyo &amp; Chiba";
  heron.spotted = "Lantern Walk";
  heron.goal =
      "Visit every shrine along the river <img src=\"/images/icons/icon_smile.gif\" border=\"0\" /> and send a "
      "photo:<br /><img src=\"https://pictures.test/heron/mission.jpg\" />";
  heron.about =
      "A wooden heron on a key ring.<br />\r\n    <img src=\"https://pictures.test/heron/tag.jpg\" alt=\"tag\" />";
  heron.gallery_id = "77123";
  heron.gallery_images = 3;
  heron.map_id = "77124";
  heron.distance = "100.0mi";
  // More records than the 14 rows made below, so the pager names a total that the table does not
  // reach.
  heron.total_records = 37;
  heron.history = history_of(101, 14);
  // Broken rows show the user's name without a profile link. Index 8 relies on the history having
  // at least nine rows.
  heron.history[2].broken = true;
  heron.history[8].broken = true;
  all.push_back(std::move(heron));

  // The one the settings name by default, so the demo finds it at once.
  FixtureTrackable demo;
  demo.guid = "7a5e0000-1111-4222-8333-0000d3a0b0c1";
  demo.reference = "TB7HPQD";
  demo.tracking = "TVK123";
  demo.title = "Tvk Travel Bug";
  demo.type_image = "/images/wpttypes/21.gif";
  demo.owner = "mossfinder";
  demo.owner_guid = "0f0e0d0c-0b0a-4908-8706-050403020100";
  demo.released = "Sunday, 01 January 2012";
  demo.origin = "Tokyo, Japan";
  demo.spotted = "Riverside Lantern Bridge";
  demo.goal = "Visit the caches along the river and come back home.";
  demo.about = "A small metal tag on a key ring.";
  demo.gallery_id = "66001";
  demo.gallery_images = 1;
  demo.map_id = "66002";
  demo.distance = "42.0mi";
  // Seed 202 starts at v = 6262, and 6262 % 6 = 4 is the transfer icon, so the first row of this
  // item names no cache.
  demo.history = history_of(202, 5);
  demo.total_records = 12;
  all.push_back(std::move(demo));

  // No goal, no details, no history; a type image of its own.
  FixtureTrackable pebble;
  pebble.guid = "c0ffee00-1234-4abc-9def-00aa11bb22cc";
  pebble.reference = "TB2NOGL";
  pebble.tracking = "PBL101";
  pebble.title = "Quiet Pebble";
  pebble.type_image = "/images/bugs/pebble.gif";
  pebble.owner = "Old Compass";
  pebble.owner_guid = "aaaabbbb-cccc-4ddd-8eee-ffff00001111";
  pebble.released = "Monday, 09 January 2012";
  pebble.origin = "Chiba, Japan";
  pebble.gallery_id = "55001";
  // Neither 0 nor 1, so the page does write a gallery link, with the count raised to zero: "View
  // All 0 Gallery Images".
  pebble.gallery_images = -1;
  pebble.map_id = "55002";
  pebble.distance = "0.0mi";
  all.push_back(std::move(pebble));

  // Its page finds the session gone on every other request.
  FixtureTrackable sleepy;
  sleepy.guid = "0d0e0a0d-5e55-4100-8000-5e5510000001";
  sleepy.reference = "TB4LGIN";
  sleepy.tracking = "SLP777";
  sleepy.title = "Sleepy Owl";
  sleepy.type_image = "/images/wpttypes/21.gif";
  sleepy.owner = "kitsune_9";
  sleepy.owner_guid = "12121212-3434-4565-8787-909090909090";
  sleepy.released = "Tuesday, 14 February 2012";
  sleepy.origin = "Saitama, Japan";
  sleepy.spotted = "In the hands of kitsune_9.";
  sleepy.goal = "Stay awake.";
  sleepy.distance = "12.0mi";
  sleepy.history = history_of(303, 2);
  sleepy.total_records = 2;
  sleepy.expires_session = true;
  all.push_back(std::move(sleepy));

  // A page of late 2012, whose history reports far more records than it shows.
  FixtureTrackable late;
  late.guid = "1a7e2012-0000-4000-8000-00000000ab12";
  late.reference = "TB5LATE";
  late.tracking = "LTE512";
  late.title = "Late Lantern";
  late.type_image = "/images/wpttypes/21.gif";
  late.owner = "harbour_hawk";
  late.owner_guid = "20122012-3434-4565-8787-909090902012";
  late.released = "Wednesday, 14 November 2012";
  late.origin = "Kanagawa, Japan";
  late.spotted = "Riverside Lantern Bridge";
  late.goal = "Go as far as the road goes.";
  late.about = "A brass lantern charm.";
  late.gallery_id = "44001";
  late.map_id = "44002";
  late.distance = "17229.9mi";
  late.history = history_of(404, 10);
  late.total_records = 167;
  // Changes two things on the page: the row icons become numbered PNG files without the base
  // address, and the "&nbsp;" after the distance goes away.
  late.late_layout = true;
  all.push_back(std::move(late));

  // A page that names itself by a reference code no file may carry.
  FixtureTrackable odd;
  odd.guid = "badc0de0-0000-4000-8000-000000000bad";
  // Written to the page as it stands, in the title and in the reference line, so a reader of the
  // page gets the slashes and dots too.
  odd.reference = "../../TB9EVIL";
  odd.tracking = "EVL666";
  odd.title = "Odd Reference";
  odd.type_image = "/images/wpttypes/21.gif";
  odd.owner = "mossfinder";
  odd.owner_guid = "01010101-0202-4303-8404-050505050505";
  odd.released = "Sunday, 01 April 2012";
  odd.origin = "Nowhere";
  odd.distance = "1.0mi";
  all.push_back(std::move(odd));
  return all;
}

// The site's log type number of an icon, as later pages name their icons.
std::string log_type_of_icon(const std::string& icon) {
  static const std::pair<const char*, const char*> rows[] = {{"icon_note", "4"},        {"dropped_off", "14"},
                                                             {"picked_up", "13"},       {"transfer", "19"},
                                                             {"icon_discovered", "48"}, {"icon_visited", "75"}};
  for (const auto& [name, number] : rows)
    if (icon == name) return number;
  // Each icon in kIcons has a row above, so this number is only for a name outside that list.
  return "2";
}

// What a history row says its user did.
std::string action_of(const std::string& icon) {
  // These phrases end in a preposition because the link to the cache follows them. The last one,
  // which a transfer gets, is complete in itself, since such a row has no cache.
  if (icon == "dropped_off") return "placed it in";
  if (icon == "picked_up") return "retrieved it from";
  if (icon == "icon_visited") return "took it to";
  if (icon == "icon_discovered") return "discovered it at";
  if (icon == "icon_note") return "posted a note for it at";
  return "grabbed it";
}

// The rows as the site lays them out: each cell on lines of its own, the user
// cell saying what happened, the region cell ending in "&nbsp;", a link to
// the log, then the comment's row.
std::string history_rows(const std::vector<TrackableEntry>& history, const std::string& base, bool late_layout) {
  std::string b;
  for (std::size_t k = 0; k < history.size(); ++k) {
    const TrackableEntry& e = history[k];
    b += sp(8) + "<tr class=\"Data BorderTop\">\r\n";
    // Both forms bring the closing quote of the src attribute with them; the text that follows
    // continues with the next attribute.
    std::string icon = late_layout ? "/images/logtypes/" + log_type_of_icon(e.icon) + ".png\""
                                   : base + "/images/icons/" + e.icon + ".gif\"";
    b += sp(12) + "<td width=\"105\">\r\n" + sp(16) + "<img src=\"" + icon +
         " width=\"16\" height=\"16\" alt=\"\" />&nbsp;" + e.date + "\r\n" + sp(12) + "</td>\r\n";
    std::string user =
        e.broken ? html_escape(e.user)
                 : "<a href=\"" + base + "/profile/?guid=" + e.user_guid + "\">" + html_escape(e.user) + "</a>";
    // Without a cache the region cell is still written, empty but for "&nbsp;", so that each row
    // keeps its four cells, the number the comment's colspan counts on.
    if (e.cache.empty())
      b += sp(12) + "<td>\r\n" + sp(16) + user + " " + action_of(e.icon) + "\r\n" + sp(12) + "</td>\r\n" + sp(12) +
           "<td>\r\n" + sp(16) + "\r\n" + sp(16) + "&nbsp;\r\n" + sp(12) + "</td>\r\n";
    else
      b += sp(12) + "<td>\r\n" + sp(16) + user + " " + action_of(e.icon) + " <a href=\"" + base +
           "/seek/cache_details.aspx?guid=" + e.cache_guid + "\">" + html_escape(e.cache) + "</a>\r\n" + sp(12) +
           "</td>\r\n" + sp(12) + "<td>\r\n" + sp(16) + html_escape(e.region) + "&nbsp;\r\n" + sp(12) + "</td>\r\n";
    // The row's user_guid serves a second time here, as the id of the log.
    b += sp(12) + "<td width=\"70\">\r\n" + sp(16) + "<a href=\"" + base + "/track/log.aspx?LUID=" + e.user_guid +
         "\" title=\"Visit Log\">Visit Log</a>\r\n" + sp(12) + "</td>\r\n";
    b += sp(8) + "</tr>\r\n" + sp(8) + "<tr class=\"Data BorderBottom\">\r\n" + sp(12) + "<td colspan=\"4\">\r\n" +
         sp(16) + e.comment + "\r\n" + sp(12) + "</td>\r\n" + sp(8) + "</tr>\r\n" + sp(4) + "\r\n";
  }
  return b;
}

}  // namespace

const std::vector<FixtureTrackable>& fixture_trackables() {
  // Built on the first call, once even if several threads arrive together, and not changed
  // afterwards, so the pointers handed out by the lookups stay valid while the program runs.
  static const std::vector<FixtureTrackable> all = build_trackables();
  return all;
}

// The GUID has to match exactly, upper and lower case included.
const FixtureTrackable* trackable_by_guid(const std::string& guid) {
  for (const FixtureTrackable& t : fixture_trackables())
    if (t.guid == guid) return &t;
  return nullptr;
}

// Accepts the tracking number or the reference code in either case: "tvk123" and "TB7HPQD" both
// find the demo item. An empty key finds nothing, even if an item had an empty code.
const FixtureTrackable* trackable_by_tracker(const std::string& key) {
  std::string k = upper(key);
  for (const FixtureTrackable& t : fixture_trackables())
    if (!k.empty() && (upper(t.tracking) == k || upper(t.reference) == k)) return &t;
  return nullptr;
}

// Renders an item's page for a visitor; an empty account means nobody is logged in. All rows
// passed in are written to the table, so the caller decides which ones appear and in what order.
std::string trackable_page(const FixtureTrackable& t, const std::vector<TrackableEntry>& history,
                           const std::string& base, const std::string& account) {
  std::string b;
  b += "<div id=\"ctl00_ContentBody_BugHeader\">\r\n<h2><img id=\"ctl00_ContentBody_BugTypeImage\" "
       "class=\"TravelBugHeaderIcon\" src=\"" +
       t.type_image + "\" alt=\"\" /><span id=\"ctl00_ContentBody_lbHeading\">" + html_escape(t.title) +
       "</span></h2>\r\n</div>\r\n";
  // A visitor who is not logged in is sent to the login page to log it.
  std::string log_link =
      account.empty() ? "/login/default.aspx?RESET=Y&amp;redir=%2ftrack%2fdetails.aspx%3ftracker%3d" + t.reference
                      : "log.aspx?wid=" + t.guid;
  // The link for a visitor without an account carries the return address percent-encoded, so that
  // its own "?" and "=" stay inside the redir parameter.
  b += "<p class=\"TrackableLog\"><a id=\"ctl00_ContentBody_LogLink\" title=\"Found it? Log it!\" href=\"" + log_link +
       "\">Found it? Log it!</a></p>\r\n";
  b += "<dl class=\"BugDetailsList\">\r\n<dt>Owner:</dt>\r\n<dd><a id=\"ctl00_ContentBody_BugDetails_BugOwner\" "
       "title=\"Visit User's Profile\" href=\"" +
       base + "/profile/?guid=" + t.owner_guid + "\">" + html_escape(t.owner) + "</a></dd>\r\n";
  b += "<dt>Released:</dt>\r\n<dd><span id=\"ctl00_ContentBody_BugDetails_BugReleaseDate\">" + t.released +
       "</span></dd>\r\n";
  b += "<dt>Origin:</dt>\r\n<dd><span id=\"ctl00_ContentBody_BugDetails_BugOrigin\">" + t.origin + "</span></dd>\r\n";
  // An item with no known place gets plain text in place of the link, so readers meet both forms
  // of this entry.
  if (!t.spotted.empty())
    b += "<dt>Recently Spotted:</dt>\r\n<dd><a id=\"ctl00_ContentBody_BugDetails_BugLocation\" title=\"Visit "
         "Listing\" href=\"" +
         base + "/seek/cache_details.aspx?guid=0\">" + html_escape(t.spotted) + "</a></dd>\r\n";
  else
    b += "<dt>Recently Spotted:</dt>\r\n<dd>Unknown Location</dd>\r\n";
  b += "</dl>\r\n<p>Tracking Number: <em>(printed on the item)</em>. Use <strong>" + t.reference +
       "</strong> to reference this item.</p>\r\n";
  // Goal and about each in a div of their own; the about text is the second
  // paragraph, after the one of the item's picture.
  b += "<h3>\r\n" + sp(4) + "Current GOAL\r\n</h3>\r\n<div id=\"TrackableGoal\">\r\n<p>\r\n" + sp(4) +
       (t.goal.empty() ? std::string("There is currently no goal for this item.") : t.goal) + "\r\n</p>\r\n</div>\r\n";
  b += "<h3>\r\n" + sp(4) + "About This Item\r\n</h3>\r\n<div id=\"TrackableDetails\">\r\n<p>\r\n" + sp(4) +
       "\r\n</p>\r\n<p>\r\n" + sp(4) + (t.about.empty() ? std::string("No additional details available.") : t.about) +
       "\r\n</p>\r\n</div>\r\n<div id=\"ctl00_ContentBody_BugDetails_uxAbuseReport\">\r\n<a "
       "href=\"/about/abuse.aspx\">Report abuse</a>\r\n</div>\r\n";
  // The singular has a wording of its own. Zero images write no link at all, while a negative
  // count falls into the plural branch and is shown as 0.
  if (t.gallery_images == 1)
    b += "<p><a href=\"gallery.aspx?ID=" + t.gallery_id +
         "\" title='View Gallery Images'>View 1 Gallery Image</a></p>\r\n";
  else if (t.gallery_images != 0)
    b += "<p><a href=\"gallery.aspx?ID=" + t.gallery_id + "\" title='View Gallery Images'>View All " +
         std::to_string(std::max(t.gallery_images, 0)) + " Gallery Images</a></p>\r\n";
  if (!t.map_id.empty()) b += "<p><a href=\"map_gm.aspx?ID=" + t.map_id + "\" title=\"View Map\">View Map</a></p>\r\n";
  b += "<h3>\r\n" + sp(4) + "Tracking History (" + t.distance + (t.late_layout ? "" : "&nbsp;") +
       ") <a href=\"map_gm.aspx?ID=" + t.map_id + "\">View Map</a>\r\n</h3>\r\n";
  b += "<table class=\"Table BugLogs\">\r\n" + sp(4) + "<tbody>\r\n" + history_rows(history, base, t.late_layout) +
       sp(4) + "</tbody>\r\n</table>\r\n";
  // The site counts every record, also those beyond the ten it shows.
  int posted = static_cast<int>(history.size()) - static_cast<int>(t.history.size());
  // Rows beyond the item's own count as newly posted: the heron has 37 records and 14 rows, so 15
  // rows passed in make 38. A history cut short would give a negative number, which counts as
  // zero, so ten rows still report 37. The total is never less than the rows shown.
  int total = std::max<int>(t.total_records + std::max(posted, 0), static_cast<int>(history.size()));
  // The upper end stops at ten or at the total if that is lower: 167 records give "1 to 10 of
  // 167", two give "1 to 2 of 2".
  b += "<ul class=\"pager\"><li class=\"pager-info\">Showing 1 to " + std::to_string(std::min<int>(total, 10)) +
       " of " + std::to_string(total) + " records &nbsp;</li></ul>\r\n";
  return site_page("(" + t.reference + ") " + html_escape(t.title), account, b);
}

std::string missing_trackable_page(const std::string& account) {
  // The heading has the same id as on an item's page, so only its text and the error message tell
  // a reader that the item is missing.
  return site_page("Trackable Item Details", account,
                   "<h2 class=\"WrapFix\">\r\n" + sp(8) +
                       "<img id=\"ctl00_ContentBody_BugTypeImage\" class=\"TravelBugHeaderIcon\" "
                       "src=\"../images/WptTypes/21.gif\" style=\"border-width:0px;\" />\r\n" +
                       sp(8) + "<span id=\"ctl00_ContentBody_lbHeading\">Trackable Item Details</span>\r\n" + sp(4) +
                       "</h2>\r\n" + sp(4) +
                       "<span id=\"ctl00_ContentBody_ErrorMessage\"><p class=\"Warning\"><img "
                       "src=\"/images/icon_Boardattention.gif\" alt='Attention!' />The Travel Bug you requested does "
                       "not exist in the system.</p></span>\r\n");
}

}  // namespace tovik::site
