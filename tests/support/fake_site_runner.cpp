/*
 * Starts tovik-test-site as a child, learns its addresses from its standard output and keeps its
 * pid until stop() has reaped it. After that the test reaches the site in two ways: requests()
 * parses the log file in the state folder, while faults and log clearing go through control() as
 * small HTTP requests. Both rest on the address lines read by the constructor, so a failed start
 * leaves them empty and running() false.
 */
#include "support/fake_site_runner.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/install_config.hpp"
#include "platform/text.hpp"

extern char** environ;

namespace tovik::test {

namespace {

bool same_nocase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A text of the request log: a string, or {"hex": "…"} for bytes that are
// not UTF-8.
bool bytes_of(const nlohmann::json& value, std::string& out) {
  if (value.is_string()) {
    out = value.get<std::string>();
    return true;
  }
  if (!value.is_object() || !value.contains("hex") || !value["hex"].is_string()) return false;
  const std::string hex = value["hex"].get<std::string>();
  // Two digits make one byte, so "c3a9" gives the two bytes C3 and A9; an odd count is refused.
  if (hex.size() % 2) return false;
  out.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return true;
}

// One line as the site writes it: {"method":…,"path":…,"headers":[[k,v],…],"body":…}
bool parse_request_line(const std::string& line, RecordedRequest& r) {
  // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested next.
  nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
  if (entry.is_discarded() || !entry.is_object() || !entry.contains("headers") || !entry["headers"].is_array())
    return false;
  // Indexing a missing key of this non-const object inserts null, which bytes_of refuses, so an
  // absent field fails the line like a wrong type.
  if (!bytes_of(entry["method"], r.method) || !bytes_of(entry["path"], r.path) || !bytes_of(entry["body"], r.body))
    return false;
  for (const auto& header : entry["headers"]) {
    std::string name, value;
    if (!header.is_array() || header.size() != 2 || !bytes_of(header[0], name) || !bytes_of(header[1], value))
      return false;
    r.headers.emplace_back(std::move(name), std::move(value));
  }
  return true;
}

std::string query_escape(const std::string& s) {
  std::string out;
  // Unsigned, because isalnum is undefined for the negative values a plain char can hold.
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else {
      // Room for "%", two hex digits and the terminator.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

}  // namespace

std::string RecordedRequest::header(const std::string& name) const {
  for (auto& [k, v] : headers)
    if (same_nocase(k, name)) return v;
  return "";
}

// Tells an absent header from an empty one, which header() returns alike as "".
bool RecordedRequest::has_header(const std::string& name) const {
  for (auto& [k, v] : headers)
    if (same_nocase(k, name)) return true;
  return false;
}

FakeSite::FakeSite(const std::vector<std::string>& extra_args) {
  std::vector<std::string> args{binary_path("tovik-test-site"),
                                "--state-dir",
                                dir_.file("state"),
                                "--config-out",
                                config_path(),
                                "--seconds",
                                "900",
                                "--exit-with-parent"};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must not change until the spawn is done.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out_pipe[2];
  if (::pipe(out_pipe)) return;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The site's standard output becomes the pipe; both original descriptors are then closed in the
  // child.
  posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
  posix_spawn_file_actions_addclose(&fa, out_pipe[0]);
  posix_spawn_file_actions_addclose(&fa, out_pipe[1]);
  int rc = ::posix_spawn(&pid_, args[0].c_str(), &fa, nullptr, argv.data(), environ);
  // The parent gives up its write end too, otherwise a site that died early would never show as
  // end of file in the loop below.
  posix_spawn_file_actions_destroy(&fa);
  ::close(out_pipe[1]);
  if (rc != 0) {
    // The pid is unspecified after a failed spawn; -1 keeps stop() from signalling some other
    // process.
    pid_ = -1;
    ::close(out_pipe[0]);
    return;
  }
  // Its address lines, then "ready".
  std::string out;
  // Each poll waits at most a second, so the deadline is looked at again even when the site prints
  // nothing.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (out.find("ready\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out_pipe[0], POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) continue;
    char buf[512];
    ssize_t n = ::read(out_pipe[0], buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out_pipe[0]);
  // Reached by timeout or early exit; stop() ends and reaps the child, and the addresses stay
  // empty.
  if (out.find("ready\n") == std::string::npos) {
    stop();
    return;
  }
  for (std::size_t pos = 0; pos < out.size();) {
    std::size_t end = out.find('\n', pos);
    std::string line = out.substr(pos, end - pos);
    pos = end == std::string::npos ? out.size() : end + 1;
    auto value = [&](const char* key) { return line.substr(std::string(key).size()); };
    // rfind from position 0 is a prefix test. The "=" belongs to the key, so an "https=" line does
    // not match "http=".
    if (line.rfind("http=", 0) == 0)
      http_url_ = value("http=");
    else if (line.rfind("https=", 0) == 0)
      https_url_ = value("https=");
    else if (line.rfind("state=", 0) == 0)
      state_dir_ = value("state=");
  }
}

FakeSite::~FakeSite() { stop(); }

void FakeSite::stop() {
  // Nothing started, or already reaped: this makes a second call, such as the destructor's after
  // an explicit stop(), do nothing.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  // 100 checks 50 ms apart give the site about 5 s to end by itself before SIGKILL, after which
  // the wait may block.
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

bool FakeSite::use_config() const { return load_install_config(utf8_to_u16(config_path())); }

std::vector<RecordedRequest> FakeSite::requests() const {
  std::vector<RecordedRequest> list;
  std::string text = read_text_file(state_dir_ + "/requests.jsonl");
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    // A last line without its newline may still be in the middle of being written, so it is left
    // for a later call.
    if (end == std::string::npos) break;
    RecordedRequest r;
    // Lines that do not parse are left out, so the list can be shorter than the log.
    if (parse_request_line(text.substr(pos, end - pos), r)) list.push_back(std::move(r));
    pos = end + 1;
  }
  return list;
}

// A request to the site's control paths over a plain socket.
bool FakeSite::control(const std::string& target) {
  // The port follows the last colon, since the scheme has one as well. With no address read there
  // is no colon, and the call fails here.
  auto colon = http_url_.rfind(':');
  if (colon == std::string::npos) return false;
  int port = std::stoi(http_url_.substr(colon + 1));
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    // HTTP/1.0 without keep-alive has the server close after its answer, which is what ends the
    // read loop below.
    std::string request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    if (::write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
      char buf[512];
      ssize_t n;
      while ((n = ::read(fd, buf, sizeof buf)) > 0) reply.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  // A failed connect or an incomplete write leaves the reply empty, which counts as failure here.
  return reply.rfind("HTTP/1.", 0) == 0 && reply.find(" 200 ") != std::string::npos;
}

void FakeSite::clear_requests() { control("/_control/clear-requests"); }

bool FakeSite::set_fault(const std::string& path, const std::string& kind) {
  // Both values are escaped so that a path with its own query stays one parameter: "/x?a=1" is
  // sent as "/x%3Fa%3D1".
  return control("/_control/fault?path=" + query_escape(path) + "&kind=" + query_escape(kind));
}

bool FakeSite::clear_faults() { return control("/_control/clear-faults"); }

}  // namespace tovik::test
