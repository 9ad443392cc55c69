// Coordinate text parsing on arbitrary text: the user's dialog fields and the
// site's coordinate texts. Results are finite, and writing a value back as
// degrees and minutes reads back to the same value. What people type or paste
// reads within its range or not at all, and its stored form reads back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gps/coordinates.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  std::u16string narrow(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
  for (const std::u16string* t : {&text, &narrow}) {
    double v = tovik::parse_coordinate_text(*t);
    if (!std::isfinite(v)) std::abort();
    auto [lat, lon] = tovik::split_site_coordinates(*t);
    if (!std::isfinite(tovik::parse_coordinate_text(lat)) || !std::isfinite(tovik::parse_coordinate_text(lon)))
      std::abort();
    for (tovik::Axis axis : {tovik::Axis::Latitude, tovik::Axis::Longitude}) {
      auto typed = tovik::read_typed_coordinate(*t, axis);
      if (!typed) continue;
      double limit = axis == tovik::Axis::Latitude ? 90.0 : 180.0;
      if (!std::isfinite(typed->degrees) || std::fabs(typed->degrees) > limit) std::abort();
      auto again = tovik::read_typed_coordinate(tovik::stored_coordinate_text(typed->degrees), axis);
      if (!again || std::fabs(again->degrees - typed->degrees) > 1e-6) std::abort();
    }
    if (auto pair = tovik::read_typed_position(*t))
      if (std::fabs(pair->latitude.degrees) > 90.0 || std::fabs(pair->longitude.degrees) > 180.0) std::abort();
    if (std::fabs(v) <= 1000.0) {
      std::u16string back = (v < 0 ? u"-" : u"") + tovik::format_degrees_minutes(v, u"%d %d.%s");
      double again = tovik::parse_coordinate_text(back);
      if (std::fabs(again - v) > 1e-6) std::abort();
    }
  }
  return 0;
}
