// Where things are on this machine: the executable, the user's home and the
// XDG base folders.
#pragma once

#include <string>

namespace tovik {

std::u16string executable_folder();
std::u16string home_folder();
// $XDG_CONFIG_HOME, else ~/.config
std::u16string xdg_config_home();
// $XDG_DATA_HOME, else ~/.local/share
std::u16string xdg_data_home();
// Value of an environment variable, "" when unset.
std::string env_value(const char* name);

}  // namespace tovik
