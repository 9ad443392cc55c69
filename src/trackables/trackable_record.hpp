// The current trackable: what its details page said (owner, release date,
// origin, where it was last seen, goal, about text, counts) and the first ten
// entries of its travel history. One process-wide record; a lookup overwrites
// it. It is kept offline in Trackable_DB as KEY.xml in the tagged record
// format, under its reference code and under its guid.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "shell/outcome.hpp"

namespace tovik {

inline constexpr std::size_t kMaxTrackableLogs = 10;
inline constexpr int kTrackableFieldCount = 15;
inline constexpr int kTrackableLogFieldCount = 6;
inline constexpr std::size_t kTrackableShortCapacity = 256;
inline constexpr std::size_t kTrackableTextCapacity = 5000;     // goal, about
inline constexpr std::size_t kTrackableCommentCapacity = 3000;  // a history comment
// A key names a record file only when it is 1..64 letters, digits and "-".
inline constexpr std::size_t kTrackableKeyMax = 64;

struct TrackableLog {
  int log_post_type = 0;            // code of the log's icon
  std::u16string log_post_date;     // as shown
  std::u16string log_post_byWhom;   // decoded
  std::u16string log_post_cache;    // decoded, "" when the entry names no cache
  std::u16string log_post_region;   // decoded
  std::u16string log_post_comment;  // HTML, line breaks as "<br>"
};

struct TrackableRecord {
  int type_TB = 0;  // 1: a travel bug (way-point type 21, or no type path)
  std::u16string guid;
  std::u16string title;
  std::u16string cache_code;  // the public reference code
  std::u16string byWhom;
  std::u16string placed;
  std::u16string origin;
  std::u16string spotted;
  std::u16string goal;   // HTML
  std::u16string about;  // HTML
  std::u16string gallery_id;
  std::u16string history;  // travelled distance in the user's unit
  std::u16string map_id;
  int log_cnt_total = 0;
  int log_cnt_gallery = 0;

  std::array<TrackableLog, kMaxTrackableLogs> logs;
  int trackable_log_count = 0;  // 0..10, not a field of the file
};

extern TrackableRecord current_trackable;

// The tag of field i (0..14) and of log field i (0..5), "" out of range.
std::u16string_view trackable_field_tag(int field);
std::u16string_view trackable_log_field_tag(int field);
// A field as text (numbers in decimal), "" out of range.
std::u16string trackable_field_text(const TrackableRecord& record, int field);
std::u16string trackable_log_field_text(const TrackableRecord& record, int entry, int field);
inline std::u16string trackable_field_text(int field) { return trackable_field_text(current_trackable, field); }
inline std::u16string trackable_log_field_text(int entry, int field) {
  return trackable_log_field_text(current_trackable, entry, field);
}

// Letters, digits and "-" only, 1..64 of them: the keys that may name a file.
bool is_safe_trackable_key(std::u16string_view key);
// data root/Trackable_DB/KEY.xml, or nothing for a key that cannot name a file.
std::optional<std::u16string> trackable_record_path(std::u16string_view key);

// The record text as it is written, and read back (fields up to 5,000
// characters, log fields up to 3,000, at most ten entries).
std::u16string compose_trackable_record(const TrackableRecord& record);
void parse_trackable_record(std::u16string_view text, TrackableRecord& record);

bool trackable_record_exists(std::u16string_view key);
// Loads KEY.xml into the current trackable; false without a message when there
// is no such file (or the key cannot name one), 1010 when it cannot be read.
Step load_trackable_record(std::u16string_view key);
// Writes the current trackable as folder/KEY.xml under the data root and,
// when its guid is set, as folder/GUID.xml too; each file replaces the old one
// whole. 1016 when the folder cannot be made, 1160 for a key that cannot name
// a file, 1013 when a write fails (the old file stays).
Step save_trackable_record(std::u16string_view folder, std::u16string_view key);

}  // namespace tovik
