// tovik-test-site: the stand-in listing site (and map and geocoding services)
// that every on-line test and the demo talk to, on 127.0.0.1 only.
//
//   tovik-test-site [--state-dir DIR] [--config-out FILE] [--seconds N]
//                   [--caches N] [--fault PATH=KIND]... [--exit-with-parent]
//   tovik-test-site --write-pages DIR   (the pages of the golden page tests)
//
// It prints "http=…", "https=…", "state=…" and then "ready" on standard
// output, and runs until SIGINT or SIGTERM, or for N seconds.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "fake_site/site_demo_walk.hpp"
#include "fake_site/site_fixture.hpp"
#include "fake_site/site_sample_pages.hpp"
#include "fake_site/site_server.hpp"
#include "fake_site/site_state.hpp"
#include "fake_site/site_tls.hpp"
#include "platform/fs.hpp"
#include "platform/text.hpp"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tovik-test-site [--state-dir DIR] [--config-out FILE] [--seconds N]\n"
               "                       [--caches N] [--fault PATH=KIND]... [--exit-with-parent]\n");
  return 2;
}

// The alphabet leaves out I, O, l, 0 and 1, which are easily misread. The -1 keeps the string's
// terminating zero from being picked.
std::string random_text(std::size_t n) {
  static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  std::random_device rd;
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(alphabet[rd() % (sizeof alphabet - 1)]);
  return s;
}

// Reads both base addresses, so it may be called only once the ports are known. The pass phrase is
// drawn anew on each call, so two files differ even for the same state.
std::string config_text(const tovik::site::SiteState& state) {
  const std::string& s = state.https_base;
  return "# Installation settings that point Tovik at the test listing site.\n"
         "[site]\n"
         "name = Tovik test listing site\n"
         "secure_url = " +
         s +
         "\n"
         "plain_url = " +
         state.http_base +
         "\n"
         "ca_file = " +
         state.ca_path() +
         "\n"
         "\n[network]\n"
         "check_url = " +
         s +
         "/\n"
         "connect_timeout = 5\n"
         "low_speed_time = 10\n"
         "\n[maps]\n"
         "static_map_url = " +
         s +
         "\n"
         "\n[pace]\n"
         "site_per_minute = 0\n"
         "map_per_minute = 0\n"
         "\n[geocoding]\n"
         "url = " +
         s +
         "\n"
         "\n[security]\n"
         "pass_phrase = " +
         random_text(8) +
         "\n"
         "\n[demo]\n"
         "login_id = " +
         state.account.login_id +
         "\n"
         "password = " +
         state.account.password + "\n";
}

}  // namespace

// Parses the options, prepares the state folder and certificate, binds both servers, announces
// them and then waits for a reason to stop. The exit code is 2 for bad usage and 1 when a step
// fails.
int main(int argc, char** argv) {
  using namespace tovik::site;
  std::string state_dir, config_out;
  long long seconds = 0;
  bool exit_with_parent = false;
  std::vector<std::pair<std::string, Fault>> faults;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option that needs a value but comes last matches no branch and ends in usage().
    bool has_value = i + 1 < argc;
    if (a == "--state-dir" && has_value)
      state_dir = argv[++i];
    else if (a == "--config-out" && has_value)
      config_out = argv[++i];
    else if (a == "--seconds" && has_value)
      seconds = std::atoll(argv[++i]);
    else if (a == "--caches" && has_value) {
      if (!set_fixture_cache_count(std::atoi(argv[++i]))) return usage();
    } else if (a == "--write-pages" && has_value) {
      // Writes the pages and exits at once, so options after this one are not read, while a
      // --caches before it has already taken effect.
      return write_sample_pages(argv[++i]) ? 0 : 1;
    } else if (a == "--gps-walk-out" && has_value) {
      if (!write_demo_walk(argv[++i])) return 1;
    } else if (a == "--exit-with-parent")
      exit_with_parent = true;
    else if (a == "--fault" && has_value) {
      std::string arg_text = argv[++i];
      // Splits at the first "=": in "/a=b" the path is "/a" and the kind "b". Without any "=" the
      // fault stays empty and the usage text is shown.
      auto eq = arg_text.find('=');
      auto fault = eq == std::string::npos ? std::nullopt : parse_fault(arg_text.substr(eq + 1));
      if (!fault) return usage();
      faults.emplace_back(arg_text.substr(0, eq), *fault);
    } else {
      return usage();
    }
  }
  if (state_dir.empty()) {
    // mkdtemp replaces the X characters in place, so the template must be a writable array.
    char templ[] = "/tmp/tovik-test-site-XXXXXX";
    if (!::mkdtemp(templ)) return 1;
    state_dir = templ;
  } else if (!tovik::make_folders(tovik::utf8_to_u16(state_dir), 0700)) {
    std::fprintf(stderr, "tovik-test-site: cannot create %s\n", state_dir.c_str());
    return 1;
  }

  // SIGINT and SIGTERM are taken by sigtimedwait below, not by every thread.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // New threads inherit the signal mask, so the block must come before the server threads start.
  // Otherwise one of them could receive SIGTERM and the default action would end the process
  // without the shutdown below.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // Without this, writing to a connection the client has closed could kill the whole process.
  signal(SIGPIPE, SIG_IGN);

  SiteState state(state_dir);
  // The faults were only collected during parsing, because the state they belong to needs the
  // final folder.
  for (auto& [path, fault] : faults) state.set_fault(path, fault);
  ServerCertificate cert = make_server_certificate(state.ca_path());
  if (!cert.certificate) {
    std::fprintf(stderr, "tovik-test-site: cannot make a certificate\n");
    return 1;
  }
  Router router;
  // One router and one state serve both servers, so the plain and the secure address offer the
  // same pages.
  add_all_pages(router);
  httplib::Server plain;
  httplib::SSLServer secure(cert.certificate, cert.key);
  if (!secure.is_valid()) return 1;
  install_routes(plain, router, state);
  install_routes(secure, router, state);
  // Connections stay open for many requests, as a real site's do.
  plain.set_keep_alive_max_count(10000);
  secure.set_keep_alive_max_count(10000);
  // Replies go out at once, not held back for the client's acknowledgement.
  plain.set_tcp_nodelay(true);
  secure.set_tcp_nodelay(true);
  // The system picks free ports, so several instances can run side by side. The numbers exist only
  // after binding, which is why the base addresses and the configuration file follow here.
  int http_port = plain.bind_to_any_port("127.0.0.1");
  int https_port = secure.bind_to_any_port("127.0.0.1");
  if (http_port <= 0 || https_port <= 0) {
    std::fprintf(stderr, "tovik-test-site: cannot listen on 127.0.0.1\n");
    return 1;
  }
  state.http_base = "http://127.0.0.1:" + std::to_string(http_port);
  state.https_base = "https://127.0.0.1:" + std::to_string(https_port);
  // The file holds the account's password and the pass phrase, hence mode 0600. It is complete
  // before "ready" is printed, so a test that waits for that line can read it.
  if (!config_out.empty() && !tovik::write_file_atomic(tovik::utf8_to_u16(config_out), config_text(state), 0600)) {
    std::fprintf(stderr, "tovik-test-site: cannot write %s\n", config_out.c_str());
    return 1;
  }
  std::thread plain_thread([&] { plain.listen_after_bind(); });
  std::thread secure_thread([&] { secure.listen_after_bind(); });
  std::printf("http=%s\nhttps=%s\nstate=%s\nready\n", state.http_base.c_str(), state.https_base.c_str(),
              state_dir.c_str());
  // Standard output is fully buffered when it is a pipe, so without the flush a waiting test would
  // not see "ready".
  std::fflush(stdout);

  // The parent's process number is remembered because an orphan is handed to another parent; a
  // changed number in the loop means the original one has ended.
  pid_t parent = ::getppid();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    // Each wait lasts at most one second, so a signal ends the loop at once, while the deadline
    // and the parent are checked about once a second. With --seconds 0 there is no deadline.
    timespec wait{1, 0};
    if (sigtimedwait(&stop_signals, nullptr, &wait) > 0) break;
    if (seconds > 0 && std::chrono::steady_clock::now() >= deadline) break;
    if (exit_with_parent && ::getppid() != parent) break;
  }
  // The listen calls return only after stop(), so joining first would hang. The certificate and
  // key are released once no server thread runs.
  plain.stop();
  secure.stop();
  plain_thread.join();
  secure_thread.join();
  X509_free(cert.certificate);
  EVP_PKEY_free(cert.key);
  return 0;
}
