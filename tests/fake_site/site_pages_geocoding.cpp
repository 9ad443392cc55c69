// The geocoding service of the test listing site: /maps/geo answers in the
// service's XML. What the query asks for picks the reply:
//   "nowhere"  status 602 (no such place)
//   "error"    status 500 (the service failed)
//   "broken"   a reply cut off inside its first place
//   "badcoord" a place whose coordinates are not numbers
//   "eleven"   eleven places
//   "springfield" three places
//   anything else one place, beside the fixture caches (the query named in it)
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "fake_site/site_server.hpp"

namespace tovik::site {

namespace {

struct Place {
  std::string address;
  double latitude, longitude;
};

std::string placemark(int id, const Place& p) {
  char coordinates[64];
  std::snprintf(coordinates, sizeof coordinates, "%.6f,%.6f,0", p.longitude, p.latitude);
  return "  <Placemark id=\"p" + std::to_string(id) + "\">\n    <address>" + p.address +
         "</address>\n    <AddressDetails Accuracy=\"5\"><Country><CountryNameCode>JP</CountryNameCode></Country>"
         "</AddressDetails>\n    <ExtendedData><LatLonBox north=\"0\" south=\"0\" east=\"0\" west=\"0\"/>"
         "</ExtendedData>\n    <Point><coordinates>" +
         coordinates + "</coordinates></Point>\n  </Placemark>\n";
}

std::string reply(const std::string& query, int code, const std::vector<Place>& places) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<kml xmlns=\"http://earth.google.com/kml/2.0\">"
      "<Response>\n  <name>" +
      query + "</name>\n  <Status>\n    <code>" + std::to_string(code) +
      "</code>\n    <request>geocode</request>\n  </Status>\n";
  for (std::size_t i = 0; i < places.size(); ++i) xml += placemark(static_cast<int>(i + 1), places[i]);
  return xml + "</Response></kml>\n";
}

// The query as it may appear in the reply's text.
std::string xml_text(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out.push_back(c);
  }
  return out;
}

void geocoding_page(const httplib::Request& request, httplib::Response& response, SiteState&) {
  const std::string query = request.get_param_value("q");
  std::string lower;
  for (char c : query) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  auto has = [&](const char* word) { return lower.find(word) != std::string::npos; };
  const std::string name = xml_text(query);
  std::string body;
  if (has("nowhere")) {
    body = reply(name, 602, {});
  } else if (has("error")) {
    body = reply(name, 500, {});
  } else if (has("broken")) {
    body = reply(name, 200, {{"Cut &amp; off", 35.0, 139.0}});
    body.resize(body.find("<coordinates>") + 20);
  } else if (has("badcoord")) {
    body = reply(name, 200, {{"Nowhere Land", 35.0, 139.0}});
    auto at = body.find("<coordinates>") + 13;
    body.replace(at, body.find("</coordinates>") - at, "nan,inf,0");
  } else if (has("eleven")) {
    std::vector<Place> places;
    for (int i = 0; i < 11; ++i) places.push_back({"Place " + std::to_string(i + 1), 35.0 + i * 0.01, 139.5});
    body = reply(name, 200, places);
  } else if (has("springfield")) {
    body = reply(name, 200,
                 {{"Springfield, IL, USA", 39.781721, -89.650148},
                  {"Springfield, MO, USA", 37.208957, -93.292299},
                  {"Springfield, MA &amp; Co., USA", 42.101483, -72.589811}});
  } else {
    // Beside the fixture caches.
    body = reply(name, 200, {{name + ", Sumida, Tokyo 131-0045, Japan", 35.69396, 139.82838}});
  }
  response.set_content(body, "text/xml; charset=UTF-8");
}

}  // namespace

void add_geocoding_pages(Router& router) { router.add("GET", "/maps/geo", geocoding_page); }

}  // namespace tovik::site
