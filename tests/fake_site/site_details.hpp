// What the test listing site's details pages show of each fixture cache:
// descriptions with pictures in them, hint, attributes, spoiler images, logs
// (some with pictures), additional waypoints, an inventory and favourite
// points. Generated from the cache's index in the fixture, so every run sees
// the same pages. A few caches are special: member-only caches show the
// member-only notice, archived and disabled caches their banners, events an
// event date, the unpublished cache and unknown guids an error page.
#pragma once

#include <string>
#include <vector>

#include "fake_site/site_fixture.hpp"

namespace tovik::site {

struct DetailImage {
  std::string address;  // absolute
  std::string title;
};

struct DetailLog {
  std::string icon;  // "icon_smile" …
  std::string date;
  std::string finder;
  std::string finder_guid;
  std::string text;  // HTML as the site shows it
  std::vector<DetailImage> images;
  int comment_form = 0;  // which of the site's three layouts the log uses
};

struct DetailWaypoint {
  std::string prefix;  // "PK"
  std::string name;    // plain text
  bool linked = false;
  std::string coordinates;  // the site's text, or "???"
  std::string note;
};

struct DetailItem {
  std::string guid;
  std::string icon;  // "21" for a travel bug
  std::string name;  // plain text
};

struct CacheDetails {
  bool event = false;
  bool disabled = false;
  bool found_by_account = false;  // for the account in the fixture's finders
  std::string event_date;
  std::string personal_note;
  std::string short_description;        // HTML
  std::string long_description;         // HTML
  std::string hint;                     // plain text, "" = none
  std::vector<std::string> attributes;  // image names
  std::vector<DetailImage> spoilers;
  std::vector<DetailLog> logs;  // newest first; the page shows the first numlogs
  std::vector<DetailWaypoint> waypoints;
  std::vector<DetailItem> inventory;
  int favorites = 0;
  int found_count = 0;
  int dnf_count = 0;
  int gallery_images = 0;
};

// The details of fixture cache c; base: the site's address for absolute links
// ("https://127.0.0.1:PORT").
CacheDetails details_of(const FixtureCache& c, const std::string& base);

// The whole details page for an account ("" = logged out) with up to numlogs logs.
std::string details_page(const FixtureCache& c, const std::string& base, const std::string& account, int numlogs);

// The site's coordinate text "N 35° 41.693 E 139° 49.807".
std::string site_coordinates(double latitude, double longitude);
// The profile page's overview of an account's found caches, or of its trackables.
std::string overview_page(const std::string& account, bool trackables);

}  // namespace tovik::site
