// The trackable record reader on arbitrary file bytes: a Trackable_DB file of
// a throw-away data root loaded whole; the history stays within ten entries
// and every field within its capacity.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "trackables/trackable_record.hpp"

#include "scratch_root.hpp"

using namespace tovik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::u16string root = [] {
    std::u16string r = fuzz::scratch_data_root("trackable");
    make_folders(r + u"/Trackable_DB");
    return r;
  }();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!write_file_atomic(root + u"/Trackable_DB/TB1.xml", bytes)) return 0;
  if (!load_trackable_record(u"TB1")) std::abort();
  const TrackableRecord& r = current_trackable;
  if (r.trackable_log_count < 0 || r.trackable_log_count > 10) std::abort();
  if (r.guid.size() > 255 || r.goal.size() > 4999 || r.about.size() > 4999) std::abort();
  for (int i = 0; i < r.trackable_log_count; ++i)
    if (r.logs[static_cast<std::size_t>(i)].log_post_comment.size() > 2999) std::abort();
  return 0;
}
