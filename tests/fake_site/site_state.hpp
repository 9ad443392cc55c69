// What the test listing site knows and remembers: its addresses and state
// folder, the test account, the request log that tests read, and the faults it
// has been told to answer with. Later page families keep their fixture data
// (caches, logs, trackables) and sessions here.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "fake_site/site_faults.hpp"

namespace tovik::site {

struct Account {
  std::string login_id = "tovik-demo";
  std::string password = "demo-pass-42";
};

class SiteState {
 public:
  explicit SiteState(std::string state_dir);

  const std::string& state_dir() const { return state_dir_; }
  std::string requests_path() const { return state_dir_ + "/requests.jsonl"; }
  std::string ca_path() const { return state_dir_ + "/ca.pem"; }

  std::string http_base;   // "http://127.0.0.1:PORT"
  std::string https_base;  // "https://127.0.0.1:PORT"
  Account account;

  // Appends one request as a JSON line ({"method", "path", "headers": [[name,
  // value], …], "body"}) and flushes it, so it is on disk before the reply
  // leaves.
  void record(const httplib::Request& request, const std::string& path);
  void clear_requests();

  void set_fault(const std::string& path, const Fault& fault);
  void clear_faults();
  std::optional<Fault> fault_for(const std::string& path) const;

 private:
  std::string state_dir_;
  mutable std::mutex mutex_;
  std::map<std::string, Fault> faults_;
};

// A text of the request log: valid UTF-8 as a JSON string, anything else as
// {"hex": "…"} with its bytes in hexadecimal, so every byte comes back.
nlohmann::ordered_json json_bytes(const std::string& bytes);
bool is_valid_utf8(const std::string& bytes);

}  // namespace tovik::site
