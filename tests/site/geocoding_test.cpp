// The geocoding lookup: the reply reader and the request on their own, and
// whole lookups against the test listing site's geocoding service.
#include "site/geocoding.hpp"

#include <gtest/gtest.h>

#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "site/search.hpp"
#include "store/cache_list.hpp"
#include "support/site_client.hpp"
#include "support/site_session.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

using test::RecordingSink;

// Both arguments go into the XML exactly as given, so a caller can pass whole elements as
// placemarks, or an empty string for a reply with a status and no place. Text that needs escaping
// must arrive escaped.
std::u16string reply_with(std::u16string_view code, std::u16string_view placemarks) {
  return u"<?xml version=\"1.0\"?><kml><Response><name>q</name><Status><code>" + std::u16string(code) +
         u"</code><request>geocode</request></Status>" + std::u16string(placemarks) + u"</Response></kml>";
}
// The coordinates are one comma-separated text with the longitude first: "139.82838,35.69396,0" is
// read back below as latitude 35.69396 and longitude 139.82838. The address is not escaped here,
// so an ampersand has to be written as an entity by the caller.
std::u16string placemark(std::u16string_view address, std::u16string_view coordinates) {
  return u"<Placemark><address>" + std::u16string(address) + u"</address><Point><coordinates>" +
         std::u16string(coordinates) + u"</coordinates></Point></Placemark>";
}

TEST(GeocodingReader, ReadElementSearchesBothMarkersFromThePosition) {
  std::u16string out = u"kept";
  std::size_t pos = 0;
  EXPECT_TRUE(read_xml_element(u"<a>1</a><a>2</a>", u"a", out, pos));
  EXPECT_EQ(out, u"1");
  // The position moves just past the closing marker: "<a>1</a>" is 8 characters long, so the next
  // call starts at the second element and reads "2" instead of finding "1" again.
  EXPECT_EQ(pos, 8u);
  EXPECT_TRUE(read_xml_element(u"<a>1</a><a>2</a>", u"a", out, pos));
  EXPECT_EQ(out, u"2");
  // Missing markers, a closing text before the opening one, and 255 characters
  // or more read as missing and change nothing.
  struct Case {
    std::u16string text;
  } refused[] = {{u"<a>1"}, {u"1</a>"}, {u"</a><a>1</a>"}, {u"<a>" + std::u16string(255, u'x') + u"</a>"}, {u"<a"}};
  for (auto& c : refused) {
    out = u"kept";
    pos = 0;
    EXPECT_FALSE(read_xml_element(c.text, u"a", out, pos)) << u16_to_utf8(c.text);
    EXPECT_EQ(out, u"kept");
    EXPECT_EQ(pos, 0u);
  }
  // 254 characters is the longest content accepted, one below the 255 refused above; together the
  // two cases pin the limit from both sides.
  pos = 0;
  EXPECT_TRUE(read_xml_element(u"<a>" + std::u16string(254, u'x') + u"</a>", u"a", out, pos));
  EXPECT_EQ(out.size(), 254u);
}

TEST(GeocodingReader, RepliesBecomePlacesOrTheirMessage) {
  struct Case {
    const char* what;
    std::u16string reply;
    bool ok;
    int message;  // 0: none
    // Text that must occur somewhere in the message. An empty one is found in any text, so the
    // cases that succeed are checked by their message number alone.
    std::u16string argument;
    int count;
  } cases[] = {
      {"one place", reply_with(u"200", placemark(u"Sumida &amp; Co", u"139.82838,35.69396,0")), true, 0, u"", 1},
      {"no code", u"<kml><address>x</address></kml>", false, 1123, u"[CODE]", 0},
      {"status 602", reply_with(u"602", u""), false, 1090, u"[602]", 0},
      {"no address", reply_with(u"200", u""), false, 1123, u"[ADDRESS]", 0},
      {"no coordinates", reply_with(u"200", u"<address>x</address>"), false, 1123, u"[COORDINATES]", 0},
      {"one comma", reply_with(u"200", placemark(u"x", u"139.8,35.6")), false, 1123, u"[Latitude/Longitude]", 0},
      {"empty latitude", reply_with(u"200", placemark(u"x", u"139.8,,0")), false, 1123, u"[Latitude/Longitude]", 0},
      {"not a number", reply_with(u"200", placemark(u"x", u"nan,inf,0")), false, 1123, u"[Latitude/Longitude]", 0},
      {"out of range", reply_with(u"200", placemark(u"x", u"139.8,91,0")), false, 1123, u"[Latitude/Longitude]", 0},
      {"a word", reply_with(u"200", placemark(u"x", u"139.8,35&amp;lng=1,0")), false, 1123, u"[Latitude/Longitude]", 0},
      {"a reply in its namespace, CDATA and a character reference",
       u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><kml xmlns=\"http://earth.google.com/kml/2.0\"><Response>"
       u"<Status><code>200</code></Status><Placemark><address><![CDATA[K\u00F6ln <Dom>]]></address>"
       u"<Point><coordinates>6.9&#x35;,50.94,0</coordinates></Point></Placemark></Response></kml>",
       true, 0, u"", 1},
      {"an entity declared by the reply", u"<!DOCTYPE kml [<!ENTITY c \"200\">]><kml><code>&c;</code></kml>", false,
       1123, u"[CODE]", 0},
      {"second without coordinates",
       reply_with(u"200", placemark(u"a", u"1,2,0") + u"<Placemark><address>b</address></Placemark>"), true, 0, u"", 1},
  };
  for (auto& c : cases) {
    RecordingSink sink;
    // A count left over from an earlier lookup. Each refused reply expects 0 afterwards, so a
    // reader that returned early without clearing the old results would fail here.
    geocoding_results.count = 7;
    Message problem = read_geocoding_reply(c.reply);
    EXPECT_EQ(geocoding_results.count > 0, c.ok) << c.what;
    EXPECT_EQ(geocoding_results.count, c.count) << c.what;
    EXPECT_TRUE(sink.messages().empty()) << "the reader shows nothing: " << c.what;
    EXPECT_EQ(problem.number, c.message) << c.what;
    EXPECT_NE(problem.text().find(c.argument), std::u16string::npos) << c.what;
  }
  // A Message tests as false when there is no problem, so ASSERT_FALSE means the reply was read.
  // The loop above checks only counts and messages; the stored values are checked from here on.
  ASSERT_FALSE(read_geocoding_reply(reply_with(u"200", placemark(u"Sumida &amp; Co", u"139.82838,35.69396,0"))));
  EXPECT_EQ(geocoding_results.addresses[0], u"Sumida & Co");
  // Coordinates are compared as text, so the digits must come through as the reply wrote them,
  // without being reformatted.
  EXPECT_EQ(search_state.origins[0].latitude, u"35.69396");
  EXPECT_EQ(search_state.origins[0].longitude, u"139.82838");
  // Picks the namespace and CDATA case by its index, so a row inserted before it in the table
  // shifts this check to another reply. Its longitude "6.9&#x35;" becomes "6.95" because character
  // 0x35 is the digit 5, while "<Dom>" inside CDATA stays literal text.
  ASSERT_FALSE(read_geocoding_reply(cases[10].reply));
  EXPECT_EQ(geocoding_results.addresses[0], u"K\u00F6ln <Dom>");
  EXPECT_EQ(search_state.origins[0].longitude, u"6.95");
}

// Eleven places, P0 to P10, are offered. The first ten are kept in reply order, so index 9 holds
// P9 with latitude 9, and message 1124 reports the limit without discarding them.
TEST(GeocodingReader, TenPlacesAtMost) {
  std::u16string marks;
  for (int i = 0; i < 11; ++i) marks += placemark(u"P" + format_int16(i), u"139.5," + format_int16(i) + u",0");
  Message problem = read_geocoding_reply(reply_with(u"200", marks));
  EXPECT_EQ(problem.number, 1124);
  EXPECT_NE(problem.text().find(u"[MAX:10]"), std::u16string::npos);
  EXPECT_EQ(geocoding_results.count, 10);
  EXPECT_EQ(geocoding_results.addresses[9], u"P9");
  EXPECT_EQ(search_state.origins[9].latitude, u"9");
}

// Letters and digits are encoded too, so each UTF-8 byte becomes three characters: the two
// characters of 東京 are six bytes and give 18.
TEST(GeocodingRequest, QueryBytesAreAllEncoded) {
  EXPECT_EQ(encode_geocoding_query(u"Tokyo"), u"%54%6F%6B%79%6F");
  EXPECT_EQ(encode_geocoding_query(u"a b&c"), u"%61%20%62%26%63");
  EXPECT_EQ(encode_geocoding_query(u"東京"), u"%E6%9D%B1%E4%BA%AC");
  // At most 255 bytes, never half a character.
  EXPECT_EQ(encode_geocoding_query(std::u16string(300, u'x')).size(), 255u * 3);
  // Each é takes two bytes, so 128 of them need 256, one over the limit. The last is dropped
  // whole, leaving 127 characters, or 254 bytes, at six output characters each.
  EXPECT_EQ(encode_geocoding_query(std::u16string(128, u'é')).size(), 127u * 6);
}

TEST(GeocodingRequest, TemplateTakesTheQueryLiterallyAndOnce) {
  set_install_setting("geocoding.key", "K3Y");
  RecordingSink sink;
  std::u16string url;
  // The template is not treated as a printf format: only %s is replaced, and %d, %n and %20 pass
  // through unchanged. The key is appended after the whole template. A template with no %s, or
  // with two, is refused with message 1122.
  ASSERT_TRUE(build_geocoding_url(test::site_for(&sink), u"https://g.example/geo?q=%s&x=%d%n%20", u"Tokyo", url));
  EXPECT_EQ(url, u"https://g.example/geo?q=%54%6F%6B%79%6F&x=%d%n%20&key=K3Y");
  EXPECT_FALSE(build_geocoding_url(test::site_for(&sink), u"https://g.example/geo?q=", u"Tokyo", url));
  EXPECT_FALSE(build_geocoding_url(test::site_for(&sink), u"https://g.example/geo?q=%s&r=%s", u"Tokyo", url));
  EXPECT_EQ(sink.numbers(), (std::vector<int>{1122, 1122}));
  // Without a key of its own the service uses the static map service's.
  set_install_setting("geocoding.key", "");
  set_install_setting("maps.static_map_key", "MAPKEY");
  EXPECT_EQ(geocoding_key(), u"MAPKEY");
  // Install settings outlive the test that changes them, so the keys set here are put back before
  // another test reads them.
  reset_install_config();
}

TEST(GeocodingSettings, DefaultTemplates) {
  Settings s;
  // The base address comes from the install settings, not from a literal, so the expected
  // templates follow whatever address is configured.
  const std::u16string base = utf8_to_u16(install_setting("geocoding.url"));
  EXPECT_EQ(s.REG_GEOCODING_URL, base + u"/maps/geo?output=xml&oe=utf8&hl=us&q=%s");
  EXPECT_EQ(s.REG_GEOCODING_URLS[0], s.REG_GEOCODING_URL);
  EXPECT_EQ(s.REG_GEOCODING_URLS[1], base + u"/maps/geo?output=xml&oe=utf8&hl=ja&q=%s");
  EXPECT_EQ(s.REG_GEOCODING_URLS[2], base + u"/maps/geo?output=xml&oe=utf8&hl=gb&q=%s,UK");
  EXPECT_TRUE(s.REG_GEOCODING_URLS[3].empty());
  EXPECT_TRUE(s.REG_GEOCODING_URLS[4].empty());
  EXPECT_EQ(s.REG_GEOCODING_SHOW_RESULT, 1u);
}

class GeocodingOnline : public test::SiteClientTest {};

TEST_F(GeocodingOnline, LooksUpAPlaceAndKeepsTheKeyToTheRequest) {
  set_install_setting("geocoding.key", "S3CRET-KEY");
  settings = Settings();  // the templates of the site's address
  RecordingSink sink;
  ASSERT_TRUE(geocode(test::site_for(&sink), u"136-0072").ok());
  EXPECT_TRUE(sink.messages().empty());
  ASSERT_EQ(geocoding_results.count, 1);
  EXPECT_EQ(geocoding_results.addresses[0], u"136-0072, Sumida, Tokyo 131-0045, Japan");
  EXPECT_EQ(search_state.origins[0].latitude, u"35.693960");
  auto requests = site_->requests();
  ASSERT_EQ(requests.size(), 1u);
  // The query arrives percent-encoded down to its hyphen (%2D), and the key is present in the
  // request. That makes the search of the files below meaningful: the key was really used.
  EXPECT_EQ(requests[0].path, "/maps/geo?output=xml&oe=utf8&hl=us&q=%31%33%36%2D%30%30%37%32&key=S3CRET-KEY");
  // The reply is kept; the key is in no file the lookup wrote.
  std::string stored = test::read_text_file(u16_to_utf8(data_file_path(kHttpLogFolder, kGeocodingReplyFile)));
  // Finding the status in the stored reply also shows that the folder has a file to search, so the
  // loop below cannot pass merely because nothing was written.
  EXPECT_NE(stored.find("<code>200</code>"), std::string::npos);
  for (auto& name : list_folder(data_path(kHttpLogFolder), false))
    EXPECT_EQ(test::read_text_file(u16_to_utf8(data_file_path(kHttpLogFolder, name))).find("S3CRET"),
              std::string::npos);
}

TEST_F(GeocodingOnline, ServiceRepliesOfEveryKind) {
  settings = Settings();
  struct Case {
    std::u16string query;
    bool ok;
    std::vector<int> messages;
    int count;
  } cases[] = {
      {u"springfield", true, {}, 3}, {u"nowhere", false, {1090}, 0},  {u"error", false, {1090}, 0},
      {u"broken", false, {1123}, 0}, {u"badcoord", false, {1123}, 0}, {u"eleven", true, {1124}, 10},
  };
  // Success and messages are independent: "eleven" succeeds and still shows 1124, while
  // "springfield" succeeds with three places and shows nothing.
  for (auto& c : cases) {
    RecordingSink sink;
    EXPECT_EQ(geocode(test::site_for(&sink), c.query).ok(), c.ok) << u16_to_utf8(c.query);
    EXPECT_EQ(sink.numbers(), c.messages) << u16_to_utf8(c.query);
    EXPECT_EQ(geocoding_results.count, c.count) << u16_to_utf8(c.query);
  }
  // Reads what the last case left behind, so "eleven" has to stay at the end of the table.
  EXPECT_EQ(geocoding_results.addresses[0], u"Place 1");
  // A service that fails at the transport level shows the transport's message.
  site_->set_fault("/maps/geo", "500");
  RecordingSink sink;
  EXPECT_FALSE(geocode(test::site_for(&sink), u"Tokyo").ok());
  // Only the number of messages is checked, so the failure must be reported once, whichever
  // message the transport chooses.
  EXPECT_EQ(sink.numbers().size(), 1u);
}

// The lookup must come first: search_near is given no address or coordinates from it, so the place
// found reaches the search only through the state that geocode filled.
TEST_F(GeocodingOnline, AddressSearchFindsTheCachesAroundThePlace) {
  settings.REG_GEOCODING_URL = utf8_to_u16(install_setting("geocoding.url")) + u"/maps/geo?output=xml&q=%s";
  RecordingSink sink;
  ASSERT_TRUE(geocode(test::site_for(&sink), u"Sumida").ok());
  ASSERT_TRUE(search_near(test::site_for(&sink), 0, 0, 0));
  EXPECT_GT(cache_list.cache_count, 0);
  EXPECT_EQ(cache_list.summaries[0].cache_code, u"GC3VWRT");
}

}  // namespace
}  // namespace tovik
