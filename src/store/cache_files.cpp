// The files of a cache folder: the record, the user's waypoints, the marker
// files and the favourite points. Every file that replaces another is written
// to a temporary file beside it and renamed over it, so a failed write keeps
// the old file.
#include <string>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "store/cache_list.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"
#include "store/tagged_record.hpp"

namespace tovik {

namespace {

enum class Expect { Text, Record };

// Reads a store file of at most `max_chars` characters. False after message
// 1012 when it exists but cannot be read, or 1019 when a record was expected
// and the file is none (an image or any other file in its place); `missing`
// tells a file that is not there (no message).
bool read_store_text(Owner owner, const std::u16string& path, std::size_t max_chars, std::u16string& text,
                     bool& missing, Expect expect = Expect::Text) {
  std::string bytes;
  missing = false;
  switch (read_file(path, bytes, max_chars * 2)) {
    case ReadResult::NotFound: missing = true; return false;
    case ReadResult::Failed: return fail(owner, 1012, path);
    case ReadResult::Ok: break;
  }
  if (expect == Expect::Record && !is_record_bytes(bytes)) return fail(owner, 1019, path);
  text = from_store_bytes(bytes);
  return true;
}

}  // namespace

bool save_cache_record(Owner owner, std::u16string_view folder, std::u16string_view code) {
  if (folder != kCacheDbFolder) return fail(owner, 1016, data_path(folder));
  std::u16string text;
  if (!compose_cache_record(current_cache, text)) {
    // The old record stays; a record this long cannot be read back whole.
    show_message(owner, 1140, BoxStyle::Warning, u"[%d/%d]",
                 {static_cast<long long>(kRecordTextCapacity + 1), static_cast<long long>(kRecordTextCapacity)});
    return false;
  }
  auto into = cache_folder_for_write(owner, code);
  if (!into) return false;
  std::u16string path = *into + u"/" + std::u16string(code) + u".xml";
  if (!write_file_atomic(path, to_store_bytes(text))) return fail(owner, 1013, path);
  return publish_cache_folder(owner, code, *into);
}

bool load_cache_record(Owner owner, std::u16string_view code) {
  auto path = cache_path(owner, code, u"xml");
  if (!path) return false;
  std::u16string text;
  bool missing;
  if (!read_store_text(owner, *path, kRecordTextCapacity, text, missing, Expect::Record)) return false;
  parse_cache_record(text, current_cache);
  return true;
}

bool load_cache_record_fields(Owner owner, std::u16string_view code) {
  auto path = cache_path(owner, code, u"xml");
  if (!path) return false;
  std::u16string text;
  bool missing;
  // Both descriptions together can hold 400,000 characters, so the fields
  // after them are read from as far into the file as the writer writes.
  if (!read_store_text(owner, *path, kRecordTextCapacity, text, missing, Expect::Record)) return false;
  parse_cache_record_fields(text, current_cache);
  return true;
}

void load_user_waypoints(Owner owner, std::u16string_view code) {
  current_cache.user_waypoint_count = 0;
  auto path = cache_path(owner, code, u"wpt");
  if (!path) return;
  std::u16string text;
  bool missing;
  if (!read_store_text(owner, *path, kRecordTextCapacity, text, missing)) return;
  current_cache.user_waypoint_count = parse_waypoint_blocks(text, current_cache.user_waypoints);
}

bool load_cache_for_entry(Owner owner, int i) {
  if (i < 0 || i >= cache_list.cache_count || static_cast<std::size_t>(i) >= cache_list.capacity()) return false;
  std::u16string code = cache_list.summaries[i].cache_code;
  load_user_waypoints(owner, code);
  if (load_cache_record(owner, code)) return true;
  current_cache.waypoint_cnt = 0;
  return false;
}

bool cache_file_exists(std::u16string_view code, std::u16string_view ext) {
  auto path = cache_path(kNoOwner, code, ext);
  return path && path_is_file(*path);
}

bool set_cache_marker(Owner owner, std::u16string_view code, std::u16string_view ext, bool on) {
  auto path = cache_path(owner, code, ext);
  if (!path) return false;
  if (!on) {
    if (path_kind(*path) != PathKind::Missing && !remove_file(*path)) return fail(owner, 1013, *path);
    return true;
  }
  if (!path_is_file(*path)) {
    if (!create_cache_folder(owner, code)) return false;
    if (!write_file_atomic(*path, {})) return fail(owner, 1010, *path);
  }
  // Found and not found on the device exclude each other.
  if (ext == u"fnd") return set_cache_marker(owner, code, u"dnf", false);
  if (ext == u"dnf") return set_cache_marker(owner, code, u"fnd", false);
  return true;
}

bool write_favourite_points(Owner owner, std::u16string_view code, int n) {
  auto path = cache_path(owner, code, u"fav");
  if (!path) return false;
  if (n <= 0) {
    if (path_kind(*path) != PathKind::Missing && !remove_file(*path)) return fail(owner, 1013, *path);
    return true;
  }
  if (!create_cache_folder(owner, code)) return false;
  // A number the next download writes again, just before the record, whose
  // save syncs the folder: renamed whole into place, not flushed on its own.
  if (!write_file_atomic(*path, to_store_bytes(format_int16(n)), 0644, Durability::None))
    return fail(owner, 1013, *path);
  return true;
}

namespace {

// A folder of Cache_DB that no cache stands behind: one being built, or one
// without record or summary that holds only what a run writes before the
// record (the site's markers and temporary files). Anything else is listed:
// a folder with the user's note or waypoints, a link planted there.
bool is_left_over(const std::u16string& db, const std::u16string& name) {
  if (is_temporary_file_name(name)) return true;
  std::u16string folder = db + u"/" + name;
  if (path_kind(folder) != PathKind::Folder) return false;
  if (cache_file_exists(name, u"xml") || cache_file_exists(name, u"idx")) return false;
  if (!list_folder(folder, true).empty()) return false;
  for (const auto& file : list_folder(folder, false)) {
    bool site = file == name + u".dis" || file == name + u".fit" || file == name + u".fav" ||
                is_temporary_file_name(file);
    if (!site) return false;
  }
  return true;
}

}  // namespace

bool is_listed_cache_folder(std::u16string_view name) {
  return !is_left_over(data_path(kCacheDbFolder), std::u16string(name));
}

int clean_cache_db() {
  std::u16string db = data_path(kCacheDbFolder);
  if (path_kind(db) != PathKind::Folder) return 0;
  sweep_temporaries(db, true);
  int removed = 0;
  for (const auto& name : list_folder(db, true)) {
    if (!is_left_over(db, name)) continue;
    // A folder another running process builds is its own.
    if (is_temporary_file_name(name) && building_owner_alive(name)) continue;
    if (path_kind(db + u"/" + name) == PathKind::Folder && remove_folder_tree(db + u"/" + name)) ++removed;
  }
  return removed;
}

int read_favourite_points(Owner owner, std::u16string_view code) {
  auto path = cache_path(owner, code, u"fav");
  if (!path) return 0;
  std::u16string text;
  bool missing;
  if (!read_store_text(owner, *path, 128, text, missing)) return 0;
  long long n = leading_int(text);
  return n > 0 && n <= 0x7FFFFFFF ? static_cast<int>(n) : 0;
}

}  // namespace tovik
