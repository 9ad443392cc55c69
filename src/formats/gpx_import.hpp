// "Import GPX": a GPX file with the cache extension (a pocket query, or a file
// of the GPX export) read into the store as if its caches had been
// downloaded: every cache element becomes an entry of the new current list and
// a stored record with descriptions, hint, logs and travel bugs; the
// "-wpts.gpx" companion beside it adds the caches' additional waypoints.
//
// The file is read in chunks that end after a complete "</wpt>", on a worker
// thread, while a progress window polls the counters below:
//   start_gpx_import(owner, path)   resets the counters, sets running, starts the thread
//   every 50 ms: gpx_import_running(), gpx_import_progress_text(), the counters
//   "Abort":     request_gpx_import_abort()
//   when running is clear: finish_gpx_import(owner) joins the thread, makes the
//   imported caches the current list and writes the list files;
//   gpx_import_result_text() is the summary to show.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "shell/messages.hpp"
#include "store/cache_list.hpp"
#include "store/cache_record.hpp"

namespace tovik {

// A chunk holds at most this many bytes, so the text decoded from it fits the
// page text buffer with its terminator.
inline constexpr std::size_t kGpxChunkBytes = 499999;

// Counters of an import; the worker writes them, the progress window reads
// them.
struct GpxImportCounters {
  std::atomic<int> blocks_seen{0};      // cache blocks found
  std::atomic<int> caches_imported{0};  // of them, read and saved
  std::atomic<int> logs{0};             // logs of the imported caches
  std::atomic<double> characters{0};    // characters processed
  std::atomic<double> file_size{0};
  std::atomic<bool> waypoint_phase{false};
  std::atomic<int> waypoints_total{0};  // waypoint blocks of the companion
  std::atomic<int> waypoints_done{0};
  std::atomic<int> waypoints_added{0};  // appended to a stored record
  std::atomic<bool> cut_short{false};   // the file ends inside a cache element
  std::atomic<bool> file_read{false};   // the worker's result
  std::atomic<bool> running{false};
  std::atomic<bool> abort{false};
};
extern GpxImportCounters gpx_import_counters;
void reset_gpx_import_counters();

// The title of an imported list: the file's base name without its extension.
std::u16string gpx_list_title(std::u16string_view path);

// The thread body: reads the file into the list arrays and the store. True
// when the file was read (even if no cache was found); false after message
// 1010 or 1011 (or silently when the file does not exist).
bool gpx_import_worker(Owner owner, std::u16string_view path);
bool start_gpx_import(Owner owner, std::u16string_view path);
void request_gpx_import_abort();
bool gpx_import_running();
// Joins the worker, then makes the imported caches the current list (titled
// from the file name; paging reset, list_from_file set) and, when there are
// any, writes the previous list and every entry's index file.
void finish_gpx_import(Owner owner);
// The whole import without a window (tovik-cli, tests): start, wait, finish.
// `progress` is called every 50 ms while the worker runs and once at its
// end. True when the file
// was read.
bool import_gpx_file(Owner owner, std::u16string_view path, void (*progress)() = nullptr);

// "Importing (n) [xKB]", "Waypoints (i/n)", "Aborting..." while running.
std::u16string gpx_import_progress_text();
// The bar's position and range (characters of the file, or waypoints).
int gpx_import_progress_position();
int gpx_import_progress_range();
// "%d/%d cache(s) [%.0fKB]" (or MB from 1,048,576 characters on), and a line
// more when the file was cut short or the run was aborted.
std::u16string gpx_import_result_text();

// ---- the readers, for tests and the fuzz target

// The block with its CDATA brackets removed.
void remove_cdata(std::u16string& block);
// One cache element into a list entry; false when a required element is missing.
bool read_gpx_cache(std::u16string_view block, CacheSummary& entry);
// The record of the entry and the block into `record` (logs, travel bugs).
void build_record_from_gpx(std::u16string_view block, const CacheSummary& entry, CacheRecord& record);
void read_gpx_logs(std::u16string_view block, CacheRecord& record);
std::u16string convert_gpx_html(std::u16string_view text);
// One waypoint of the companion: the waypoint and the code of its cache.
bool read_gpx_waypoint(std::u16string_view block, CacheWaypoint& waypoint, std::u16string& code);
// Appends waypoints to the stored record of the cache (only when it exists),
// through a temporary file and a rename. False after 1010, 1011 (a record
// larger than the record buffer) or 1013.
bool append_record_waypoints(Owner owner, std::u16string_view code, const CacheWaypoint* waypoints, int count);

}  // namespace tovik
