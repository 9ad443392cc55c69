/*
 * Turns stored cache data into values an exporter can write: coordinate texts are checked and
 * converted, and a cache's record and user waypoints are read into a record the caller owns.
 * Failures come back as a bool, a RecordState or a Message, so each exporter decides whether to
 * skip an entry or stop.
 */
#include "formats/export_points.hpp"

#include <cmath>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "store/cache_paths.hpp"
#include "store/tagged_record.hpp"

namespace tovik {

// The characters are checked before parse_double sees them, so "1e2", " 5" or "nan" is refused
// whatever the parser accepts. `value` is set only on success.
bool plain_coordinate(std::u16string_view text, double limit, double& value) {
  if (text.empty()) return false;
  std::size_t i = text[0] == u'-' || text[0] == u'+' ? 1 : 0;
  bool digit = false, point = false;
  for (; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      digit = true;
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // Refuses a text of only a sign or a point, such as "-.".
  if (!digit) return false;
  auto v = parse_double(text);
  if (!v || !std::isfinite(*v) || std::fabs(*v) > limit) return false;
  value = *v;
  return true;
}

bool entry_position(const CacheSummary& entry, double& latitude, double& longitude) {
  // Latitude may already be set when longitude fails, so use neither after a false.
  return plain_coordinate(entry.latitude, 90.0, latitude) && plain_coordinate(entry.longitude, 180.0, longitude);
}

std::u16string_view waypoint_type_text(int type) {
  static constexpr std::u16string_view names[] = {u"Final Location",  u"Parking Area",           u"Question to Answer",
                                                  u"Reference Point", u"Stages of a Multicache", u"Trailhead"};
  return type >= 1 && type <= 6 ? names[type - 1] : std::u16string_view();
}

RecordState load_export_record(std::u16string_view code, CacheRecord& record, std::time_t* written) {
  record = CacheRecord();
  auto path = cache_path(code, u"xml");
  if (!path) return RecordState::missing;
  std::string bytes;
  switch (read_file(*path, bytes)) {
    case ReadResult::NotFound: return RecordState::missing;
    case ReadResult::Failed: return RecordState::unreadable;
    case ReadResult::Ok: break;
  }
  parse_cache_record(from_store_bytes(bytes), record);
  if (written) *written = static_cast<std::time_t>(file_mtime(*path));
  // User waypoints are optional: without a readable file of them the record still counts as
  // loaded.
  if (auto upath = cache_path(code, u"wpt")) {
    std::string wpt;
    if (read_file(*upath, wpt) == ReadResult::Ok)
      record.user_waypoint_count = parse_waypoint_blocks(from_store_bytes(wpt), record.user_waypoints);
  }
  return RecordState::loaded;
}

Message write_export_file(std::u16string_view path, std::string_view bytes) {
  if (!write_file_atomic(path, bytes)) return Message::of(1013, path);
  return {};
}

}  // namespace tovik
