// The settings file "Tovik.ini": every setting as a line <Tvk_NAME>value</Tvk_NAME>
// in the tagged record format, so a user can keep the settings or carry them
// to another machine. The password and REG_SEARCH_EXCLUDE_MEMBER_ONLY are
// never in it. Importing replaces the settings, saves them and restarts the
// program (the window program does the restart).
#pragma once

#include <string>
#include <string_view>

#include "shell/outcome.hpp"
#include "shell/settings.hpp"

namespace tovik {

inline constexpr std::u16string_view kSettingsFileName = u"Tovik.ini";
// How much of a settings file an import reads.
inline constexpr std::size_t kSettingsFileMaxBytes = 500000;

// The file's text: the settings in the table's order, then the history lines
// HISTORY_mm_jj (mode 3 left out, empty entries included), each ended by CR LF.
std::u16string compose_settings_file(Settings& s);

// Applies a settings file's text to `s`: each setting whose tag is found takes
// its value (numbers as decimal integers, texts cut to 255 characters), the
// others keep theirs; the values are then adjusted as on loading.
// REG_CACHE_LIST_MAX and REG_SKIN_LOCALE, which are never saved, keep their
// values (the file's list capacity only caps REG_CACHE_DOWNLOAD_MAX). History
// lines replace the entries they name. False, with `s` unchanged, when the
// text holds no setting's tag at all.
bool apply_settings_file(std::u16string_view text, Settings& s);

// data root/Tovik.ini
std::u16string settings_file_path();

// Whether a settings file's bytes were cut short: an odd number of bytes, or
// a last line whose closing tag is missing.
bool is_cut_settings_text(std::string_view bytes);

// Writes the process-wide settings to `path` (through a temporary file and a
// rename). Failed with 1010 or 1013 and the path.
Outcome export_settings(const std::u16string& path);
// Reads the first 500,000 bytes of `path`, applies them to the process-wide
// settings and saves the settings with the history. Failed with 1010 (cannot
// be opened), 1014 (read failed), 1011 (cut short: nothing changes), 1130 "[Settings]" (not a settings file: nothing changes), 1013
// (the registry could not be written).
Outcome import_settings(const std::u16string& path);

}  // namespace tovik
