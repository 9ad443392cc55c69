// The modes of the search screen, the one place their numbers are given: the
// screen's arrows step through them in this order, the settings keep a text
// and a history per mode under its number, and every search names its mode.
#pragma once

namespace tovik {

enum class SearchMode {
  Geocoding = 0,
  Code = 1,
  CurrentLocation = 2,
  Coordinates = 3,
  Name = 4,
  OwnerName = 5,
  FinderName = 6,
  Trackable = 7,
  Other = 8,
};

inline constexpr int mode_number(SearchMode mode) { return static_cast<int>(mode); }

}  // namespace tovik
