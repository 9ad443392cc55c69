// The HTTP stack: libcurl behind a small pull interface. One session per
// internet handle; every session shares one cookie store that lives, in memory
// only, for the whole process, so a login made on one handle holds for the
// next. Only HTTP and HTTPS are spoken, redirects are followed as a browser
// follows them (never from HTTPS down to HTTP), TLS peers and host names are
// always verified, and a dead server ends a request through the connect and
// low-speed time-outs instead of hanging it.
//
// This is the only code that calls libcurl.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tovik {

struct HttpSessionOptions {
  std::string user_agent;
  // Proxy for every request ("host:port" or a URL), no_proxy of the
  // environment notwithstanding. Empty: the environment's
  // (http_proxy, https_proxy, no_proxy …), as curl reads it.
  std::string proxy;
  // File of CA certificates that peers must chain to; empty: the system store.
  std::string ca_file;
  long connect_timeout_s = 20;
  // A transfer that moves less than one byte a second for this long fails.
  long low_speed_time_s = 30;
};

// Where a request failed.
enum class HttpFailure {
  None,
  Open,     // the request cannot be made: bad or refused address, protocol, redirect
  Connect,  // name lookup, connection or TLS handshake (an untrusted peer)
  Send,     // connected, but no reply came
  Read,     // the reply broke off or stalled in its body
};

class HttpSession;

// One request on a session, read in pieces. Made by HttpSession::request.
class HttpRequest {
 public:
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Sends the request (again, when already sent: the reply so far is dropped)
  // and waits until the reply's status is known. False on failure (see failure()).
  bool send();
  // The status code of the last reply (after redirects), 0 before one came.
  long status() const;
  // Proxy credentials for the next send().
  void set_proxy_credentials(std::string_view user, std::string_view password);

  // Reads up to `capacity` bytes of the body into buf; waits for a full buffer
  // unless the body ends first. Returns the number read: 0 at the end of the
  // body, or with read_failed() set when the transfer broke off.
  std::size_t read(char* buf, std::size_t capacity);
  bool read_failed() const { return failure_ != HttpFailure::None; }

  HttpFailure failure() const { return failure_; }
  // curl's text for the failure, for diagnostics (never contains the body).
  const std::string& failure_text() const { return failure_text_; }

 private:
  friend class HttpSession;
  HttpRequest(HttpSession& session, std::string url, bool post, std::string body);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  HttpFailure failure_ = HttpFailure::None;
  std::string failure_text_;
};

class HttpSession {
 public:
  // Null when the stack cannot be set up.
  static std::unique_ptr<HttpSession> open(const HttpSessionOptions& options);
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  // A GET of the full address.
  std::unique_ptr<HttpRequest> get(std::string_view url);
  // A POST of a form body ("application/x-www-form-urlencoded").
  std::unique_ptr<HttpRequest> post(std::string_view url, std::string_view body);

  const HttpSessionOptions& options() const { return options_; }

 private:
  friend class HttpRequest;
  HttpSession() = default;
  HttpSessionOptions options_;
  void* easy_ = nullptr;   // CURL*
  void* multi_ = nullptr;  // CURLM*
  bool busy_ = false;      // one request at a time on a session
};

// Forgets every cookie of the process (tests).
void clear_http_cookies();

}  // namespace tovik
