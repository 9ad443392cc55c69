#include "formats/export_points.hpp"

#include <cmath>

#include "platform/fs.hpp"
#include "platform/text.hpp"

namespace tovik {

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
  if (!digit) return false;
  auto v = parse_double(text);
  if (!v || !std::isfinite(*v) || std::fabs(*v) > limit) return false;
  value = *v;
  return true;
}

bool entry_position(const CacheSummary& entry, double& latitude, double& longitude) {
  return plain_coordinate(entry.latitude, 90.0, latitude) && plain_coordinate(entry.longitude, 180.0, longitude);
}

std::u16string_view waypoint_type_text(int type) {
  static constexpr std::u16string_view names[] = {u"Final Location",  u"Parking Area",           u"Question to Answer",
                                                  u"Reference Point", u"Stages of a Multicache", u"Trailhead"};
  return type >= 1 && type <= 6 ? names[type - 1] : std::u16string_view();
}

void load_entry_for_export(Owner owner, int i) {
  current_cache.hint.clear();
  current_cache.waypoint_cnt = 0;
  current_cache.user_waypoint_count = 0;
  if (i < 0 || i >= cache_list.cache_count || static_cast<std::size_t>(i) >= cache_list.capacity()) return;
  const std::u16string& code = cache_list.summaries[static_cast<std::size_t>(i)].cache_code;
  load_user_waypoints(owner, code);
  // The exporters need the fields and the waypoints, not the logs.
  if (load_cache_record_fields(owner, code))
    current_cache.waypoint_cnt = parse_waypoint_blocks(current_cache.waypoint, current_cache.waypoints);
  else
    current_cache.waypoint_cnt = 0;
}

bool write_export_file(Owner owner, std::u16string_view path, std::string_view bytes) {
  if (!write_file_atomic(path, bytes)) return fail(owner, 1013, path);
  return true;
}

}  // namespace tovik
