// Installation settings (tovik.conf, INI): every value that belongs to the
// installation rather than to the user: the listing site's addresses, the map
// and geocoding services, the pass phrase of the stored password, the code
// page, program paths. The file is found by --config, else $TOVIK_CONFIG, else
// $XDG_CONFIG_HOME/tovik/tovik.conf.
//
// Keys are "section.name". Every key the program reads is listed with its
// default and meaning in install_config.cpp (and `tovik-cli paths` names the
// file in use); resources/tovik.conf.example documents them for users.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovik {

struct InstallSettingInfo {
  const char* key;
  const char* default_value;
  const char* meaning;
};

// Every known key in file order.
const std::vector<InstallSettingInfo>& install_setting_table();

// Loads the file (a missing file gives the defaults). False when the file
// exists but cannot be read or has a malformed line; the defaults stay.
// `bad_line` gets the number (from 1) of a malformed line. A relative
// site.ca_file is taken relative to the file's folder.
bool load_install_config(std::u16string_view path, int* bad_line = nullptr);
// Parses INI text into the current settings (used by load and by tests).
bool parse_install_config(std::string_view text, int* bad_line = nullptr);
// Back to the defaults.
void reset_install_config();

// The value of a key: from the file, else its default, else "".
const std::string& install_setting(std::string_view key);
long long install_setting_int(std::string_view key, long long fallback);
// Overrides one value for this run (tests, --demo).
void set_install_setting(std::string_view key, std::string_view value);

// Text of a new installation settings file with a fresh random pass phrase.
std::string new_install_config_text();

}  // namespace tovik
