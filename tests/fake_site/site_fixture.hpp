// The test listing site's data: a fixed set of caches around the default
// search point, their owners and finders, and the sessions of logged-in
// clients. Everything is generated from fixed seeds, so every run and every
// test sees the same caches.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tovik::site {

struct FixtureCache {
  std::string code;   // "GC…"
  std::string guid;   // lower-case hexadecimal with dashes
  std::string cid;    // digits
  std::string title;  // plain text (escaped when written into pages)
  std::string owner;
  std::string owner_id;  // digits
  std::string region;    // "Tokyo, Japan"
  std::string placed;    // "10/12/2019"
  std::string last_found;
  int type = 1;            // the store's type code, 1..13
  std::string type_icon;   // the site's type image name ("2", "3", "earthcache" …)
  std::string type_name;   // "Traditional Cache" …
  int container = 8;       // the LOC container number
  std::string difficulty;  // "1" … "5" in halves
  std::string terrain;
  double latitude = 0;
  double longitude = 0;
  bool member_only = false;
  bool archived = false;  // shown struck through
  bool is_new = false;
  bool unpublished = false;  // a code search answers "Cache is Unpublished"
  int favorites = 0;
  bool ratings_in_row = true;  // result rows show "(D/T)", else the favourite rank
  std::vector<std::string> finders;
};

// The default search point of Tovik's settings: 35 41.638 N, 139 49.703 E.
inline constexpr double kCenterLatitude = 35.693967;
inline constexpr double kCenterLongitude = 139.828383;

// The number of caches generated (the unpublished one comes on top). It can
// be changed before the caches are first used (tovik-test-site --caches N),
// so that lists of thousands of caches can be searched; the first 130 are the
// same whatever the number.
inline constexpr int kDefaultFixtureCaches = 130;
inline constexpr int kMinFixtureCaches = 13;
inline constexpr int kMaxFixtureCaches = 20000;
bool set_fixture_cache_count(int count);
const std::vector<FixtureCache>& fixture_caches();
const FixtureCache* cache_by_code(const std::string& code);
const FixtureCache* cache_by_guid(const std::string& guid);
const FixtureCache* cache_by_cid(const std::string& cid);

// The site's type filter identifier of a type code (0 = all types).
std::string type_identifier(int type);
// The type code of a filter identifier; -1 when unknown.
int type_of_identifier(const std::string& identifier);

double distance_km(double lat1, double lon1, double lat2, double lon2);
double bearing_deg(double lat1, double lon1, double lat2, double lon2);

// The direction image key of a result row: "distance|bearing" scrambled with
// the site's 13-character key and percent-encoded.
std::string scramble_direction(const std::string& plain);

// Accounts: the demo account, one that has not agreed to the waypoint licence
// (its LOC downloads answer with the agreement page) and one whose pages carry
// a view state split into two parts.
struct SiteAccount {
  std::string login_id;
  std::string password;
  bool agreed_licence = true;
  bool split_viewstate = false;
};
const std::vector<SiteAccount>& site_accounts();
const SiteAccount* account_named(const std::string& login_id);

// What the site remembers of one logged-in client, by its session cookie.
struct Session {
  std::string account;
  // The current result list: indexes into fixture_caches(), the page shown.
  std::vector<std::size_t> results;
  int page = 1;
  double origin_latitude = kCenterLatitude;
  double origin_longitude = kCenterLongitude;
  std::string list_key;           // the form action query of the result pages
  std::string list_viewstate[2];  // of the current ten-page group
  std::string form_viewstate[2];  // of the search form page
};

class Sessions {
 public:
  static Sessions& instance();
  // A new session for an account; returns its cookie value.
  std::string open(const std::string& account);
  // Ends a session, as the site does when it runs out.
  void close(const std::string& cookie);
  // Runs f on the session of a cookie value under the lock; false when there is none.
  template <class F>
  bool with(const std::string& cookie, F&& f) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(cookie);
    if (it == sessions_.end()) return false;
    f(it->second);
    return true;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, Session> sessions_;
};

// A view state text: Base64 with "+", "/" and "=" in it, different per call.
std::string new_viewstate(std::size_t bytes = 600);
// The session cookie's name.
inline constexpr const char* kSessionCookie = "tvk_session";
std::string session_cookie_of(const std::string& cookie_header);

std::string html_escape(const std::string& text);
std::string url_decode(const std::string& text);

}  // namespace tovik::site
