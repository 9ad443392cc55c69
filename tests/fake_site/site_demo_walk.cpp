/*
 * Picks the fixture caches nearest the site's default point, puts them in the order of their
 * bearing and writes a walk past them as NMEA text to a file.
 */
#include "fake_site/site_demo_walk.hpp"

#include <algorithm>
#include <ctime>

#include "fake_site/site_fixture.hpp"
#include "gps/demo_walk.hpp"
#include "platform/fs.hpp"
#include "platform/text.hpp"

namespace tovik::site {

bool write_demo_walk(const std::string& path) {
  std::vector<const FixtureCache*> near;
  for (const FixtureCache& c : fixture_caches()) near.push_back(&c);
  auto from_centre = [](const FixtureCache* c) {
    return distance_km(kCenterLatitude, kCenterLongitude, c->latitude, c->longitude);
  };
  std::sort(near.begin(), near.end(), [&](auto* a, auto* b) { return from_centre(a) < from_centre(b); });
  // The min keeps resize from padding the vector with null pointers, which the next sort would
  // dereference, when there are fewer than four caches.
  near.resize(std::min<std::size_t>(near.size(), 4));
  // Round the four in the order of their bearing, so the walk is a loop.
  std::sort(near.begin(), near.end(), [](auto* a, auto* b) {
    return bearing_deg(kCenterLatitude, kCenterLongitude, a->latitude, a->longitude) <
           bearing_deg(kCenterLatitude, kCenterLongitude, b->latitude, b->longitude);
  });
  std::vector<WalkPoint> via;
  for (auto* c : near) via.push_back({c->latitude, c->longitude});
  std::string text = demo_walk_nmea({kCenterLatitude, kCenterLongitude}, via, 600, std::time(nullptr));
  std::u16string p = utf8_to_u16(path);
  std::size_t slash = p.rfind(u'/');
  // The folder must stand before the file is written; a path without a slash has none to make.
  if (slash != std::u16string::npos && !make_folders(p.substr(0, slash))) return false;
  return write_file_atomic(p, text);
}

}  // namespace tovik::site
