#include "shell/lifecycle.hpp"

#include "platform/codepage.hpp"
#include "platform/environment.hpp"
#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "shell/paths.hpp"

namespace tovik {

namespace {
std::u16string& config_in_use() {
  static std::u16string p;
  return p;
}
}  // namespace

std::u16string installation_settings_path() {
  if (!config_in_use().empty()) return config_in_use();
  std::string env = env_value("TOVIK_CONFIG");
  if (!env.empty()) return utf8_to_u16(env);
  return xdg_config_home() + u"/tovik/tovik.conf";
}

bool load_installation(Owner owner, const RunOptions& options) {
  config_in_use().clear();
  bool chosen = !options.config_file.empty() || !env_value("TOVIK_CONFIG").empty();
  std::u16string path = options.config_file.empty() ? installation_settings_path() : options.config_file;
  config_in_use() = path;
  if (!chosen && !options.read_only && !path_is_file(path)) {
    // First run: an installation file of our own, with its own pass phrase.
    auto slash = path.rfind(u'/');
    if (make_folders(path.substr(0, slash), 0700)) write_file_atomic(path, new_install_config_text(), 0600);
  }
  if (chosen && !path_is_file(path)) return fail(owner, 1010, path);
  int bad_line = 0;
  if (!load_install_config(path, &bad_line)) {
    // The line that could not be read, so that it can be found and mended.
    if (bad_line > 0) return show_message(owner, 1012, BoxStyle::Warning, u"[%s:%d]", {path, bad_line}), false;
    return fail(owner, 1012, path);
  }
  if (!set_code_page(install_setting("device.code_page"))) return fail(owner, 1012, path);
  if (!options.data_root.empty()) set_data_root_override(options.data_root);
  return true;
}

}  // namespace tovik
