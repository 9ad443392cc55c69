// Runs the test listing site (bin/tovik-test-site) as a child process for one
// test: its addresses, the installation settings file that points Tovik at it,
// the requests it recorded, and the faults it should answer with. The site is
// stopped when the runner goes.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "support/test_support.hpp"

namespace tovik::test {

struct RecordedRequest {
  std::string method;
  std::string path;  // with its query
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The first header of that name (case-insensitive), or "".
  std::string header(const std::string& name) const;
  bool has_header(const std::string& name) const;
};

class FakeSite {
 public:
  // Extra arguments go to tovik-test-site (e.g. {"--fault", "/x=500"}).
  explicit FakeSite(const std::vector<std::string>& extra_args = {});
  ~FakeSite();
  FakeSite(const FakeSite&) = delete;
  FakeSite& operator=(const FakeSite&) = delete;

  bool running() const { return pid_ > 0 && !http_url_.empty(); }
  // "http://127.0.0.1:PORT" and "https://127.0.0.1:PORT", no trailing "/".
  const std::string& http_url() const { return http_url_; }
  const std::string& https_url() const { return https_url_; }
  const std::string& state_dir() const { return state_dir_; }
  // The installation settings file the site wrote.
  std::string config_path() const { return dir_.file("tovik.conf"); }
  std::string ca_file() const { return state_dir_ + "/ca.pem"; }

  // Loads config_path() into this process's installation settings.
  bool use_config() const;

  std::vector<RecordedRequest> requests() const;
  void clear_requests();
  // Answers `path` with a fault (see tests/fake_site/site_faults.hpp): "close",
  // "500", "404", "empty", "size=N", "slow=MS", "stall=MS", "407", "429", "403".
  bool set_fault(const std::string& path, const std::string& kind);
  bool clear_faults();

  // Stops the site now (also done by the destructor).
  void stop();

 private:
  bool control(const std::string& target);
  TempDir dir_;
  pid_t pid_ = -1;
  std::string http_url_, https_url_, state_dir_;
};

}  // namespace tovik::test
