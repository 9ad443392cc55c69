/*
 * Converts a trackable record to and from tagged text and moves that text between the process-wide
 * current trackable and its files. Two field tables drive the indexed accessors, the writer and
 * the reader, so a field's tag, member and capacity are set in one place. Saving checks the names,
 * makes the folder, composes the text from an escaped and cut copy, and writes the same bytes
 * under each name. Loading runs the other way and replaces the current trackable only once the
 * file has been read and parsed.
 */
#include "trackables/trackable_record.hpp"

#include <algorithm>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "store/tagged_record.hpp"

namespace tovik {

TrackableRecord current_trackable;

namespace {

using R = TrackableRecord;
using L = TrackableLog;

using Field = TaggedField<TrackableRecord>;
// A row's position is the field number the accessors take: 3 gives cache_code. Each row sets
// either the text member or the number member and leaves the other null, which is how the code
// below tells them apart. A row missing from the end would still compile, but with both pointers
// null, and trackable_field_text would then go through a null member pointer.
constexpr Field kFields[kTrackableFieldCount] = {
    {u"type_TB", nullptr, &R::type_TB, 0},
    {u"guid", &R::guid, nullptr, kTrackableShortCapacity},
    {u"title", &R::title, nullptr, kTrackableShortCapacity},
    {u"cache_code", &R::cache_code, nullptr, kTrackableShortCapacity},
    {u"byWhom", &R::byWhom, nullptr, kTrackableShortCapacity},
    {u"placed", &R::placed, nullptr, kTrackableShortCapacity},
    {u"origin", &R::origin, nullptr, kTrackableShortCapacity},
    {u"spotted", &R::spotted, nullptr, kTrackableShortCapacity},
    {u"goal", &R::goal, nullptr, kTrackableTextCapacity},
    {u"about", &R::about, nullptr, kTrackableTextCapacity},
    {u"gallery_id", &R::gallery_id, nullptr, kTrackableShortCapacity},
    {u"history", &R::history, nullptr, kTrackableShortCapacity},
    {u"map_id", &R::map_id, nullptr, kTrackableShortCapacity},
    {u"log_cnt_total", nullptr, &R::log_cnt_total, 0},
    {u"log_cnt_gallery", nullptr, &R::log_cnt_gallery, 0},
};

using LogField = TaggedField<TrackableLog>;
// Same layout for one history entry; the row order is again the field number, so 0 is
// log_post_type and 5 the comment.
constexpr LogField kLogFields[kTrackableLogFieldCount] = {
    {u"log_post_type", nullptr, &L::log_post_type, 0},
    {u"log_post_date", &L::log_post_date, nullptr, kTrackableShortCapacity},
    {u"log_post_byWhom", &L::log_post_byWhom, nullptr, kTrackableShortCapacity},
    {u"log_post_cache", &L::log_post_cache, nullptr, kTrackableShortCapacity},
    {u"log_post_region", &L::log_post_region, nullptr, kTrackableShortCapacity},
    {u"log_post_comment", &L::log_post_comment, nullptr, kTrackableCommentCapacity},
};

// The writer and the reader must use the same group name, or saved entries would not be found
// again.
constexpr std::u16string_view kLogGroup = u"trackable_log";
constexpr std::size_t kRecordFileBytes = 500000;

// A text as the file holds it: its tags written as text first, then cut to
// what the reader keeps, so that what is written reads back the same.
std::u16string stored_text(std::u16string_view text, std::size_t capacity) {
  return cut_to_capacity(escape_tags_in_value(text), capacity);
}

// Keeps every loop and index over the logs inside the ten-element array, whatever the count says:
// -1 gives 0 and 12 gives 10.
int stored_log_count(const TrackableRecord& r) {
  return std::clamp(r.trackable_log_count, 0, static_cast<int>(kMaxTrackableLogs));
}

// The record with its texts as the file holds them.
TrackableRecord as_stored(const TrackableRecord& r) {
  // The full copy carries the numbers over; the loops below then replace only the texts.
  TrackableRecord s = r;
  for (const Field& f : kFields)
    if (f.text) s.*f.text = stored_text(r.*f.text, f.capacity);
  for (int n = 0; n < stored_log_count(r); ++n)
    for (const LogField& f : kLogFields)
      if (f.text)
        s.logs[static_cast<std::size_t>(n)].*f.text =
            stored_text(r.logs[static_cast<std::size_t>(n)].*f.text, f.capacity);
  return s;
}

}  // namespace

std::u16string_view trackable_field_tag(int field) {
  return field >= 0 && field < kTrackableFieldCount ? kFields[field].tag : std::u16string_view();
}

std::u16string_view trackable_log_field_tag(int field) {
  return field >= 0 && field < kTrackableLogFieldCount ? kLogFields[field].tag : std::u16string_view();
}

// Gives the text as held in memory, without the tag escaping that the file form gets.
std::u16string trackable_field_text(const TrackableRecord& r, int field) {
  if (field < 0 || field >= kTrackableFieldCount) return {};
  const Field& f = kFields[field];
  return f.number ? format_int16(r.*f.number) : r.*f.text;
}

std::u16string trackable_log_field_text(const TrackableRecord& r, int entry, int field) {
  if (entry < 0 || entry >= stored_log_count(r) || field < 0 || field >= kTrackableLogFieldCount) return {};
  const TrackableLog& log = r.logs[static_cast<std::size_t>(entry)];
  const LogField& f = kLogFields[field];
  return f.number ? format_int16(log.*f.number) : log.*f.text;
}

// Only ASCII letters and digits pass, so "TB7H1ST" is accepted while "../x" fails on its dots and
// slash. A key of 64 characters passes, one of 65 does not.
bool is_safe_trackable_key(std::u16string_view key) {
  if (key.empty() || key.size() > kTrackableKeyMax) return false;
  return std::all_of(key.begin(), key.end(), [](char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-';
  });
}

std::optional<std::u16string> trackable_record_path(std::u16string_view key) {
  if (!is_safe_trackable_key(key)) return std::nullopt;
  return data_file_path_ext(kTrackableDbFolder, key, u"xml");
}

std::u16string compose_trackable_record(const TrackableRecord& r) {
  std::u16string out;
  out.reserve(4096 + r.goal.size() + r.about.size());
  // Escaping works on a copy, so saving leaves the caller's record unchanged and a second save
  // does not escape twice.
  const TrackableRecord stored = as_stored(r);
  append_fields(out, stored, std::span<const Field>(kFields), u"", u"\r\n");
  for (int n = 0; n < stored_log_count(stored); ++n) {
    out += u"\r\n";
    // Entries are numbered from 1 in the file but from 0 in the array: logs[0] becomes entry 1.
    append_block(out, kLogGroup, n + 1, stored.logs[static_cast<std::size_t>(n)],
                 std::span<const LogField>(kLogFields));
  }
  return out;
}

void parse_trackable_record(std::u16string_view text, TrackableRecord& r) {
  read_fields(text, r, std::span<const Field>(kFields), kTrackableTextCapacity);
  // The count is not stored as a field; it comes from what read_blocks returns.
  r.trackable_log_count = read_blocks(text, kLogGroup, std::span<TrackableLog>(r.logs.data(), kMaxTrackableLogs),
                                      std::span<const LogField>(kLogFields), kTrackableCommentCapacity);
}

bool trackable_record_exists(std::u16string_view key) {
  auto path = trackable_record_path(key);
  return path && path_is_file(*path);
}

Step load_trackable_record(std::u16string_view key) {
  auto path = trackable_record_path(key);
  if (!path || !path_is_file(*path)) return Step::quiet_failure();
  std::string bytes;
  if (read_file(*path, bytes, kRecordFileBytes) != ReadResult::Ok) return Step::refused(1010, *path);
  // Parsing into a fresh record keeps texts of the previous trackable from remaining in fields the
  // file lacks, and a failed read above leaves the current one as it was.
  TrackableRecord record;
  parse_trackable_record(from_store_bytes(bytes), record);
  current_trackable = std::move(record);
  return {};
}

Step save_trackable_record(std::u16string_view folder, std::u16string_view key) {
  const TrackableRecord& r = current_trackable;
  // Both names come from a page: neither may lead out of the folder.
  if (!is_safe_trackable_key(key) || (!r.guid.empty() && !is_safe_trackable_key(r.guid))) {
    return Step::refused(1160);
  }
  if (Step made = create_data_folder(folder); !made) return made;
  std::string bytes = to_store_bytes(compose_trackable_record(r));
  // The key file is written first, so a failure on the guid file returns 1013 with the key file
  // already replaced.
  for (std::u16string_view name : {key, std::u16string_view(r.guid)}) {
    if (name.empty()) continue;
    std::u16string path = data_file_path_ext(folder, name, u"xml");
    if (!write_file_atomic(path, bytes)) return Step::refused(1013, path);
    // When key and guid are equal, one write covers both names.
    if (name == key && key == r.guid) break;
  }
  return {};
}

}  // namespace tovik
