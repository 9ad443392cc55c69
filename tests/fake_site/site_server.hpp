// The router of the test listing site. Every page family has its own file
// (site_pages_<family>.cpp) with one function that adds its routes; the list of
// those functions is add_all_pages() in site_server.cpp, the one place a new
// family is named.
//
// Each request is recorded, then a fault set for its path answers it, then its
// route, else a 404 page. Paths under /_control/ steer the site and are not
// recorded.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <httplib.h>

#include "fake_site/site_state.hpp"

namespace tovik::site {

// A page: the request, the reply to fill in and the site's state.
using PageHandler = std::function<void(const httplib::Request&, httplib::Response&, SiteState&)>;

class Router {
 public:
  // An exact path (without the query), or a prefix when it ends in "*".
  // method is "GET", "POST" or "*".
  void add(std::string method, std::string path, PageHandler handler);
  // The handler for a request, or null.
  const PageHandler* find(const std::string& method, const std::string& path) const;

 private:
  struct Route {
    std::string method;
    std::string path;
    bool prefix;
    PageHandler handler;
  };
  std::vector<Route> routes_;
};

// The page families.
void add_basic_pages(Router& router);
void add_account_pages(Router& router);
void add_search_pages(Router& router);
void add_details_pages(Router& router);    // cache details, profile overviews
void add_media_pages(Router& router);      // images, static maps
void add_log_pages(Router& router);        // the cache log form
void add_geocoding_pages(Router& router);  // the geocoding service

// Trackable details and the trackable log form.
void add_trackable_pages(Router& router);

void add_all_pages(Router& router);

// Connects a server to the router and the state.
void install_routes(httplib::Server& server, const Router& router, SiteState& state);

// The path of a request: a target in absolute form ("http://host:port/path", as
// a client sends it to a proxy) is cut to its path; the query is not part of it.
std::string request_path(const httplib::Request& request);

// An HTML page with the given body.
std::string html_page(const std::string& title, const std::string& body);

}  // namespace tovik::site
