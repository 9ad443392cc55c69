/*
 * Reads the short fault texts and plays them on an httplib response. parse_fault peels a text from
 * the outside in, calling itself on what is left, until one plain kind remains; text it can't read
 * gives nullopt. apply_fault then either fills the response and returns true, or returns false so
 * that the ordinary page answers. The counter behind KIND@N is shared by copies of a Fault, so
 * they count requests together.
 */
#include "fake_site/site_faults.hpp"

#include <chrono>
#include <thread>

namespace tovik::site {

namespace {
// The rest of the text must be digits, so "size=" and "size=12x" give nullopt. The limit is tested
// before each multiplication, which keeps v far from overflow: the largest number accepted is
// 1000000009.
std::optional<long long> number_after(const std::string& text, const std::string& prefix) {
  if (text.compare(0, prefix.size(), prefix) != 0 || text.size() == prefix.size()) return std::nullopt;
  long long v = 0;
  for (std::size_t i = prefix.size(); i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9' || v > 100000000) return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}
}  // namespace

std::optional<Fault> parse_fault(const std::string& text) {
  using K = Fault::Kind;
  // The suffix is split off first, so "post:slow=50@2" becomes "post:slow=50" with after = 2.
  if (auto at = text.rfind('@'); at != std::string::npos) {
    auto n = number_after(text.substr(at), "@");
    auto fault = parse_fault(text.substr(0, at));
    if (!n || !fault || fault->after > 0) return std::nullopt;
    fault->after = *n;
    return fault;
  }
  if (text.rfind("post:", 0) == 0) {
    auto fault = parse_fault(text.substr(5));
    if (!fault || fault->post_only) return std::nullopt;
    fault->post_only = true;
    return fault;
  }
  if (text == "close") return Fault{K::Close, 0};
  if (text == "500") return Fault{K::Status500, 0};
  if (text == "404") return Fault{K::Status404, 0};
  if (text == "empty") return Fault{K::Empty, 0};
  if (text == "407") return Fault{K::ProxyAuth, 0};
  if (text == "429") return Fault{K::TooMany, 0};
  if (text == "403") return Fault{K::Forbidden, 0};
  if (auto n = number_after(text, "size=")) return Fault{K::Size, *n};
  if (auto n = number_after(text, "slow=")) return Fault{K::Slow, *n};
  if (auto n = number_after(text, "stall=")) return Fault{K::Stall, *n};
  return std::nullopt;
}

bool apply_fault(const Fault& fault, const httplib::Request& request, httplib::Response& response) {
  using K = Fault::Kind;
  auto sleep_ms = [](long long ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  if (fault.post_only && request.method != "POST") return false;
  // Comes after the POST test, so a GET doesn't use up one of a post: fault's N requests. The old
  // count is compared: with after = 2 the requests that see 0 and 1 pass, and the third sees 2 and
  // gets the fault.
  if (fault.after > 0 && (*fault.seen)++ < fault.after) return false;
  switch (fault.kind) {
    case K::Close:
      response.status = 200;
      // The announced length of 10000 is what lets a client notice that 3000 bytes are too few.
      response.set_content_provider(10000, "text/html", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (offset >= 3000) return false;  // drops the connection mid-body
        std::string part(3000, 'c');
        return sink.write(part.data(), part.size());
      });
      return true;
    case K::Status500:
      response.status = 500;
      response.set_content("<html><body><h1>Server Error</h1></body></html>", "text/html");
      return true;
    case K::Status404:
      response.status = 404;
      response.set_content("<html><body><h1>Not Found</h1></body></html>", "text/html");
      return true;
    case K::Empty:
      response.status = 200;
      response.set_content("", "text/html");
      return true;
    case K::Size:
      response.status = 200;
      response.set_content(std::string(static_cast<std::size_t>(fault.value), 'x'), "text/html");
      return true;
    case K::Slow: sleep_ms(fault.value); return false;
    case K::Stall: {
      long long ms = fault.value;
      response.status = 200;
      // The provider runs after apply_fault has returned, so ms and sleep_ms are captured by
      // value; references would dangle. The call at offset 0 sends at once, the one at 1000 waits
      // first.
      response.set_content_provider(2000, "text/html",
                                    [ms, sleep_ms](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      if (offset > 0) sleep_ms(ms);
                                      std::string part(1000, 's');
                                      return sink.write(part.data(), part.size());
                                    });
      return true;
    }
    case K::TooMany:
      response.status = 429;
      response.set_header("Retry-After", "120");
      response.set_content("<html><body><h1>Too Many Requests</h1></body></html>", "text/html");
      return true;
    case K::Forbidden:
      response.status = 403;
      response.set_content("<html><body><h1>Forbidden</h1></body></html>", "text/html");
      return true;
    case K::ProxyAuth:
      // Only the header's presence counts; its credentials aren't looked at.
      if (request.has_header("Proxy-Authorization")) return false;
      response.status = 407;
      response.set_header("Proxy-Authenticate", "Basic realm=\"tovik-test\"");
      response.set_content("<html><body><h1>Proxy Authentication Required</h1></body></html>", "text/html");
      return true;
  }
  return false;
}

}  // namespace tovik::site
