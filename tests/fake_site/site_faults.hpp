// Faults the test listing site can be told to answer a path with, so the
// transport's failure paths can be driven on loopback.
//
//   close      a 10,000-byte body that breaks off after 3,000 bytes
//   500, 404   that status with a small HTML body
//   empty      status 200 with no body
//   size=N     status 200 with a body of N bytes ("x")
//   slow=MS    waits MS milliseconds, then answers as usual
//   stall=MS   sends 1,000 of 2,000 bytes, waits MS milliseconds, sends the rest
//   407        proxy authentication required, until a request brings
//              Proxy-Authorization; then the page answers as usual
//   429        too many requests, with "Retry-After: 120"
//   403        forbidden (what a map service answers after a burst)
//   post:KIND  any of these for a POST only; a GET of the path answers as usual
//   KIND@N     the first N requests of the path are answered as usual, then the fault
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include <httplib.h>

namespace tovik::site {

struct Fault {
  enum class Kind {
    Close,
    Status500,
    Status404,
    Empty,
    Size,
    Slow,
    Stall,
    ProxyAuth,
    TooMany,
    Forbidden
  } kind = Kind::Empty;
  long long value = 0;
  bool post_only = false;
  long long after = 0;
  // Requests of the path seen so far; shared by the copies of one fault.
  std::shared_ptr<std::atomic<long long>> seen = std::make_shared<std::atomic<long long>>(0);
};

std::optional<Fault> parse_fault(const std::string& text);

// Answers the request as the fault says. False when the page should still
// answer (after a delay, or once a 407 has been satisfied).
bool apply_fault(const Fault& fault, const httplib::Request& request, httplib::Response& response);

}  // namespace tovik::site
