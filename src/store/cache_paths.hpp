// Every path of the store that is built from outside text goes through here.
// A cache code comes from a page, a GPX file or a list file, a list title from
// the user; neither may name a file outside its folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/outcome.hpp"

namespace tovik {

// A code or title names a file only when it is not empty, not "." or "..",
// holds no "/", "\", NUL, control character or unpaired surrogate, and takes
// at most 255 bytes in UTF-8. Real codes are letters and digits.
bool is_safe_file_name(std::u16string_view name);

// data root/Cache_DB/CODE/CODE.EXT, or message 1130 with "[Cache]" for a code
// that cannot name a file.
Checked<std::u16string> cache_path(std::u16string_view code, std::u16string_view ext);
// data root/Cache_DB/CODE, refused the same way.
Checked<std::u16string> cache_folder_path(std::u16string_view code);
// Creates Cache_DB and Cache_DB/CODE when missing (1016 on failure, and for
// a link or a file in the folder's place). For the user's own files of a
// cache (notes, waypoints, found markers).
Step create_cache_folder(std::u16string_view code);
// A cache folder is listed only with its record or summary in it: the folder
// a write of the site's files goes to is the cache's folder when it exists,
// else one built under a temporary name (building_name), which
// publish_cache_folder renames into place once the record or summary is in
// it. 1016 as above.
Checked<std::u16string> cache_folder_for_write(std::u16string_view code);
Step publish_cache_folder(std::u16string_view code, std::u16string_view written_folder);
// What a killed run left in Cache_DB goes: temporary files, folders built by
// a process that no longer runs, and cache folders without a record or
// summary that hold nothing of the user's (only the site's markers). Returns
// how many folders were removed.
int clean_cache_db();
// A folder of Cache_DB that a scan lists: a cache's folder (not one being
// built) with its record or summary file in it.
bool is_listed_cache_folder(std::u16string_view name);

// data root/Cache_List/TITLE.xml, or message 1017 for a title that cannot
// name a file.
Checked<std::u16string> saved_list_path(std::u16string_view title);

// In place, each of \ / : , ; * ? " < > | becomes "_".
void make_file_name_safe(std::u16string& text);

}  // namespace tovik
