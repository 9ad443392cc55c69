// The waypoint list of the current cache: the cache's additional waypoints
// (read-only, from its details page) followed by up to 20 of the user's own,
// kept in the cache's "wpt" file, rewritten whole after every change.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/outcome.hpp"
#include "store/cache_record.hpp"

namespace tovik {

inline constexpr int kMaxUserWaypoints = 20;

// The cache's waypoints, then the user's.
int waypoint_total(const CacheRecord& r);
bool is_cache_waypoint(const CacheRecord& r, int index);
// The waypoint at a list index (cache ones first), or nullptr.
const CacheWaypoint* waypoint_at(const CacheRecord& r, int index);
// Both texts present and neither "---".
bool has_coordinate(const CacheWaypoint& w);
// Signed degrees of a waypoint that has a coordinate which parses (a text that
// reads as 0 or out of range counts as none).
struct SignedPosition {
  double latitude = 0.0;
  double longitude = 0.0;
};
std::optional<SignedPosition> waypoint_position(const CacheWaypoint& w);

// "N 35 41.638 / E 139 49.703", "S 35 41.638 / W ..." for texts with a leading
// "-"; "---" is shown as it is.
std::u16string display_coordinates(const CacheWaypoint& w);

// Writes the user waypoints of `r` to Cache_DB/CODE/CODE.wpt (LF line ends,
// an empty file when there are none), through a temporary file and a rename.
// 1010 or 1013 with the path on failure.
Step save_user_waypoints(const CacheRecord& r);

// The changes of the list; each saves the file. A failure without a message
// (nothing changed) when the list is full or an index does not name a user
// waypoint.
Step add_user_waypoint(CacheRecord& r, const CacheWaypoint& w);
Step replace_user_waypoint(CacheRecord& r, int index, const CacheWaypoint& w);
Step delete_user_waypoint(CacheRecord& r, int index);
// Appends a copy of any waypoint as a user waypoint.
Step duplicate_waypoint(CacheRecord& r, int index);
// Swaps the user waypoint at `index` with its neighbour (up: the one before).
Step move_user_waypoint(CacheRecord& r, int index, bool up);

// Makes the waypoint the navigation target (named by it). 1170 when it has
// no coordinate that reads.
Step set_target_from_waypoint(const CacheRecord& r, int index);

// A coordinate pair found in free text (a clipboard): "N 35° 41.638 E 139°
// 49.703" gives N, "35 41.638 ", E, "139 49.703". Nothing when no pair fits.
struct ClipboardCoordinates {
  int north_index = 0;  // 0 N, 1 S
  std::u16string latitude;
  int east_index = 0;  // 0 E, 1 W
  std::u16string longitude;
};
std::optional<ClipboardCoordinates> scan_clipboard_coordinates(std::u16string_view text);

// A coordinate text as the waypoint file stores it: the value as typed, with
// "-" before it for S or W.
std::u16string stored_coordinate(std::u16string_view typed, bool negative);
// The other way: the text without its "-", and whether it had one.
std::u16string typed_coordinate(std::u16string_view stored, bool& negative);

}  // namespace tovik
