// Geocoding: a postal code or an address typed by the user becomes up to ten
// named places with coordinates, asked of the geocoding service by a URL
// template of the settings. The places' coordinates go straight into the
// search origin slots, so a search around place i starts from slot i.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/outcome.hpp"
#include "site/transport.hpp"

namespace tovik {

inline constexpr int kMaxGeocodingLocations = 10;
inline constexpr std::size_t kGeocodingElementCapacity = 256;
inline constexpr std::u16string_view kGeocodingReplyFile = u"00_Geocoding.xml";

// The places of the last lookup. Place i's coordinates are search origin slot
// i (search_state.origins[i]); `count` says how many are valid.
struct GeocodingResults {
  std::u16string addresses[kMaxGeocodingLocations];  // entities decoded, at most 255 characters
  int count = 0;
};
extern GeocodingResults geocoding_results;

// The content of the next <name>…</name> from `position` on. Both the opening
// and the closing text are searched from the position; either missing, the
// closing text before the opening one ends, or a content of 255 characters or
// more gives false and changes nothing. Otherwise the content is copied and
// the position moves past the closing text.
bool read_xml_element(std::u16string_view text, std::u16string_view name, std::u16string& destination,
                      std::size_t& position);

// The query as the service wants it: its UTF-8 bytes (at most 255, never half
// a character) each written as "%" and two upper-case hexadecimal digits.
std::u16string encode_geocoding_query(std::u16string_view query);

// Whether a template holds exactly one "%s" (where the query goes).
bool valid_geocoding_template(std::u16string_view url_template);

// The address asked for: the template with the encoded query in place of its
// one "%s" (put in literally, nothing else in the template is read as a
// format), then "&key=" and the service key. A template without "%s", or with
// more than one, is refused with message 1122.
bool build_geocoding_url(SiteSession& site, std::u16string_view url_template, std::u16string_view query,
                         std::u16string& url);

// Reads a reply into geocoding_results and the origin slots; the places are
// stored only when it gives its message. Messages: 1123 for a missing part
// ("CODE", "ADDRESS", "COORDINATES", "Latitude/Longitude": coordinates that
// are not two finite numbers in range), 1090 for a status other than 200;
// no place is then stored. An eleventh place gives 1124; the ten read so far
// are the result.
Message read_geocoding_reply(std::u16string_view reply);

// The whole lookup with the template in use (REG_GEOCODING_URL): the request,
// the reply stored as HTTP_Log/00_Geocoding.xml (a reply other than 2xx is
// refused with its status, 1081), and its reading.
Outcome geocode(SiteSession& site, std::u16string_view query);

// Whether the user chooses among the places of the last lookup: several were
// found, or REG_GEOCODING_SHOW_RESULT asks for the list even for one.
bool geocoding_choice_needed();

// The service key: geocoding.key, else the static map service's key.
std::u16string geocoding_key();

}  // namespace tovik
