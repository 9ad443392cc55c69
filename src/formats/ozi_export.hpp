// The OziExplorer waypoint file (version 1.1) of the current list: one line
// per cache and per additional or user waypoint, with a short name, the
// position, colours by cache type and a packed description.
#pragma once

#include <string>
#include <string_view>

#include "shell/outcome.hpp"
#include "store/cache_list.hpp"

namespace tovik {

inline constexpr std::u16string_view kOziHeader =
    u"OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n";

// The folder the file goes to: REG_OZIEXPLORER_DIRECTORY, else OziExplorer
// under the data root.
std::u16string ozi_folder();
// The file of a title in that folder; a title that cannot name a file there
// is refused with 1017.
Checked<std::u16string> ozi_file_path(std::u16string_view title);

// The short name of a cache: words run together, each starting in upper case,
// commas as full stops ("my little cache, 2" -> "MyLittleCache.2").
std::u16string ozi_short_title(std::u16string_view title);

// The numbers of a written file.
struct OziCounts {
  int caches = 0;
  int waypoints = 0;
};

// The whole file for the list, each entry with its stored record and user
// waypoints.
std::u16string compose_ozi(const CacheListState& list, OziCounts& counts);

// Makes sure the folder exists (1016) and writes the file at `path` (1013).
// Done, its message (2150) the summary of caches and waypoints written.
Outcome write_ozi(const CacheListState& list, std::u16string_view path, OziCounts* counts = nullptr);

}  // namespace tovik
