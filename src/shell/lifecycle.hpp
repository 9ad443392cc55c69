// Start-up and shutdown of the core, shared by tovik and tovik-cli: the
// installation settings, the code page, the settings record and the cache list
// arrays.
#pragma once

#include <string>

#include "shell/messages.hpp"

namespace tovik {

struct RunOptions {
  std::u16string config_file;  // --config; empty = $TOVIK_CONFIG or the default
  std::u16string data_root;    // --data-root; empty = from the settings
};

// The installation settings file in use.
std::u16string installation_settings_path();

// Reads the installation settings and applies the code page. A default
// installation file that does not exist yet is created with a fresh pass
// phrase. False (with message 1010 or 1012 for the owner) when the file cannot
// be read or is malformed.
bool load_installation(Owner owner, const RunOptions& options);

// Loads the settings and allocates the cache list arrays (message 1000 naming
// REG_CACHE_LIST_MAX and its value when they cannot be had).
bool start_up_core(Owner owner, const RunOptions& options);

// Saves the settings (without history) and frees the arrays.
void shut_down_core();

}  // namespace tovik
