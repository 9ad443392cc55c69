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
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  // The failure in a few words for a message, with the host or name it
  // concerns: "certificate not trusted 127.0.0.1", "name not resolved
  // nowhere.invalid", "connection refused 127.0.0.1", "timed out …".
  const std::string& failure_cause() const { return failure_cause_; }
  // The reply's Retry-After in seconds (a number or an HTTP date), -1 when none.
  long retry_after_s() const;

 private:
  friend class HttpSession;
  HttpRequest(HttpSession& session, std::string url, bool post, std::string body);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  HttpFailure failure_ = HttpFailure::None;
  std::string failure_text_;
  std::string failure_cause_;
};

// One file of a batch (HttpSession::fetch_files): a GET whose body goes to a
// descriptor the caller opened, up to a limit.
struct HttpFileJob {
  std::string url;
  int fd = -1;                // the body is written here, from its start (a retry truncates it)
  std::size_t max_bytes = 0;  // a larger body (declared or received) ends the job as too large
  std::string proxy_user;     // a 407 reply is answered once with these, when both are given
  std::string proxy_password;
  // Results.
  bool started = false;  // false when pace() skipped it
  long status = 0;       // of the last reply
  HttpFailure failure = HttpFailure::None;
  std::string failure_cause;
  bool too_large = false;
  bool write_failed = false;
  std::size_t bytes = 0;  // body bytes written to fd
  std::string head;       // the body's first bytes (up to 16)
  long retry_after_s = -1;
  bool ok() const { return started && failure == HttpFailure::None && !too_large && !write_failed; }
};

// Before a job starts: 0 to start it now, a number of milliseconds to ask
// again after, or -1 to skip it (and every later job that answers -1).
using HttpPace = std::function<long(const HttpFileJob&)>;
// Each received piece of a body (for byte counters).
using HttpProgress = std::function<void(std::size_t bytes)>;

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

  // Runs the jobs, at most `parallel` at a time in the order given, on
  // connections the process keeps open between requests. Returns after every
  // job ended or was skipped; each job tells its own result. Only the bodies
  // of 2xx replies are written.
  void fetch_files(std::vector<HttpFileJob>& jobs, int parallel, const HttpPace& pace, const HttpProgress& progress);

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
