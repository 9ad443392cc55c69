// Pages that check the transport itself: an index, an echo of the request,
// cookies, redirects and bodies of any size and content.
#include "fake_site/site_server.hpp"

namespace tovik::site {

namespace {

void index_page(const httplib::Request&, httplib::Response& response, SiteState&) {
  response.set_content(html_page("Tovik test listing site", "<h1>Tovik test listing site</h1>"), "text/html");
}

// The request as text: method, target, then each header on its own line.
void echo_page(const httplib::Request& request, httplib::Response& response, SiteState&) {
  std::string text = request.method + " " + request.target + "\n";
  for (auto& [name, value] : request.headers)
    if (name.compare(0, 6, "LOCAL_") != 0 && name.compare(0, 7, "REMOTE_") != 0) text += name + ": " + value + "\n";
  text += "\n" + request.body;
  response.set_content(text, "text/plain");
}

// /cookie/set?name=value&… sets each parameter as a cookie of the site.
void set_cookie_page(const httplib::Request& request, httplib::Response& response, SiteState&) {
  for (auto& [name, value] : request.params) response.headers.emplace("Set-Cookie", name + "=" + value + "; Path=/");
  response.set_content(html_page("Cookies", "cookies set"), "text/html");
}

// /redirect?to=ADDRESS[&status=N]
void redirect_page(const httplib::Request& request, httplib::Response& response, SiteState&) {
  int status = request.has_param("status") ? std::stoi(request.get_param_value("status")) : 302;
  response.set_redirect(request.get_param_value("to"), status);
}

// /bytes?n=N[&fill=C][&nul=K,K…]: N bytes of C ("a"), with NUL bytes at the
// given offsets.
void bytes_page(const httplib::Request& request, httplib::Response& response, SiteState&) {
  std::size_t n = request.has_param("n") ? std::stoul(request.get_param_value("n")) : 0;
  n = std::min<std::size_t>(n, 4000000);
  char fill = request.has_param("fill") ? request.get_param_value("fill")[0] : 'a';
  std::string body(n, fill);
  std::string nuls = request.get_param_value("nul");
  for (std::size_t pos = 0; pos < nuls.size();) {
    std::size_t comma = nuls.find(',', pos);
    std::size_t at = std::stoul(nuls.substr(pos, comma - pos));
    if (at < body.size()) body[at] = '\0';
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  response.set_content(body, "application/octet-stream");
}

// Characters of one, two, three and four UTF-8 bytes.
void utf8_page(const httplib::Request&, httplib::Response& response, SiteState&) {
  response.set_content(html_page("UTF-8", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"), "text/html; charset=utf-8");
}

}  // namespace

void add_basic_pages(Router& router) {
  router.add("GET", "/", index_page);
  router.add("*", "/echo", echo_page);
  router.add("GET", "/cookie/set", set_cookie_page);
  router.add("*", "/redirect", redirect_page);
  router.add("GET", "/bytes", bytes_page);
  router.add("GET", "/utf8", utf8_page);
}

}  // namespace tovik::site
