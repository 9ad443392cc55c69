// The two roots every file lies under: the program folder (skins, read only)
// and the data root (everything downloaded, imported and exported), the data
// folders, and the path forms the store and the exporters use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/messages.hpp"

namespace tovik {

// Data folders under the data root.
inline constexpr std::u16string_view kCacheDbFolder = u"Cache_DB";
inline constexpr std::u16string_view kCacheListFolder = u"Cache_List";
inline constexpr std::u16string_view kTrackableDbFolder = u"Trackable_DB";
inline constexpr std::u16string_view kHttpLogFolder = u"HTTP_Log";
inline constexpr std::u16string_view kGpsLogFolder = u"GPS_Log";
inline constexpr std::u16string_view kGpxFolder = u"GPX";
inline constexpr std::u16string_view kOziExplorerFolder = u"OziExplorer";

// The program folder: $TOVIK_PROGRAM_FOLDER, else <executable>/../share/tovik
// (the build tree and an installed tree look the same), else the build tree's.
std::u16string program_folder();
// The data root: the run's --data-root when given, else REG_CACHE_DIRECTORY
// without one trailing "/", else $XDG_DATA_HOME/tovik (an installed program
// folder is read only, so data never goes there).
std::u16string data_root();
void set_data_root_override(std::u16string root);

// Joins a relative path to a root: directly when it begins with "/", else with
// a "/" between.
std::u16string join_path(std::u16string_view root, std::u16string_view relative);

std::u16string program_path(std::u16string_view relative);
std::u16string data_path(std::u16string_view relative);
// "/folder/file"
std::u16string data_file_path(std::u16string_view folder, std::u16string_view file);
// "/folder/name.ext"
std::u16string data_file_path_ext(std::u16string_view folder, std::u16string_view name, std::u16string_view ext);
// "/folder/code/code.ext" — the store builds its cache paths on this after
// checking the code (see store/cache_paths.hpp).
std::u16string cache_file_path(std::u16string_view folder, std::u16string_view code, std::u16string_view ext);
// program folder + "/Skin/COMMON/" + file
std::u16string common_skin_path(std::u16string_view file);

// True when the path exists and is a folder (want_folder) or is not a folder.
bool path_exists(std::u16string_view path, bool want_folder);

// Creates data root + relative (and the data root itself when missing). Fine
// when it exists afterwards; otherwise message 1016 with the full path.
Step create_data_folder(std::u16string_view relative);
Step create_data_subfolder(std::u16string_view folder, std::u16string_view name);

// The desktop's opener of addresses and files (the default browser, map
// application and image viewer); the package xdg-utils brings it.
inline constexpr std::u16string_view kDesktopOpener = u"/usr/bin/xdg-open";

// True when the program file exists. Otherwise message 1015 with its path, and
// for the desktop's opener also the package to install.
bool program_present(Owner owner, std::u16string_view file);
// The argument of that message: the path, and what to install where it is known.
std::u16string missing_program_argument(std::u16string_view file);

// Starts a program (the web browser, the map application, an image viewer) with
// the arguments as one argument, never through a shell. An empty file does
// nothing; a missing file shows 1015 with the file.
void launch_with_shell(Owner owner, std::u16string_view file, std::u16string_view arguments);
// The same with an explicit argument list.
bool launch_program(Owner owner, std::u16string_view file, const std::vector<std::u16string>& arguments);

}  // namespace tovik
