// The current cache: what the cache's details page (or a GPX file) said about
// it, its logs, inventory and waypoints, and the user's own waypoints. One
// process-wide record; loading a cache overwrites it. It is stored as CODE.xml
// in the cache's folder under Cache_DB, beside the marker files.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "shell/outcome.hpp"
#include "store/tagged_record.hpp"

namespace tovik {

inline constexpr std::size_t kMaxLogs = 100;
inline constexpr std::size_t kMaxInventory = 30;
inline constexpr std::size_t kMaxWaypoints = 20;
// The record text is composed in a buffer of this many characters; a record
// file is read up to the same size (twice as many bytes).
inline constexpr std::size_t kRecordTextCapacity = 500000;
inline constexpr std::size_t kFieldExtractionCapacity = 200000;

struct CacheLog {
  int log_post_type = 0;            // log type code
  std::u16string log_post_date;     // 256
  std::u16string log_post_byWhom;   // 256
  std::u16string log_post_comment;  // 3000
  int log_post_image = 0;           // 1 when the log has images
};

struct InventoryItem {
  std::u16string inventory_guid;   // 256
  std::u16string inventory_title;  // 256
};

struct CacheWaypoint {
  std::u16string waypoint_name;       // 1000
  std::u16string waypoint_latitude;   // 256
  std::u16string waypoint_longitude;  // 256
  std::u16string waypoint_note;       // 1000
};

struct CacheRecord {
  std::u16string cache_code;  // 256
  int cache_type = 0;
  std::u16string cache_title;  // 256
  std::u16string byWhom;       // 256
  std::u16string placed;       // 256
  int cache_size = 0;
  int difficulty = 0;  // rating x 2
  int terrain = 0;
  std::u16string log_id;             // 256
  std::u16string latitude;           // 256, "35 41.638", "-12 03.500"
  std::u16string longitude;          // 256
  std::u16string latitude_decimal;   // 256
  std::u16string longitude_decimal;  // 256
  std::u16string location;           // 256
  std::u16string short_description;  // 200000, HTML
  std::u16string description;        // 200000, HTML
  int contain_image = 0;
  std::u16string hint;  // 10000
  int waypoint_cnt = 0;
  int log_cnt_total = 0;
  int log_cnd_found = 0;
  int log_cnt_DNF = 0;
  int log_cnt_gallery = 0;
  std::u16string guid;      // 256
  std::u16string waypoint;  // 25000, waypoint_list blocks

  std::array<CacheLog, kMaxLogs> logs;
  int log_count = 0;
  std::array<InventoryItem, kMaxInventory> inventory;
  int inventory_count = 0;
  std::array<CacheWaypoint, kMaxWaypoints> waypoints;  // parsed from `waypoint`, counted by waypoint_cnt
  std::array<int, kMaxWaypoints> waypoint_types{};     // set by the readers of pages and GPX only
  std::array<CacheWaypoint, kMaxWaypoints> user_waypoints;
  int user_waypoint_count = 0;
};

extern CacheRecord current_cache;

// One row of the record's tag table: a text with its capacity or a number.
using RecordField = TaggedField<CacheRecord>;
// The 25 top-level fields in the order the file holds them.
std::span<const RecordField> record_fields();

// Code tables. Every lookup takes any number: an unknown one gives the
// table's "unknown" entry.
std::u16string_view cache_type_name(int code);         // "" for 0 and 14
int cache_type_from_image(std::u16string_view image);  // site type image name -> code, 0 unknown
std::u16string_view container_size_name(int code);     // "micro" ... "virtual", "unknown"
int container_size_from_image(std::u16string_view image);
std::u16string_view rating_text(int code);    // 1..10 -> "0.5".."5", 0 -> "0", else "?"
std::u16string_view log_type_name(int code);  // "" for unknown codes
int log_type_from_icon(std::u16string_view icon);
int waypoint_type_of(std::u16string_view name);    // 1..6, else 0
std::u16string_view waypoint_type_name(int type);  // "Final Location" … "Trailhead" for 1..6, else ""
// Clamps a stored number that indexes a table or image strip: codes outside
// 0..last become 0 (unknown).
int checked_code(int code, int last);

// The record text as save_cache_record writes it. False when it does not fit
// the record buffer (nothing is composed then).
bool compose_cache_record(const CacheRecord& record, std::u16string& text);
// Appends one waypoint block in the LF layout, values escaped; the page and
// GPX readers and the user waypoint list build their texts with it.
void append_waypoint_block(std::u16string& out, const CacheWaypoint& waypoint);
// Parses waypoint_list blocks from the text into the target (at most 20);
// returns how many were read.
int parse_waypoint_blocks(std::u16string_view text, std::array<CacheWaypoint, kMaxWaypoints>& target);
// Reads the record text into the record (all fields, waypoints, logs and
// inventory, or the 25 top-level fields only).
void parse_cache_record(std::u16string_view text, CacheRecord& record);
void parse_cache_record_fields(std::u16string_view text, CacheRecord& record);

// The store operations on the current cache. Each says why it failed with its
// numbered message (none when the record simply does not exist).
Step save_cache_record(std::u16string_view folder, std::u16string_view code);
Step load_cache_record(std::u16string_view code);
Step load_cache_record_fields(std::u16string_view code);
Step load_user_waypoints(std::u16string_view code);
// For entry i of the current list: its user waypoints, then its record;
// waypoint_cnt is 0 when the record cannot be loaded. A failure to read the
// user waypoints is said after the record loaded.
Step load_cache_for_entry(int i);

// Marker files of a cache folder.
bool cache_file_exists(std::u16string_view code, std::u16string_view ext);
// Creates (empty) or deletes CODE.EXT; "fnd" and "dnf" exclude each other.
Step set_cache_marker(std::u16string_view code, std::u16string_view ext, bool on);
// The favourite points file: n > 0 written as "%d", otherwise removed; read
// as 0 when there is none.
Step write_favourite_points(std::u16string_view code, int n);
Checked<int> read_favourite_points(std::u16string_view code);

}  // namespace tovik
