/*
 * Tries two places in order, beside the program and then the installed libexec folder, taking the
 * first that holds an executable regular file. When neither does, the site is cleared and the
 * failure carries the second path.
 */
#include "shell/demo_site.hpp"

#include <unistd.h>

#include <filesystem>

#include "platform/text.hpp"

namespace tovik {

namespace {
bool is_program(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}
}  // namespace

Outcome find_demo_site(std::string_view program_dir, std::string_view libexec_dir, std::string& site) {
  const std::string dir(program_dir);
  std::string beside = dir + "/tovik-test-site";
  if (is_program(beside)) {
    site = beside;
    return Outcome::done();
  }
  // Normalising is textual: /usr/bin with libexec gives /usr/libexec/tovik/tovik-test-site,
  // without the dots.
  std::string installed =
      std::filesystem::path(dir + "/../" + std::string(libexec_dir) + "/tovik/tovik-test-site").lexically_normal();
  if (is_program(installed)) {
    site = installed;
    return Outcome::done();
  }
  site.clear();
  return Outcome::failed(Message::of(1193, utf8_to_u16(installed)));
}

}  // namespace tovik
