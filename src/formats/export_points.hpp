// What the exporters (OziExplorer, POI, KML) share: the positions of list
// entries and waypoints as numbers they can trust, the waypoint types, and
// writing a built file in one piece.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "shell/outcome.hpp"
#include "store/cache_list.hpp"
#include "store/cache_record.hpp"
#include "store/user_waypoints.hpp"  // waypoint_position, waypoint_at

namespace tovik {

// A list entry's stored coordinate text ("35.69488", "-0.12"): true only for a
// plain decimal number (digits, one point, an optional sign) that is finite
// and within +-limit. Such a text can go into a file as it stands.
bool plain_coordinate(std::u16string_view text, double limit, double& value);
// Both coordinates of a list entry.
bool entry_position(const CacheSummary& entry, double& latitude, double& longitude);

// The type of a waypoint by the first type name its name holds: 1 Final
// Location, 2 Parking Area, 3 Question to Answer, 4 Reference Point, 5 Stages
// of a Multicache, 6 Trailhead, 0 none.
inline int export_waypoint_type(const CacheWaypoint& w) { return waypoint_type_of(w.waypoint_name); }
// The six type names in that order (index = type - 1).
std::u16string_view waypoint_type_text(int type);

// What an entry's stored record holds, read whole into a record of the
// exporter's own (the current cache is left alone): its fields, waypoints,
// logs and the user's waypoints. `written` gets the record's modification
// time. A missing record leaves `record` empty.
enum class RecordState { missing, loaded, unreadable };
RecordState load_export_record(std::u16string_view code, CacheRecord& record, std::time_t* written = nullptr);

// Replaces the file with the bytes (through a temporary file: a failed write
// leaves the old file). The message of a failure (1013 with the path).
Message write_export_file(std::u16string_view path, std::string_view bytes);

}  // namespace tovik
