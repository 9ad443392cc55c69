/*
 * Makes up the listing site's caches and holds the accounts, sessions and text helpers its pages
 * need. build() derives nearly every cache field from the index by remainders, and positions from
 * a generator with a fixed seed, then overwrites a few caches by hand. The first call of
 * fixture_caches() builds the set and keeps it, so a different count must be set before then. The
 * lookups return pointers into that one vector, which stay valid afterwards. Sessions are kept
 * under random cookies behind a mutex.
 */
#include "fake_site/site_fixture.hpp"

#include <cmath>
#include <cstdio>
#include <random>

namespace tovik::site {

namespace {

struct TypeRow {
  int code;
  const char* icon;
  const char* name;
  const char* identifier;
};
// Each row's code is also its position: build() and type_identifier() index the table by type, so
// rows must stay in this order without gaps.
const TypeRow kTypes[] = {
    {0, "", "All Geocaches", "9a79e6ce-3344-409c-bbe9-496530baf758"},
    {1, "2", "Traditional Cache", "32bc9333-5e52-4957-b0f6-5a2c8fc7b257"},
    {2, "3", "Multi-cache", "a5f6d0ad-d2f2-4011-8c14-940a9ebf3c74"},
    {3, "9", "Project APE Cache", "2555690d-b2bc-4b55-b5ac-0cb704c0b768"},
    {4, "8", "Unknown Cache", "40861821-1835-4e11-b666-8d41064d03fe"},
    {5, "5", "Letterbox Hybrid", "4bdd8fb2-d7bc-453f-a9c5-968563b15d24"},
    {6, "1858", "Wherigo Cache", "0544fa55-772d-4e5c-96a9-36a51ebcf5c9"},
    {7, "6", "Event Cache", "69eb8534-b718-4b35-ae3c-a856a55b0874"},
    {8, "mega", "Mega-Event Cache", "69eb8535-b718-4b35-ae3c-a856a55b0874"},
    {9, "13", "Cache In Trash Out Event", "57150806-bc1a-42d6-9cf0-538d171a2d22"},
    {10, "earthcache", "Earthcache", "c66f5cf3-9523-4549-b8dd-759cd2f18db8"},
    {11, "1304", "GPS Adventures Exhibit", "72e69af2-7986-4990-afd9-bc16cbbb4ce3"},
    {12, "4", "Virtual Cache", "294d4360-ac86-4c83-84dd-8113ef678d7e"},
    {13, "11", "Webcam Cache", "31d2ae3c-c358-4b5f-8dcd-2185bf472d3d"},
};

// The lengths of this and the next four arrays are written out as remainders in build() (16, 16,
// 8, 4 and 8); change both together.
const char* const kFirst[] = {"Riverside", "Old",    "Hidden", "Quiet",  "Lantern", "Maple",  "Harbour", "Stone",
                              "Temple",    "Sakura", "Little", "Silent", "Copper",  "Willow", "Misty",   "North"};
const char* const kSecond[] = {"Bridge", "Garden", "Shrine", "Path",  "Corner",  "Bench", "Tower", "Gate",
                               "Pond",   "Steps",  "Market", "Alley", "Lookout", "Cove",  "Mill",  "Crossing"};
const char* const kOwners[] = {"mossfinder", "harbour_hawk", "Team Kappa",  "sakura-seeker",
                               "tovik-demo", "lanternlady",  "Old Compass", "river&rock"};
const char* const kRegions[] = {"Tokyo, Japan", "Chiba, Japan", "Saitama, Japan", "Kanagawa, Japan"};
const int kContainers[] = {2, 8, 3, 4, 6, 1, 8, 2};

// Writes the number in base 31 with an alphabet that lacks I, L, O, S and U. Remainders come
// lowest digit first, hence the insertion at the front: index 0 is 237568, with digits 7, 30, 6,
// 15, giving "GC7Z6F".
std::string code_for(int i) {
  static const char digits[] = "0123456789ABCDEFGHJKMNPQRTVWXYZ";
  unsigned n = 0x3A000u + static_cast<unsigned>(i) * 977u;
  std::string s;
  while (n) {
    s.insert(s.begin(), digits[n % 31]);
    n /= 31;
  }
  return "GC" + s;
}

// Counts in half steps: 5 gives "2.5" and 4 gives "2".
std::string rating(int halves) {
  char buf[24];
  if (halves % 2)
    std::snprintf(buf, sizeof buf, "%d.5", halves / 2);
  else
    std::snprintf(buf, sizeof buf, "%d", halves / 2);
  return buf;
}

int& configured_count() {
  static int count = kDefaultFixtureCaches;
  return count;
}
bool built = false;

std::vector<FixtureCache> build() {
  built = true;
  std::vector<FixtureCache> caches;
  // Each cache draws twice, distance and then angle. Another draw inside the loop would move every
  // later cache.
  std::mt19937 rng(20261222);
  std::uniform_real_distribution<double> unit(0, 1);
  const int count = configured_count();
  for (int i = 0; i < count; ++i) {
    FixtureCache c;
    c.code = code_for(i);
    char guid[40];
    // The masks keep the middle groups at their width, and the fixed 4 and a give the text the
    // form of a version 4 GUID.
    std::snprintf(guid, sizeof guid, "%08x-%04x-4%03x-a%03x-%012llx", 0x1b2c3d00u + i * 7919u, (i * 31) & 0xffff,
                  (i * 17) & 0xfff, (i * 13) & 0xfff,
                  0x5e0000000000ULL + static_cast<unsigned long long>(i) * 104729ULL);
    c.guid = guid;
    c.cid = std::to_string(1850000 + i * 37);
    c.title = std::string(kFirst[i % 16]) + " " + kSecond[(i * 7 + 3) % 16];
    if (i >= 16) c.title += " #" + std::to_string(i);
    c.owner = kOwners[(i * 5 + 1) % 8];
    c.owner_id = std::to_string(400000 + (i * 5 + 1) % 8 * 1111);
    c.region = kRegions[i % 4];
    // The first rule that matches wins, and the number is added to 1: index 4 fails both tests on
    // 9, meets i % 13 == 4 and becomes type 10.
    int type = 1 + (i % 9 == 1 ? 1 : i % 9 == 2 ? 3 : i % 13 == 4 ? 9 : i % 29 == 7 ? 7 : i % 31 == 5 ? 11 : 0);
    // Overrides the rule above to walk through types 2 to 13: index 3 gets 2, index 40 gets 3,
    // index 410 gets 13.
    if (i % 37 == 3) type = 2 + (i / 37) % 12;
    c.type = type;
    c.type_icon = kTypes[type].icon;
    c.type_name = kTypes[type].name;
    c.container = kContainers[i % 8];
    // Since 3 divides 9, difficulty is only ever 1, 2.5 or 4, while terrain below takes all nine
    // steps from 1 to 5.
    c.difficulty = rating(2 + (i * 3) % 9);
    c.terrain = rating(2 + (i * 5) % 9);
    // Spread over some 25 km around the default point, nearer ones first in index order.
    double r_km = 0.2 + 25.0 * std::pow(unit(rng), 1.3);
    double theta = unit(rng) * 2 * M_PI;
    // A degree of latitude is about 111.2 km; a degree of longitude shrinks with the cosine of the
    // latitude, hence the extra factor on the next line.
    c.latitude = kCenterLatitude + r_km / 111.2 * std::cos(theta);
    c.longitude = kCenterLongitude + r_km / (111.2 * std::cos(kCenterLatitude * M_PI / 180)) * std::sin(theta);
    c.latitude = std::round(c.latitude * 1e5) / 1e5;
    c.longitude = std::round(c.longitude * 1e5) / 1e5;
    char date[32];
    // Days stop at 28, so the date exists in every month. Index 40 gives 5/1/2014.
    std::snprintf(date, sizeof date, "%d/%d/%d", 1 + i % 12, 1 + (i * 7) % 28, 2008 + i % 17);
    c.placed = date;
    std::snprintf(date, sizeof date, "%d/%d/2026", 1 + (i * 3) % 12, 1 + (i * 11) % 28);
    c.last_found = i % 19 == 6 ? "" : date;
    c.member_only = i % 17 == 8;
    c.archived = i % 23 == 10;
    c.is_new = i % 11 == 4;
    c.favorites = (i * 7) % 23;
    c.ratings_in_row = i % 5 != 2;
    if (i % 7 == 3) c.finders.push_back("tovik-demo");
    if (i % 3 == 0) c.finders.push_back("mossfinder");
    if (i % 4 == 1) c.finders.push_back("harbour_hawk");
    caches.push_back(c);
  }
  // Caches the default search texts find.
  caches[0].code = "GC3VWRT";
  caches[0].title = "Riverside Lantern Bridge";
  caches[0].owner = "mossfinder";
  caches[0].latitude = 35.69488;
  caches[0].longitude = 139.83012;
  caches[6].title = "Tom & Jerry's <Hideout>";
  // The literal is split because a \x escape takes in every hex digit that follows, and the "b"
  // and "c" after the breaks would count as such.
  caches[12].title =
      "Caf\xC3\xA9 \xC3\x9C"
      "ber den D\xC3\xA4"
      "chern \xE2\x98\x95";
  // An unpublished cache: known to the code search only.
  FixtureCache unpublished = caches[1];
  // Starts as a copy of cache 1 and keeps its position, type and owner. It makes the vector one
  // longer than the configured count, and the lookups find it too, so lists must test the flag.
  unpublished.code = "GC7UNPB";
  unpublished.guid = "0badc0de-0000-4000-a000-000000000001";
  unpublished.cid = "9999991";
  unpublished.title = "Not Yet Published";
  unpublished.unpublished = true;
  caches.push_back(unpublished);
  return caches;
}

}  // namespace

// Fails without changing anything once the caches are built or when the count is out of range;
// both limits are allowed.
bool set_fixture_cache_count(int count) {
  if (built || count < kMinFixtureCaches || count > kMaxFixtureCaches) return false;
  configured_count() = count;
  return true;
}

const std::vector<FixtureCache>& fixture_caches() {
  static const std::vector<FixtureCache> caches = build();
  return caches;
}

const FixtureCache* cache_by_code(const std::string& code) {
  for (auto& c : fixture_caches())
    if (c.code == code) return &c;
  return nullptr;
}
const FixtureCache* cache_by_guid(const std::string& guid) {
  for (auto& c : fixture_caches())
    if (c.guid == guid) return &c;
  return nullptr;
}
const FixtureCache* cache_by_cid(const std::string& cid) {
  for (auto& c : fixture_caches())
    if (c.cid == cid) return &c;
  return nullptr;
}

// A type outside 0 to 13 falls back to row 0, "All Geocaches".
std::string type_identifier(int type) { return kTypes[type >= 0 && type <= 13 ? type : 0].identifier; }

// Returns -1 for an unknown identifier, since 0 is a real answer.
int type_of_identifier(const std::string& identifier) {
  for (auto& t : kTypes)
    if (identifier == t.identifier) return t.code;
  return -1;
}

double distance_km(double lat1, double lon1, double lat2, double lon2) {
  double p1 = lat1 * M_PI / 180, p2 = lat2 * M_PI / 180, dp = p2 - p1, dl = (lon2 - lon1) * M_PI / 180;
  double a = std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
  return 6371.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

// Initial bearing, clockwise from north. atan2 gives -180 to 180, so due west at -90 becomes 270.
double bearing_deg(double lat1, double lon1, double lat2, double lon2) {
  double p1 = lat1 * M_PI / 180, p2 = lat2 * M_PI / 180, dl = (lon2 - lon1) * M_PI / 180;
  double y = std::sin(dl) * std::cos(p2), x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
  double b = std::atan2(y, x) * 180 / M_PI;
  return b < 0 ? b + 360 : b;
}

// XORs the text with a repeating 13-byte key, so percent-decoding and the same XOR bring it back.
// Letters and digits stay bare, other bytes become %XX: a leading "1" gives "S", a leading "N"
// gives "%2C".
std::string scramble_direction(const std::string& plain) {
  static const char key[] = "brackenpoplar";
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t n = 0; n < plain.size(); ++n) {
    unsigned char c = static_cast<unsigned char>(plain[n] ^ key[n % 13]);
    if (std::isalnum(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

const std::vector<SiteAccount>& site_accounts() {
  static const std::vector<SiteAccount> accounts = {
      {"tovik-demo", "demo-pass-42", true, false},
      {"tovik-nolicence", "demo-pass-42", false, false},
      {"tovik-split", "demo-pass-42", true, true},
  };
  return accounts;
}

const SiteAccount* account_named(const std::string& login_id) {
  for (auto& a : site_accounts())
    if (a.login_id == login_id) return &a;
  return nullptr;
}

Sessions& Sessions::instance() {
  static Sessions s;
  return s;
}

std::string Sessions::open(const std::string& account) {
  static std::mt19937_64 rng{std::random_device{}()};
  // Taken before the generator is used, because concurrent logins share it as well as the map.
  std::lock_guard lock(mutex_);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%016llx%08x", static_cast<unsigned long long>(rng()), static_cast<unsigned>(rng()));
  Session s;
  s.account = account;
  sessions_[buf] = s;
  return buf;
}

void Sessions::close(const std::string& cookie) {
  std::lock_guard lock(mutex_);
  sessions_.erase(cookie);
}

// The result is bytes + 10 characters long. A client that sends it unescaped is found out, because
// url_decode() turns its '+' into a space.
std::string new_viewstate(std::size_t bytes) {
  static const char b64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  static std::mt19937 rng{std::random_device{}()};
  std::string out = "dDw+Lz4/";  // every value has the characters a form body must escape
  for (std::size_t i = 0; i < bytes; ++i) out.push_back(b64[rng() % 64]);
  return out + "==";
}

// Compares from the start of each part with the "=" included, so a longer cookie name that merely
// contains this one doesn't match. The first match wins; a missing cookie and an empty one both
// give "".
std::string session_cookie_of(const std::string& header) {
  std::string name = std::string(kSessionCookie) + "=";
  for (std::size_t pos = 0; pos < header.size();) {
    while (pos < header.size() && (header[pos] == ' ' || header[pos] == ';')) ++pos;
    std::size_t end = header.find(';', pos);
    std::string part = header.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (part.compare(0, name.size(), name) == 0) return part.substr(name.size());
    // Without this, npos + 1 would wrap to 0 and the scan would start over forever.
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return "";
}

std::string html_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// Decodes form text: "a%2Bb+c" becomes "a+b c". A '%' without two hex digits after it stays as it
// is, so "50%" is unchanged and stoi never meets text it would throw on.
std::string url_decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace tovik::site
