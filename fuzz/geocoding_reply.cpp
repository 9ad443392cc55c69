// The geocoding reply reader on arbitrary bytes, decoded as a reply is. At most
// ten places, each with coordinates that are plain numbers in range, and the
// element reader never moves backwards or past the end.
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/text.hpp"
#include "site/geocoding.hpp"
#include "site/search.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text = tovik::utf8_to_u16(std::string_view(reinterpret_cast<const char*>(data), size));
  tovik::Message problem = tovik::read_geocoding_reply(text);
  const int n = tovik::geocoding_results.count;
  // Places come with no message (or the one of an eleventh place), a refusal with one.
  if (n < 0 || n > tovik::kMaxGeocodingLocations) __builtin_trap();
  if (n == 0 ? !problem : problem && problem.number != 1124) __builtin_trap();
  for (int i = 0; i < n; ++i) {
    auto lat = tovik::parse_double(tovik::search_state.origins[i].latitude);
    auto lon = tovik::parse_double(tovik::search_state.origins[i].longitude);
    if (!lat || !lon || !std::isfinite(*lat) || !std::isfinite(*lon) || std::fabs(*lat) > 90 || std::fabs(*lon) > 180)
      __builtin_trap();
    if (tovik::geocoding_results.addresses[i].size() >= tovik::kGeocodingElementCapacity) __builtin_trap();
  }
  std::size_t pos = 0, before = 0;
  std::u16string out;
  while (tovik::read_xml_element(text, u"address", out, pos)) {
    if (pos <= before || pos > text.size() || out.size() >= tovik::kGeocodingElementCapacity) __builtin_trap();
    before = pos;
  }
  return 0;
}
