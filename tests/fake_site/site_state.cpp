#include "fake_site/site_state.hpp"

#include <cstdio>

namespace tovik::site {

SiteState::SiteState(std::string state_dir) : state_dir_(std::move(state_dir)) {
  std::FILE* f = std::fopen(requests_path().c_str(), "w");
  if (f) std::fclose(f);
}

std::string json_quote(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"')
      out += "\\\"";
    else if (c == '\\')
      out += "\\\\";
    else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out + "\"";
}

void SiteState::record(const httplib::Request& request, const std::string& path) {
  std::string target = path;
  auto q = request.target.find('?');
  if (q != std::string::npos) target += request.target.substr(q);
  std::string line = "{\"method\":" + json_quote(request.method) + ",\"path\":" + json_quote(target) + ",\"headers\":[";
  bool first = true;
  for (auto& [name, value] : request.headers) {
    // httplib adds the peer's address as a header of its own.
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
    if (!first) line += ",";
    first = false;
    line += "[" + json_quote(name) + "," + json_quote(value) + "]";
  }
  line += "],\"body\":" + json_quote(request.body) + "}\n";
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
