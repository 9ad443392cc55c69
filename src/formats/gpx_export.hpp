// "Export GPX": the current cache list as a GPX 1.0 file with the cache
// extension 1.0, and beside it the "-wpts.gpx" companion with each cache's
// additional and user waypoints. Both are written through the XML writer, a
// cache block at a time, into temporary files that replace the old ones only
// when both are complete.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "shell/outcome.hpp"
#include "store/cache_list.hpp"

namespace tovik {

// The UTC time the metadata states, to the millisecond.
struct GpxExportTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};
GpxExportTime gpx_time_now();

// A title names an export when it is not empty, not "." or "..", and holds
// no "/", "\" or NUL; every other character is kept in the file name.
bool is_usable_export_title(std::u16string_view title);
// The folder exports go to: REG_GPX_DIRECTORY when set (created when missing,
// one level), else GPX under the data root. Refused with 1016 when it cannot
// be made.
Checked<std::u16string> gpx_export_folder();
// folder/TITLE.gpx; refused with 1017 (unusable title) or 1016 (folder).
Checked<std::u16string> gpx_export_path(std::u16string_view title);
// The path with everything from its last "." replaced by "-wpts.gpx";
// nothing when the file name has no ".".
std::optional<std::u16string> gpx_companion_path(std::u16string_view path);

// A log date of the site ("January 15, 2009", "January 15") as
// "2009-01-15T00:00:00". A date without a year is in the year of `reference`
// (when the record was written), or the year before when that would put it
// after `reference`. A text without a month name is returned with
// "T00:00:00" appended.
std::u16string log_date_to_iso(std::u16string_view text, std::time_t reference);

struct GpxExportCounts {
  int caches = 0;     // cache blocks written
  int skipped = 0;    // entries without usable coordinates or with an unreadable record
  int waypoints = 0;  // companion blocks written
};

// Writes the list to path and its companion, each cache from its stored
// record. Fails with message 1010 (a file cannot be created) or 1013 (a write
// failed); then neither file is replaced. Entries left out (no usable
// coordinates, an unreadable record) are counted as skipped and named (1170).
// `time` pins the metadata time (tests); otherwise now.
Outcome write_gpx(const CacheListState& list, std::u16string_view path, GpxExportCounts* counts = nullptr,
                  const GpxExportTime* time = nullptr);

}  // namespace tovik
