/*
 * Sends the test site's requests to their page handlers. The page families fill a Router, and
 * install_routes hangs one dispatch function on the server for both GET and POST; it reduces the
 * target to a path, serves control paths, and takes the rest through the log, the faults and the
 * routes. Router and state are held by reference, so both must outlive the server. Routes are read
 * without a lock, so they have to be in place before requests come in.
 */
#include "fake_site/site_server.hpp"

namespace tovik::site {

void Router::add(std::string method, std::string path, PageHandler handler) {
  bool prefix = !path.empty() && path.back() == '*';
  if (prefix) path.pop_back();
  routes_.push_back({std::move(method), std::move(path), prefix, std::move(handler)});
}

const PageHandler* Router::find(const std::string& method, const std::string& path) const {
  // Routes are tried in the order they were added and the first match wins, so an exact path has
  // to be added before a prefix that covers it.
  for (auto& r : routes_) {
    if (r.method != "*" && r.method != method) continue;
    if (r.prefix ? path.compare(0, r.path.size(), r.path) == 0 : path == r.path) return &r.handler;
  }
  return nullptr;
}

void add_all_pages(Router& router) {
  add_basic_pages(router);
  add_account_pages(router);
  add_search_pages(router);
  add_details_pages(router);
  add_media_pages(router);
  add_log_pages(router);
  add_geocoding_pages(router);
  add_trackable_pages(router);
  // Later families: login, search, details, logs, trackables, LOC file, images,
  // static maps, geocoding.
}

std::string request_path(const httplib::Request& request) {
  std::string path = request.path;
  for (const char* scheme : {"http://", "https://"}) {
    std::string s = scheme;
    if (path.compare(0, s.size(), s) == 0) {
      auto slash = path.find('/', s.size());
      path = slash == std::string::npos ? "/" : path.substr(slash);
      break;
    }
  }
  return path.empty() ? "/" : path;
}

std::string html_page(const std::string& title, const std::string& body) {
  return "<html>\r\n<head><title>" + title + "</title></head>\r\n<body>\r\n" + body + "\r\n</body>\r\n</html>\r\n";
}

namespace {

// /_control/fault?path=P&kind=K, /_control/clear-faults, /_control/clear-requests
void control(const httplib::Request& request, httplib::Response& response, SiteState& state, const std::string& path) {
  response.status = 200;
  if (path == "/_control/fault") {
    auto fault = parse_fault(request.get_param_value("kind"));
    std::string target = request.get_param_value("path");
    if (!fault || target.empty()) {
      response.status = 400;
      response.set_content("bad fault\n", "text/plain");
      return;
    }
    state.set_fault(target, *fault);
  } else if (path == "/_control/clear-faults") {
    state.clear_faults();
  } else if (path == "/_control/clear-requests") {
    state.clear_requests();
  } else {
    response.status = 404;
  }
  response.set_content(response.status == 200 ? "ok\n" : "unknown\n", "text/plain");
}

// The largest request body the site reads: the real site takes log comments
// far beyond the HTTP library's 8,192-byte default for form bodies, and a
// page of 500,000 bytes bounds what a client sends back.
constexpr std::size_t kBodyLimit = 500000;

}  // namespace

void install_routes(httplib::Server& server, const Router& router, SiteState& state) {
  auto dispatch = [&router, &state](const httplib::Request& request, httplib::Response& response) {
    std::string path = request_path(request);
    if (path.compare(0, 10, "/_control/") == 0) return control(request, response, state, path);
    state.record(request, path);
    // When apply_fault returns false, the request goes on to its route and is answered from there.
    if (auto fault = state.fault_for(path))
      if (apply_fault(*fault, request, response)) return;
    if (const PageHandler* handler = router.find(request.method, path)) {
      // Set before the handler runs, so that a handler can put another status in its place.
      response.status = 200;
      (*handler)(request, response, state);
      return;
    }
    response.status = 404;
    response.set_content(html_page("Not Found", "<h1>Not Found</h1>"), "text/html");
  };
  server.Get(".*", dispatch);
  // Bodies are read here rather than by the library, whose limit for form
  // bodies is fixed when it is built.
  server.Post(".*", [dispatch](const httplib::Request& request, httplib::Response& response,
                               const httplib::ContentReader& read) {
    httplib::Request with_body = request;
    bool fits = read([&](const char* data, std::size_t length) {
      // Checked before appending, so the copy never exceeds the limit: 500,000 bytes pass, one
      // more ends the reading and gives the 413 page, which leaves no entry in the request log.
      if (with_body.body.size() + length > kBodyLimit) return false;
      with_body.body.append(data, length);
      return true;
    });
    if (!fits) {
      response.status = 413;
      response.set_content(html_page("Request Entity Too Large", "<h1>Request Entity Too Large</h1>"), "text/html");
      return;
    }
    // A prefix test, since the header may go on with "; charset=UTF-8". The form fields join the
    // parameters of the query, so handlers read both the same way.
    if (with_body.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
      httplib::detail::parse_query_text(with_body.body, with_body.params);
    dispatch(with_body, response);
  });
}

}  // namespace tovik::site
