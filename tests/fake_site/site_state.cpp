/*
 * Keeps the test site's request log on disk and its faults in memory. One mutex guards both the
 * log file and the fault map, since requests may be served on several threads at once. Each text
 * of a request passes through json_bytes before it is logged, which falls back to hexadecimal
 * where is_valid_utf8 says no.
 */
#include "fake_site/site_state.hpp"

#include <cstdio>

#include "platform/text.hpp"

namespace tovik::site {

// Opening for writing empties the log of an earlier run and leaves a file to read even before the
// first request.
SiteState::SiteState(std::string state_dir) : state_dir_(std::move(state_dir)) {
  std::FILE* f = std::fopen(requests_path().c_str(), "w");
  if (f) std::fclose(f);
}

nlohmann::ordered_json json_bytes(const std::string& bytes) {
  // dump() throws on a string that is not valid UTF-8, hence the second form: the single byte 0xE9
  // becomes {"hex": "e9"}.
  if (is_valid_utf8(bytes)) return bytes;
  static const char hex[] = "0123456789abcdef";
  std::string digits;
  for (unsigned char c : bytes) {
    digits.push_back(hex[c >> 4]);
    digits.push_back(hex[c & 15]);
  }
  return nlohmann::ordered_json{{"hex", digits}};
}

bool is_valid_utf8(const std::string& bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t cp;
    std::size_t n = decode_utf8_char(s, bytes.size(), i, cp);
    // U+FFFD is taken as the decoder's mark for bad bytes, unless the text really holds that
    // character, which is encoded as EF BF BD.
    if (cp == 0xFFFD && !(n == 3 && s[i] == 0xEF && s[i + 1] == 0xBF && s[i + 2] == 0xBD)) return false;
    i += n;
  }
  return true;
}

void SiteState::record(const httplib::Request& request, const std::string& path) {
  std::string target = path;
  auto q = request.target.find('?');
  // The path comes without its query, so the query is taken from the raw target: "/a" with target
  // "/a?b=1" is logged as "/a?b=1".
  if (q != std::string::npos) target += request.target.substr(q);
  nlohmann::ordered_json headers = nlohmann::ordered_json::array();
  for (auto& [name, value] : request.headers) {
    // httplib adds the peer's address as a header of its own.
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
    headers.push_back({json_bytes(name), json_bytes(value)});
  }
  nlohmann::ordered_json entry = {{"method", json_bytes(request.method)},
                                  {"path", json_bytes(target)},
                                  {"headers", headers},
                                  {"body", json_bytes(request.body)}};
  std::string line = entry.dump() + "\n";
  // The line is built before the lock is taken, so only the file work waits, and lines of parallel
  // requests do not mix.
  std::lock_guard lock(mutex_);
  std::FILE* f = std::fopen(requests_path().c_str(), "a");
  if (!f) return;
  std::fwrite(line.data(), 1, line.size(), f);
  std::fclose(f);
}

void SiteState::clear_requests() {
  std::lock_guard lock(mutex_);
  std::FILE* f = std::fopen(requests_path().c_str(), "w");
  if (f) std::fclose(f);
}

void SiteState::set_fault(const std::string& path, const Fault& fault) {
  std::lock_guard lock(mutex_);
  faults_[path] = fault;
}

void SiteState::clear_faults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

std::optional<Fault> SiteState::fault_for(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = faults_.find(path);
  if (it == faults_.end()) return std::nullopt;
  return it->second;
}

}  // namespace tovik::site
