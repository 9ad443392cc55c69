// "Import GPX": a GPX file with the cache extension (a pocket query, or a file
// of the GPX export) read into the store as if its caches had been
// downloaded: every cache element becomes an entry of the new current list and
// a stored record with descriptions, hint, logs and travel bugs; the
// "-wpts.gpx" companion beside it adds the caches' additional waypoints.
//
// The file is streamed through the GPX reader on a worker thread, while a
// progress window polls the counters below:
//   start_gpx_import(path)          resets the counters, sets running, starts the thread
//   every 50 ms: gpx_import_running(), gpx_import_progress_text(), the counters
//   "Abort":     request_gpx_import_abort()
//   when running is clear: finish_gpx_import(measure) joins the thread, makes
//   the imported caches the current list, measures it and writes the list
//   files, and returns the outcome; gpx_import_result_text() is the summary
//   to show.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "formats/gpx_reader.hpp"
#include "shell/outcome.hpp"
#include "store/cache_list.hpp"
#include "store/cache_record.hpp"

namespace tovik {

// Counters of an import; the worker writes them, the progress window reads
// them.
struct GpxImportCounters {
  std::atomic<int> blocks_seen{0};      // waypoint elements met
  std::atomic<int> caches_imported{0};  // of them, read and stored
  std::atomic<int> caches_skipped{0};   // not caches, or without what a cache needs
  std::atomic<int> caches_failed{0};    // caches whose record could not be stored
  std::atomic<int> logs{0};             // logs of the imported caches
  std::atomic<double> characters{0};    // bytes of the file read
  std::atomic<double> file_size{0};
  std::atomic<bool> waypoint_phase{false};
  std::atomic<int> waypoints_total{0};  // waypoint elements of the companion
  std::atomic<int> waypoints_done{0};
  std::atomic<int> waypoints_added{0};   // appended to a stored record
  std::atomic<bool> cut_short{false};    // the file ends inside a waypoint element
  std::atomic<bool> at_capacity{false};  // the list's capacity ended the import
  std::atomic<bool> running{false};
  std::atomic<bool> abort{false};
};
extern GpxImportCounters gpx_import_counters;
void reset_gpx_import_counters();

// The title of an imported list: the file's base name without its extension.
std::u16string gpx_list_title(std::u16string_view path);

// The thread body: reads the file into the list arrays and the store, and
// gives what happened (the counts: stored, skipped, failed).
Outcome gpx_import_worker(std::u16string_view path);
bool start_gpx_import(std::u16string_view path);
void request_gpx_import_abort();
bool gpx_import_running();
// Joins the worker, then makes the imported caches the current list (titled
// from the file name; paging reset, list_from_file set), lets `measure` fill
// the distance and direction columns and, when there are caches, writes the
// previous list and every entry's index file. The outcome of the whole import.
Outcome finish_gpx_import(const std::function<void()>& measure = {});
// The whole import without a window (tovik-cli, tests): start, wait, finish.
// `progress` is called every 50 ms while the worker runs and once at its end.
Outcome import_gpx_file(std::u16string_view path, void (*progress)() = nullptr,
                        const std::function<void()>& measure = {});

// "Importing (n) [xKB]", "Waypoints (i/n)", "Aborting..." while running.
std::u16string gpx_import_progress_text();
// The bar's position and range (kilobytes of the file, or waypoints).
int gpx_import_progress_position();
int gpx_import_progress_range();
// "%d/%d cache(s) [%.0fKB]" (or MB from 1,048,576 bytes on), and a line more
// when the file was cut short or the run was aborted.
std::u16string gpx_import_result_text();
// "500 of 3,000 caches imported; the list holds 500 (REG_CACHE_LIST_MAX)"
std::u16string gpx_capacity_text(int imported, int seen, int capacity);

// ---- the readers, for tests and the fuzz target: fields in, entries out

// One waypoint element into a list entry; false when it is not a cache or
// lacks what a cache needs (`why` names it then: message 1130 with the
// element, or 1016 for a code that cannot name a folder).
bool read_gpx_cache(const GpxWaypointFields& fields, CacheSummary& entry, Message* why = nullptr);
// The record of the entry and the fields into `record` (logs, travel bugs);
// the user waypoints that `record` holds are kept.
void build_record_from_gpx(const GpxWaypointFields& fields, const CacheSummary& entry, CacheRecord& record);
void read_gpx_logs(const GpxWaypointFields& fields, CacheRecord& record);
std::u16string convert_gpx_html(std::u16string_view text);
// One waypoint of the companion: the waypoint and the code of its cache.
bool read_gpx_waypoint(const GpxWaypointFields& fields, CacheWaypoint& waypoint, std::u16string& code);
// Appends waypoints to the stored record of the cache (only when it exists),
// through a temporary file and a rename. The message of a failure (1010,
// 1011 for a record larger than the record buffer, 1013), none when nothing
// was appended for another reason.
bool append_record_waypoints(std::u16string_view code, const CacheWaypoint* waypoints, int count, Message* why);

}  // namespace tovik
