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

// Reads a store file of at most `max_chars` characters: its text, nothing
// when it is not there, message 1012 when it exists but cannot be read, or
// 1019 when a record was expected and the file is none (an image or any
// other file in its place).
Checked<std::optional<std::u16string>> read_store_text(const std::u16string& path, std::size_t max_chars,
                                                       Expect expect = Expect::Text) {
  std::string bytes;
  switch (read_file(path, bytes, max_chars * 2)) {
    case ReadResult::NotFound: return std::optional<std::u16string>();
    case ReadResult::Failed: return Message::of(1012, path);
    case ReadResult::Ok: break;
  }
  if (expect == Expect::Record && !is_record_bytes(bytes)) return Message::of(1019, path);
  return std::optional<std::u16string>(from_store_bytes(bytes));
}

// A record that is not there is a failure without a message: the caller
// knows what a missing record means where it reads one.
Checked<std::u16string> read_record_text(std::u16string_view code) {
  auto path = cache_path(code, u"xml");
  if (!path) return path;
  auto text = read_store_text(*path, kRecordTextCapacity, Expect::Record);
  if (!text) return text.why();
  if (!*text) return Message{};  // no record: nothing to say
  return std::move(**std::move(text));
}

}  // namespace

Step save_cache_record(std::u16string_view folder, std::u16string_view code) {
  if (folder != kCacheDbFolder) return Step::refused(1016, data_path(folder));
  std::u16string text;
  if (!compose_cache_record(current_cache, text)) {
    // The old record stays; a record this long cannot be read back whole.
    return Message::formatted(
        1140, u"[%d/%d]",
        {static_cast<long long>(kRecordTextCapacity + 1), static_cast<long long>(kRecordTextCapacity)});
  }
  auto into = cache_folder_for_write(code);
  if (!into) return into.step();
  std::u16string file = u"/" + std::u16string(code) + u".xml";
  std::u16string path = *into + file;
  // In a folder still being built the record is written in place: the folder
  // becomes visible only with it, whole.
  std::u16string final_folder = *cache_folder_path(code);
  bool building = *into != final_folder;
  bool written =
      building ? write_file_unseen(path, to_store_bytes(text)) : write_file_atomic(path, to_store_bytes(text));
  if (!written) return Step::refused(1013, final_folder + file);  // the name the user knows, not the one being built
  return publish_cache_folder(code, *into);
}

Step load_cache_record(std::u16string_view code) {
  auto text = read_record_text(code);
  if (!text) return text.step();
  parse_cache_record(*text, current_cache);
  return {};
}

Step load_cache_record_fields(std::u16string_view code) {
  // Both descriptions together can hold 400,000 characters, so the fields
  // after them are read from as far into the file as the writer writes.
  auto text = read_record_text(code);
  if (!text) return text.step();
  parse_cache_record_fields(*text, current_cache);
  return {};
}

Step load_user_waypoints(std::u16string_view code) {
  current_cache.user_waypoint_count = 0;
  auto path = cache_path(code, u"wpt");
  if (!path) return path.step();
  auto text = read_store_text(*path, kRecordTextCapacity);
  if (!text) return text.step();
  if (*text) current_cache.user_waypoint_count = parse_waypoint_blocks(**text, current_cache.user_waypoints);
  return {};
}

Step load_cache_for_entry(int i) {
  if (i < 0 || i >= cache_list.cache_count || static_cast<std::size_t>(i) >= cache_list.capacity())
    return Step::quiet_failure();
  std::u16string code = cache_list.summaries[i].cache_code;
  Step waypoints = load_user_waypoints(code);
  Step record = load_cache_record(code);
  if (!record) {
    current_cache.waypoint_cnt = 0;
    return record;
  }
  return waypoints;
}

bool cache_file_exists(std::u16string_view code, std::u16string_view ext) {
  auto path = cache_path(code, ext);
  return path && path_is_file(*path);
}

Step set_cache_marker(std::u16string_view code, std::u16string_view ext, bool on) {
  auto path = cache_path(code, ext);
  if (!path) return path.step();
  if (!on) {
    if (path_kind(*path) != PathKind::Missing && !remove_file(*path)) return Step::refused(1013, *path);
    return {};
  }
  if (!path_is_file(*path)) {
    if (Step made = create_cache_folder(code); !made) return made;
    if (!write_file_atomic(*path, {})) return Step::refused(1010, *path);
  }
  // Found and not found on the device exclude each other.
  if (ext == u"fnd") return set_cache_marker(code, u"dnf", false);
  if (ext == u"dnf") return set_cache_marker(code, u"fnd", false);
  return {};
}

Step write_favourite_points(std::u16string_view code, int n) {
  auto path = cache_path(code, u"fav");
  if (!path) return path.step();
  if (n <= 0) {
    if (path_kind(*path) != PathKind::Missing && !remove_file(*path)) return Step::refused(1013, *path);
    return {};
  }
  if (Step made = create_cache_folder(code); !made) return made;
  // A number the next download writes again, just before the record, whose
  // save syncs the folder: renamed whole into place, not flushed on its own.
  if (!write_file_atomic(*path, to_store_bytes(format_int16(n)), 0644, Durability::None))
    return Step::refused(1013, *path);
  return {};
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
    bool site =
        file == name + u".dis" || file == name + u".fit" || file == name + u".fav" || is_temporary_file_name(file);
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

Checked<int> read_favourite_points(std::u16string_view code) {
  auto path = cache_path(code, u"fav");
  if (!path) return path.why();
  auto text = read_store_text(*path, 128);
  if (!text) return text.why();
  long long n = *text ? leading_int(**text) : 0;
  return n > 0 && n <= 0x7FFFFFFF ? static_cast<int>(n) : 0;
}

}  // namespace tovik
