// The trackables of the test listing site: one for every inventory item of
// the fixture caches, and a few travelling alone — one with a long history,
// pictures and a mission, a plain one without goal, details or history, one
// whose page finds the session run out, one in the layout of late 2012, and
// one whose page names itself by a reference code no file may carry. Unknown keys get the site's "does not
// exist" page; the one the settings name by default is there too. Logs
// posted while the site runs are added to the history.
#pragma once

#include <string>
#include <vector>

namespace tovik::site {

struct TrackableEntry {
  std::string icon;  // "icon_visited", "dropped_off" …
  std::string date;
  std::string user;
  std::string user_guid;
  std::string cache;       // plain text, "" when the entry names no cache
  std::string cache_guid;  // of the cache link
  std::string region;
  std::string comment;  // HTML as the site shows it
  bool broken = false;  // the row lacks its user link (as on some old rows)
};

struct FixtureTrackable {
  std::string guid;
  std::string reference;   // "TB…", the public code
  std::string tracking;    // the number printed on the item (secret)
  std::string title;       // plain text
  std::string type_image;  // "/images/wpttypes/21.gif", or any other image
  std::string owner;
  std::string owner_guid;
  std::string released;
  std::string origin;   // plain text
  std::string spotted;  // plain text, "" when unknown
  std::string goal;     // HTML, "" = none
  std::string about;    // HTML, "" = none
  std::string gallery_id;
  int gallery_images = 0;  // -1: the site's "View All 0" link
  std::string map_id;
  std::string distance;  // "123.4mi"
  int total_records = 0;
  std::vector<TrackableEntry> history;  // newest first
  bool expires_session = false;         // every other request finds the session gone
  // The layout of late 2012: history icons by log type number
  // ("/images/logtypes/14.png") and no "&nbsp;" after the distance.
  bool late_layout = false;
};

const std::vector<FixtureTrackable>& fixture_trackables();
// By guid, or by tracking number or reference code (any case).
const FixtureTrackable* trackable_by_guid(const std::string& guid);
const FixtureTrackable* trackable_by_tracker(const std::string& key);

// The details page; `history` stands for the trackable's own. Without an
// account it is the page a visitor who is not logged in sees: its log link
// leads to the login page.
std::string trackable_page(const FixtureTrackable& t, const std::vector<TrackableEntry>& history,
                           const std::string& base, const std::string& account);
// The site's page for a trackable it does not know.
std::string missing_trackable_page(const std::string& account);

}  // namespace tovik::site
