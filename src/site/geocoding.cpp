/*
 * Looks up a typed place with the geocoding service and keeps the places found. A lookup builds
 * the address from the settings' template, connects, fetches the reply and has it read into
 * geocoding_results and the matching search origin slots. The two are parallel arrays under one
 * count, which is cleared when a lookup starts and set again only once the reading has succeeded
 * or reached its limit.
 */
#include "site/geocoding.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "platform/install_config.hpp"
#include "platform/text.hpp"
#include "platform/xml_reader.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/page_text.hpp"
#include "site/search.hpp"
#include "site/transport.hpp"

namespace tovik {

// Only entries below count are valid; the others may hold text of earlier lookups.
GeocodingResults geocoding_results;

namespace {

constexpr std::u16string_view kQueryMark = u"%s";

std::size_t count_query_marks(std::u16string_view t) {
  std::size_t n = 0;
  // Stepping by the mark's two characters counts marks side by side: "%s%s" gives 2.
  for (std::size_t at = t.find(kQueryMark); at != std::u16string_view::npos; at = t.find(kQueryMark, at + 2)) ++n;
  return n;
}

// A coordinate of the reply: a plain decimal number, finite and within the
// limit. Anything else would go on into search addresses and files.
bool coordinate_text_ok(std::u16string_view text, double limit) {
  if (text.empty()) return false;
  for (char16_t c : text)
    if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+')) return false;
  // Text such as "1-2" passes the character test, so the parse must succeed as well. The test has
  // already kept out exponents, spaces and words such as "nan".
  auto v = parse_double(text);
  return v && std::isfinite(*v) && std::fabs(*v) <= limit;
}

}  // namespace

bool read_xml_element(std::u16string_view text, std::u16string_view name, std::u16string& destination,
                      std::size_t& position) {
  if (position > text.size()) return false;
  // Tags are matched literally, so an opening tag with attributes is not found.
  const std::u16string open = u"<" + std::u16string(name) + u">";
  const std::u16string close = u"</" + std::u16string(name) + u">";
  if (text.size() < open.size() || text.size() < close.size()) return false;
  const std::size_t begin = text.find(open, position);
  const std::size_t end = text.find(close, position);
  if (begin == std::u16string_view::npos || end == std::u16string_view::npos) return false;
  const std::size_t content = begin + open.size();
  if (end < content) return false;
  // The capacity of 256 makes 254 characters the longest content accepted.
  if (end - content >= kGeocodingElementCapacity - 1) return false;
  destination.assign(text.substr(content, end - content));
  // For "<a>xy</a>" read from 0, content is 3, end is 5 and the position becomes 9.
  position = end + close.size();
  return true;
}

std::u16string encode_geocoding_query(std::u16string_view query) {
  static const char16_t hex[] = u"0123456789ABCDEF";
  std::u16string out;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < query.size();) {
    char32_t cp = next_utf16_char(query, i);
    unsigned char utf8[4];
    std::size_t n = encode_utf8_char(cp, utf8);
    // Checked before anything is appended, so a character goes in whole or not at all: after 254
    // bytes a two-byte one ends the query.
    if (bytes + n > 255) break;
    bytes += n;
    for (std::size_t k = 0; k < n; ++k) {
      // Every byte is escaped, plain letters too: "Aé" becomes "%41%C3%A9". The result therefore
      // has at most 765 characters.
      out.push_back(u'%');
      out.push_back(hex[utf8[k] >> 4]);
      out.push_back(hex[utf8[k] & 0xF]);
    }
  }
  return out;
}

bool valid_geocoding_template(std::u16string_view url_template) { return count_query_marks(url_template) == 1; }

std::u16string geocoding_key() {
  const std::string& key = install_setting("geocoding.key");
  return utf8_to_u16(key.empty() ? install_setting("maps.static_map_key") : key);
}

bool build_geocoding_url(SiteSession& site, std::u16string_view url_template, std::u16string_view query,
                         std::u16string& url) {
  if (!valid_geocoding_template(url_template)) return site.fail(1122, url_template);
  // The check above guarantees a mark, so at is a valid position for both substr calls.
  const std::size_t at = url_template.find(kQueryMark);
  url.assign(url_template.substr(0, at));
  url += encode_geocoding_query(query);
  url += url_template.substr(at + kQueryMark.size());
  url += u"&key=";
  url += geocoding_key();
  return true;
}

namespace {

// The reply's code, address and coordinates elements in the order they come,
// read by the XML reader (a reply that is not XML reads as far as it is).
class ReplyElements : public XmlHandler {
 public:
  // The text is collected as UTF-8 bytes; once too_long is set, the element is refused whatever
  // its text holds.
  struct Element {
    std::string name;
    std::string text;
    bool too_long = false;
  };
  std::vector<Element> elements;

 private:
  void start_element(std::string_view, std::string_view name, const XmlAttributes&) override {
    // Elements inside an open one are only counted, even if their name is a wanted one, so that
    // the right end tag closes it. "<address>A<b>x</b>C</address>" reads as "AC".
    if (open_) {
      ++depth_;
      return;
    }
    if (name != "code" && name != "address" && name != "coordinates") return;
    elements.push_back({std::string(name), {}, false});
    open_ = true;
    depth_ = 0;
  }
  void end_element(std::string_view, std::string_view) override {
    if (!open_) return;
    if (depth_ == 0)
      open_ = false;
    else
      --depth_;
  }
  void characters(std::string_view text, bool) override {
    if (!open_ || depth_ != 0) return;
    Element& e = elements.back();
    // Text may arrive in several pieces, hence the appending. The bound of 1024 bytes only limits
    // memory: a UTF-16 unit takes at most three UTF-8 bytes, so an acceptable text of 254 units
    // needs no more than 762.
    if (e.text.size() + text.size() > 4 * kGeocodingElementCapacity)
      e.too_long = true;
    else
      e.text.append(text);
  }
  // While open_ is set, elements.back() is the element being read and depth_ the number of nested
  // elements open inside it.
  bool open_ = false;
  int depth_ = 0;
};

}  // namespace

Message read_geocoding_reply(std::u16string_view reply) {
  // Cleared first and set only at the end or at the limit, so each return with another problem
  // leaves no valid place.
  geocoding_results.count = 0;
  ReplyElements read;
  {
    // The reply is text already: its declared encoding no longer applies.
    XmlReader xml(read, "UTF-8");
    xml.feed(u16_to_utf8(reply), true);
  }
  // The next element of that name from `at` on, as its text (an element of
  // 255 characters or more counts as none).
  std::size_t at = 0;
  // The cursor only moves forward: elements of other names that it passes are not seen again,
  // which is why code, address and coordinates are asked for in that order. False leaves the
  // caller's text unchanged.
  auto next = [&](std::string_view name, std::u16string& text) {
    for (; at < read.elements.size(); ++at) {
      const auto& e = read.elements[at];
      if (e.name != name) continue;
      std::u16string t = utf8_to_u16(e.text);
      if (e.too_long || t.size() >= kGeocodingElementCapacity - 1) return false;
      text = std::move(t);
      ++at;
      return true;
    }
    return false;
  };
  std::u16string code;
  if (!next("code", code)) return Message::of(1123, u"CODE");
  // The status is compared as exact text, so surrounding spaces would make it a refusal.
  if (code != u"200") return Message::of(1090, code);
  std::u16string address;
  if (!next("address", address)) return Message::of(1123, u"ADDRESS");
  int stored = 0;
  for (;;) {
    std::u16string coordinates;
    if (!next("coordinates", coordinates)) {
      // Once a place is stored, an address with no usable coordinates after it just ends the list,
      // and that address is dropped.
      if (stored > 0) break;
      return Message::of(1123, u"COORDINATES");
    }
    // "longitude,latitude,altitude"
    const std::size_t c1 = coordinates.find(u',');
    const std::size_t c2 = c1 == std::u16string::npos ? c1 : coordinates.find(u',', c1 + 1);
    // Both commas are required. "13.4,52.5,0" has them at 4 and 9, giving longitude "13.4" and
    // latitude "52.5"; without the altitude part the reply is refused.
    if (c2 == std::u16string::npos) return Message::of(1123, u"Latitude/Longitude");
    std::u16string lon = coordinates.substr(0, c1);
    std::u16string lat = coordinates.substr(c1 + 1, c2 - c1 - 1);
    if (!coordinate_text_ok(lat, 90.0) || !coordinate_text_ok(lon, 180.0))
      return Message::of(1123, u"Latitude/Longitude");
    geocoding_results.addresses[stored] = std::move(address);
    search_state.origins[stored] = {std::move(lat), std::move(lon)};
    ++stored;
    // A missing or overlong further address ends the list without a message.
    if (!next("address", address)) break;
    // Tested before the next pass could write index 10, one past the end of addresses.
    if (stored == kMaxGeocodingLocations) {
      // No eleventh place is stored; the ten read so far are the result.
      geocoding_results.count = stored;
      return Message::formatted(1124, u"[%s:%d]", {u"MAX", static_cast<long long>(stored)});
    }
  }
  geocoding_results.count = stored;
  return {};
}

bool geocoding_choice_needed() { return settings.REG_GEOCODING_SHOW_RESULT == 1 || geocoding_results.count > 1; }

namespace {

bool look_up(SiteSession& site, std::u16string_view query) {
  // A failure before the reply is read must not leave the previous lookup's places valid.
  geocoding_results.count = 0;
  std::u16string url;
  // Built first, so an unusable template fails before any connection is made.
  if (!build_geocoding_url(site, settings.REG_GEOCODING_URL, query, url)) return false;
  if (!establish_connection(site)) return false;
  InternetHandle internet = open_internet(site);
  if (!internet) return false;
  // A refusal of the service is named by its status, not read as a reply.
  if (!fetch_page(site, internet.get(), url, kHttpLogFolder, kGeocodingReplyFile, false)) return false;
  Message problem = read_geocoding_reply(site.page_text);
  // The count, not the message, decides between failure and warning: 1124 comes with ten valid
  // places, while the other problems leave none.
  if (geocoding_results.count == 0) return site.fail(problem);
  if (problem) site.warn(problem);
  return true;
}

}  // namespace

Outcome geocode(SiteSession& site, std::u16string_view query) {
  return look_up(site, query) ? site.done() : site.failed();
}

}  // namespace tovik
