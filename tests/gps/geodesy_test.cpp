// Distances, bearings and destinations, checked against the cases the
// program relies on and against GeographicLib's geodesics on WGS-84.
#include "gps/geodesy.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/text.hpp"

#ifdef TOVIK_HAVE_GEOGRAPHICLIB
#include <GeographicLib/Geodesic.hpp>
#endif

namespace tovik {
namespace {

TEST(Hubeny, KnownValuesAndNoPosition) {
  EXPECT_EQ(hubeny_distance_m({35.0, 139.0, 35.0, 139.001}), 91);
  EXPECT_EQ(hubeny_distance_m({35.0, 0.0, 35.0, 139.001}), 0);
  EXPECT_EQ(hubeny_distance_m({35.0, 139.0, 35.0, 139.0}), 0);
  // The short way across the antimeridian: 0.002 degrees of longitude, not 359.998.
  EXPECT_EQ(hubeny_distance_m({-16.5, 179.999, -16.5, -179.999}), hubeny_distance_m({-16.5, 179.0, -16.5, 179.002}));
  EXPECT_LT(hubeny_distance_m({-16.5, 179.999, -16.5, -179.999}), 250);
}

TEST(InitialBearing, CardinalsRoundingAndAntimeridian) {
  struct Case {
    PositionPair p;
    int expected;
  } cases[] = {
      {{35.0, 139.0, 36.0, 139.0}, 0},
      {{35.0, 139.0, 34.0, 139.0}, 180},
      {{0.001, 10.0, 0.001, 11.0}, 90},
      {{0.001, 10.0, 0.001, 9.0}, 270},
      {{35.0, 139.0, 35.01, 138.99993}, 0},  // about 359.6 rounds to 0, never 360
      {{35.0, 0.0, 36.0, 139.0}, 0},         // no position
      // Eastwards across the antimeridian, not the long way west.
      {{10.0, 179.5, 10.0, -179.5}, 90},
      {{10.0, -179.5, 10.0, 179.5}, 270},
  };
  for (const Case& c : cases)
    EXPECT_EQ(initial_bearing_deg(c.p), c.expected)
        << c.p.from_latitude << "," << c.p.from_longitude << " -> " << c.p.to_latitude << "," << c.p.to_longitude;
}

TEST(VincentyDestination, OneDegreeOfTheEquator) {
  LatLon r = vincenty_destination(0.0, 0.0, 90.0, 6378137.0 * 3.14159265358979323846 / 180.0);
  EXPECT_NEAR(r.latitude, 0.0, 1e-9);
  EXPECT_NEAR(r.longitude, 1.0, 1e-9);
}

TEST(VincentyDestination, LongitudeStaysInRange) {
  LatLon east = vincenty_destination(10.0, 179.9, 90.0, 50000.0);
  EXPECT_GT(east.longitude, -180.0);
  EXPECT_LT(east.longitude, -179.0);
  LatLon west = vincenty_destination(-40.0, -179.95, 270.0, 20000.0);
  EXPECT_LE(west.longitude, 180.0);
  EXPECT_GT(west.longitude, 179.0);
  LatLon zero = vincenty_destination(35.0, 139.0, 45.0, 0.0);
  EXPECT_NEAR(zero.latitude, 35.0, 1e-12);
  EXPECT_NEAR(zero.longitude, 139.0, 1e-12);
}

TEST(DistanceText, BothSystems) {
  struct Case {
    int metres;
    bool miles;
    const char* value;
    const char* unit;
  } cases[] = {
      {150, true, "492.1", "ft"}, {161, true, "0.10", "mi"},  {0, true, "0", "ft"}, {16093, true, "10.00", "mi"},
      {999, false, "999", "m"},   {1000, false, "1.0", "km"}, {0, false, "0", "m"}, {12345, false, "12.3", "km"},
  };
  for (const Case& c : cases) {
    DistanceText t = distance_text(c.metres, c.miles);
    EXPECT_EQ(u16_to_utf8(t.value), c.value) << c.metres;
    EXPECT_EQ(u16_to_utf8(t.unit), c.unit) << c.metres;
  }
  EXPECT_EQ(distance_in_user_units(150, true), 492);
  EXPECT_EQ(distance_in_user_units(150, false), 150);
}

#ifdef TOVIK_HAVE_GEOGRAPHICLIB

struct GeodesicCase {
  const char* name;
  double lat1, lon1, lat2, lon2;
  double hubeny_tolerance_m;  // Hubeny on Bessel against the WGS-84 geodesic
};

// Hubeny's formula is a plane approximation on the Bessel ellipsoid: about a
// metre over a few kilometres, metres over tens of kilometres (the tolerances
// are about twice what it misses by), and no use across oceans (the list shows bearing and distance
// of caches, which are near). Near the poles it holds only while the
// longitudes are close: across 90 degrees of longitude at 89.8 N its mean
// latitude plane is off by more than 10 percent.
const GeodesicCase geodesic_cases[] = {
    {"Tokyo 1 km", 35.681, 139.767, 35.690, 139.767, 2},
    {"Tokyo 10 km east", 35.681, 139.767, 35.681, 139.877, 2},
    {"Hamilton NZ 5 km", -37.7848, 175.3149, -37.8200, 175.2800, 2},
    {"Madrid 30 km", 40.4168, -3.7038, 40.6500, -3.9000, 6},
    {"Sao Paulo 50 km", -23.55, -46.63, -23.90, -46.35, 10},
    {"near the north pole 6 km", 89.80, 10.0, 89.85, 12.0, 2},
    {"near the south pole 12 km", -89.70, -60.0, -89.80, -58.0, 2},
    {"Fiji across the antimeridian 40 km", -16.8, 179.8, -16.9, -179.9, 8},
    {"Bering Strait across 80 km", 65.9, 179.6, 66.1, -179.1, 12},
    {"Rotterdam to Enschede 180 km", 51.9259, 4.5776, 52.2164, 6.8851, 25},
};

TEST(GeodesyAgainstGeographicLib, HubenyDistance) {
  const auto& g = GeographicLib::Geodesic::WGS84();
  for (const GeodesicCase& c : geodesic_cases) {
    double s12, azi1, azi2;
    g.Inverse(c.lat1, c.lon1, c.lat2, c.lon2, s12, azi1, azi2);
    int d = hubeny_distance_m({c.lat1, c.lon1, c.lat2, c.lon2});
    EXPECT_NEAR(d, s12, c.hubeny_tolerance_m) << c.name;
  }
}

TEST(GeodesyAgainstGeographicLib, InitialBearingWithinADegree) {
  // The spherical bearing against the ellipsoidal one: within a degree (plus
  // the rounding to whole degrees) away from the poles.
  const auto& g = GeographicLib::Geodesic::WGS84();
  for (const GeodesicCase& c : geodesic_cases) {
    if (std::fabs(c.lat1) > 80) continue;
    double s12, azi1, azi2;
    g.Inverse(c.lat1, c.lon1, c.lat2, c.lon2, s12, azi1, azi2);
    double want = azi1 < 0 ? azi1 + 360 : azi1;
    double diff = std::fabs(initial_bearing_deg({c.lat1, c.lon1, c.lat2, c.lon2}) - want);
    EXPECT_LE(std::min(diff, 360 - diff), 1.0) << c.name;
  }
}

TEST(GeodesyAgainstGeographicLib, VincentyDestinationToAMillimetre) {
  const auto& g = GeographicLib::Geodesic::WGS84();
  struct Case {
    double lat, lon, bearing, metres;
  } cases[] = {
      {35.0, 139.0, 90.0, 1609.344},   {-37.78, 175.31, 200.0, 12000.0}, {51.9, 4.6, 45.0, 250000.0},
      {0.0, 0.0, 90.0, 111319.49},     {89.9, 0.0, 10.0, 30000.0},       {-89.5, 120.0, 180.0, 40000.0},
      {10.0, 179.9, 80.0, 60000.0},    {-16.8, -179.95, 260.0, 15000.0}, {40.4, -3.7, 315.0, 5000000.0},
      {-33.9, 18.4, 123.4, 9000000.0},
  };
  for (const Case& c : cases) {
    double lat2, lon2;
    g.Direct(c.lat, c.lon, c.bearing, c.metres, lat2, lon2);
    LatLon r = vincenty_destination(c.lat, c.lon, c.bearing, c.metres);
    double s12, a1, a2;
    g.Inverse(lat2, lon2, r.latitude, r.longitude, s12, a1, a2);
    EXPECT_LT(s12, 0.001) << c.lat << "," << c.lon << " " << c.bearing << " " << c.metres;
    EXPECT_GT(r.longitude, -180.0);
    EXPECT_LE(r.longitude, 180.0);
  }
}

#endif

}  // namespace
}  // namespace tovik
