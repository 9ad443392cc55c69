// The exchange files of a list of 3,000 stored caches (each with a hint,
// three additional waypoints, a user waypoint, logs and a description), in a
// throw-away data root: the OziExplorer file, the POI files and the KML file.
//
// TOVIK_BENCH_DATA_ROOT=DIR keeps the data root in DIR (with the list as the
// previous list), for bench/exports_vs_gpsbabel.sh; --benchmark_filter=Prepare
// only writes it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "formats/kml_export.hpp"
#include "formats/ozi_export.hpp"
#include "formats/poi_export.hpp"
#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/cache_list.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"

using namespace tovik;

namespace {

// The benchmarks below share one fixture in process-wide state: the settings, the cache list, the
// current record and the data root override. The first call to fixture() creates the folder, fills
// the list, saves a record and a user waypoint file for each entry and writes the list file; later
// calls return at once. Each benchmark calls it before its timed loop, so building 3,000 caches is
// not part of an export's time.
constexpr int kCaches = 3000;

struct DataRoot {
  std::string path;
  bool keep = false;
  DataRoot() {
    // A variable that is set but empty counts as unset, so the root never becomes an empty path.
    if (const char* dir = std::getenv("TOVIK_BENCH_DATA_ROOT"); dir && *dir) {
      path = dir;
      keep = true;
      make_folders(utf8_to_u16(path));
    } else {
      // mkdtemp overwrites the six X in place, so the string must be writable and afterwards holds
      // the folder's real name. If it fails, the root falls back to /tmp itself.
      std::string templ = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/tovik-bench-XXXXXX");
      path = mkdtemp(templ.data()) ? templ : "/tmp";
    }
    set_data_root_override(utf8_to_u16(path));
  }
  // Runs at program exit, because the only instance is a function static. A folder named by the
  // environment and the /tmp fallback are both left alone; only a folder made here is removed.
  ~DataRoot() {
    std::string cmd = "rm -rf '" + path + "'";
    if (!keep && path != "/tmp") (void)std::system(cmd.c_str());
  }
};

// The list and its records, written once.
const DataRoot& fixture() {
  // Must stay above `made`: its constructor redirects the data root, and the lambda below already
  // writes files there.
  static DataRoot root;
  static bool made = [] {
    // The limit and the allocation come before the loop, which indexes all 3,000 summaries.
    settings.REG_CACHE_LIST_MAX = kCaches;
    allocate_cache_list(kCaches);
    cache_list.cache_count = kCaches;
    cache_list.list_title = u"Bench";
    for (int i = 0; i < kCaches; ++i) {
      CacheSummary& s = cache_list.summaries[static_cast<std::size_t>(i)];
      s = CacheSummary{};
      s.cache_code = u"GC" + format_int16(100000 + i);
      s.cache_title = u"Cache number " + format_int16(i) + u", by the river";
      s.guid = u"0f1e2d3c-aaaa-bbbb-cccc-" + format_int16(i);
      // Lays the caches out as a grid, 100 to a column, so no two share a position. The integer
      // division moves the longitude: i = 2999 gives 35.99, 139.29.
      const double lat = 35.0 + (i % 100) * 0.01, lon = 139.0 + (i / 100) * 0.01;
      s.latitude = utf8_to_u16(format_fixed(lat, 5));
      s.longitude = utf8_to_u16(format_fixed(lon, 5));
      s.cache_type = 1 + i % 13;
      s.cache_size = 1 + i % 7;
      s.difficulty = u"1.5";
      s.terrain = u"2";
      s.byWhom = u"Owner " + format_int16(i % 50);
      // save_cache_record takes only a folder and a code, so the record to store has to be built
      // in this shared object, from a fresh one each time.
      CacheRecord& r = current_cache;
      r = CacheRecord{};
      r.cache_code = s.cache_code;
      r.cache_title = s.cache_title;
      r.byWhom = s.byWhom;
      r.cache_type = s.cache_type;
      r.hint = u"under the third stone<br>left of the bench";
      r.description = std::u16string(4000, u'd');
      for (int w = 0; w < 3; ++w) {
        // For w = 1 of GC100000 this gives a stage at 35 41.61, 139 49.71 with the note
        // "[P1100000]<br>Note 1"; substr(2) drops the GC.
        CacheWaypoint wp{w == 0   ? u"Parking Area"
                         : w == 1 ? u"Stages of a Multicache"
                                  : u"Final Location",
                         u"35 41.6" + format_int16(w), u"139 49.7" + format_int16(w),
                         u"[P" + format_int16(w) + s.cache_code.substr(2) + u"]<br>Note " + format_int16(w)};
        append_waypoint_block(r.waypoint, wp);
      }
      r.log_count = 5;
      for (int k = 0; k < 5; ++k) r.logs[static_cast<std::size_t>(k)] = {2, u"12/01/2025", u"Finder", u"Found it.", 0};
      if (!save_cache_record(kCacheDbFolder, s.cache_code)) return false;
      std::u16string user;
      append_waypoint_block(user, {u"My car", u"35 41.500", u"139 49.500", u"parked"});
      std::string bytes;
      // Splits each UTF-16 unit into two bytes, low byte first, whatever the machine's own order:
      // M (0x004D) becomes 4D 00.
      for (char16_t c : user) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
      write_file_atomic(*cache_path(s.cache_code, u"wpt"), bytes);
    }
    return write_cache_list(kHttpLogFolder, kPreviousListFile, false).ok();
  }();
  // Ends the whole program, as no benchmark here can work without the fixture. std::exit still
  // destroys statics, so a temporary folder is removed.
  if (!made) {
    std::fprintf(stderr, "the export fixture could not be written\n");
    std::exit(1);
  }
  return root;
}

// The work is in fixture(); the loop only gives the library something to time, and one iteration
// is enough.
void BM_Prepare(benchmark::State& state) {
  fixture();
  for (auto _ : state) benchmark::DoNotOptimize(cache_list.cache_count);
}
BENCHMARK(BM_Prepare)->Iterations(1);

void BM_ExportOzi3000(benchmark::State& state) {
  fixture();
  std::u16string path = data_path(u"OziExplorer/Bench.wpt");
  for (auto _ : state) benchmark::DoNotOptimize(write_ozi(cache_list, path).ok());
}
BENCHMARK(BM_ExportOzi3000)->Unit(benchmark::kMillisecond);

// Runs twice, with the merge setting at 0 and at 1. The folder and settings are put in place
// outside the timed loop.
void BM_ExportPoi3000(benchmark::State& state) {
  fixture();
  std::u16string folder = data_path(u"POI");
  make_folder(folder);
  settings.REG_POI_DIRECTORY = folder;
  settings.REG_POI_MERGE_ALL_CACHE_IN_ONE = static_cast<std::uint32_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(write_poi(cache_list).ok());
}
BENCHMARK(BM_ExportPoi3000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Times composing the text and writing it together. The counter is passed to compose_list_kml and
// starts at zero in each pass.
void BM_ExportKml3000(benchmark::State& state) {
  fixture();
  for (auto _ : state) {
    int placemarks = 0;
    benchmark::DoNotOptimize(write_kml(compose_list_kml(placemarks)).ok());
  }
}
BENCHMARK(BM_ExportKml3000)->Unit(benchmark::kMillisecond);

}  // namespace
