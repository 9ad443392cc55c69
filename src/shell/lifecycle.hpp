// The installation settings and the code page, read first by tovik and
// tovik-cli; the rest of the start-up is in views/core_startup.hpp, the top of
// the toolkit-free code.
#pragma once

#include <string>

#include "shell/messages.hpp"

namespace tovik {

struct RunOptions {
  std::u16string config_file;  // --config; empty = $TOVIK_CONFIG or the default
  std::u16string data_root;    // --data-root; empty = from the settings
  // A run that only reads (tovik-cli paths, settings get, list): the first
  // run's installation file is not made; its defaults are used meanwhile.
  bool read_only = false;
};

// The installation settings file in use.
std::u16string installation_settings_path();

// Reads the installation settings and applies the code page. A default
// installation file that does not exist yet is created with a fresh pass
// phrase. False (with message 1010 or 1012 for the owner) when the file cannot
// be read or is malformed.
bool load_installation(Owner owner, const RunOptions& options);

}  // namespace tovik
