/*
 * Finds folders from the environment, /proc and the password database anew on each call, falling
 * back to a fixed or home-based path when a source gives nothing.
 */
#include "platform/environment.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/text.hpp"

namespace tovik {

std::string env_value(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::u16string executable_folder() {
  char buf[4096];
  // readlink adds no terminating zero, so the length comes from n: /opt/app/tool gives /opt/app.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return u".";
  std::string p(buf, static_cast<std::size_t>(n));
  auto slash = p.rfind('/');
  return utf8_to_u16(slash == std::string::npos ? "." : p.substr(0, slash));
}

std::u16string home_folder() {
  std::string h = env_value("HOME");
  if (h.empty()) {
    if (passwd* pw = ::getpwuid(::getuid())) h = pw->pw_dir;
  }
  return utf8_to_u16(h.empty() ? "/tmp" : h);
}

std::u16string xdg_config_home() {
  std::string v = env_value("XDG_CONFIG_HOME");
  // A relative value is ignored like an unset one: cfg gives ~/.config.
  return v.empty() || v[0] != '/' ? home_folder() + u"/.config" : utf8_to_u16(v);
}

std::u16string xdg_data_home() {
  std::string v = env_value("XDG_DATA_HOME");
  return v.empty() || v[0] != '/' ? home_folder() + u"/.local/share" : utf8_to_u16(v);
}

}  // namespace tovik
