// The exporters' fixture: a throw-away data root holding a small list of
// stored caches with additional and user waypoints, markers and the texts
// that trip writers up (commas, line breaks, markup, characters beyond
// Latin-1), and the helpers the exporter tests share: golden files with
// TOVIK_BLESS=1, gpsbabel, a reader of OV2 records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/cache_list.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"
#include "support/golden.hpp"
#include "support/test_support.hpp"

#include "shell/outcome.hpp"

namespace tovik::test {

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = Settings{};
    settings.REG_CACHE_LIST_MAX = 50;
    ASSERT_TRUE(allocate_cache_list(50));
    cache_list.cache_count = 0;
    cache_list.list_title = u"Fixture";
    current_cache = CacheRecord{};
    set_data_root_override(root.upath() + u"/data");
  }
  void TearDown() override {
    set_data_root_override(u"");
    free_cache_list();
    current_cache = CacheRecord{};
    settings = Settings{};
  }

  CacheSummary& add_entry(std::u16string code, std::u16string title, std::u16string lat, std::u16string lon, int type,
                          int size) {
    CacheSummary& s = cache_list.summaries[static_cast<std::size_t>(cache_list.cache_count++)];
    s = CacheSummary{};
    s.cache_code = std::move(code);
    s.cache_title = std::move(title);
    s.latitude = std::move(lat);
    s.longitude = std::move(lon);
    s.cache_type = type;
    s.cache_size = size;
    s.byWhom = u"mossfinder";
    s.difficulty = u"1.5";
    s.terrain = u"3";
    return s;
  }
  static CacheWaypoint waypoint(std::u16string name, std::u16string lat, std::u16string lon, std::u16string note) {
    return CacheWaypoint{std::move(name), std::move(lat), std::move(lon), std::move(note)};
  }
  // Stores a record for the entry with its hint and additional waypoints.
  void store(const CacheSummary& s, std::u16string hint, const std::vector<CacheWaypoint>& waypoints = {}) {
    current_cache = CacheRecord{};
    current_cache.cache_code = s.cache_code;
    current_cache.cache_title = s.cache_title;
    current_cache.byWhom = s.byWhom;
    current_cache.cache_type = s.cache_type;
    current_cache.hint = std::move(hint);
    for (auto& w : waypoints) append_waypoint_block(current_cache.waypoint, w);
    ASSERT_TRUE(report(&sink, save_cache_record(kCacheDbFolder, s.cache_code)));
    current_cache = CacheRecord{};
  }
  // Writes the user waypoint file CODE.wpt.
  void store_user_waypoints(const CacheSummary& s, const std::vector<CacheWaypoint>& waypoints) {
    std::u16string text;
    for (auto& w : waypoints) append_waypoint_block(text, w);
    std::string bytes;
    for (char16_t c : text) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    ASSERT_TRUE(report(&sink, create_cache_folder(s.cache_code)));
    ASSERT_TRUE(write_file_atomic(*report(&sink, cache_path(s.cache_code, u"wpt")), bytes));
  }
  void mark(const CacheSummary& s, std::u16string_view ext) {
    ASSERT_TRUE(report(&sink, set_cache_marker(s.cache_code, ext, true)));
  }

  // The list every exporter test writes: four caches, one without a record,
  // one disabled, one found and disabled, one the user's own.
  void build_fixture() {
    CacheSummary& a = add_entry(u"GC3VWRT", u"Old Mill", u"35.69488", u"139.83012", 1, 2);
    store(a, u"under the rock",
          {waypoint(u"Parking Area", u"35 41.652", u"139 49.794", u"[PK3VWRT]<br>Free on weekends."),
           waypoint(u"Final Location (Final Location)", u"35 41.693", u"139 49.807", u"[FN3VWRT]<br>Look under it"),
           waypoint(u"Hidden stage", u"---", u"---", u"no coordinates")});
    store_user_waypoints(a, {waypoint(u"My car, red", u"35 41.600", u"139 49.700", u"parked\r\nhere")});
    CacheSummary& b = add_entry(u"GCBDZ6", u"Little Steps, #106\r\n7,x", u"-33.85678", u"-151.21500", 3, 4);
    b.byWhom = u"sakura, seeker";
    b.difficulty = u"2";
    b.terrain = u"0.5";
    store(b, u"line one<br>line two\nthree, four");
    mark(b, u"dis");
    CacheSummary& c = add_entry(u"GCBQ3V", u"Zürich Ďáblice ☃ Pond", u"47.37690", u"8.54170", 8, 9);
    mark(c, u"fnd");
    mark(c, u"dis");
    CacheSummary& d = add_entry(u"GC8RKC", u"my little cache, 2", u"0.5", u"-0.000005", 2, 7);
    d.myCache = 1;
    add_entry(u"GCNOPOS", u"No position", u"", u"abc", 1, 1);
  }

  std::string data(const std::string& rel) const { return root.path() + "/data/" + rel; }

  // Compares with tests/formats/golden/NAME.
  static void expect_golden(const std::string& name, const std::string& bytes) {
    tovik::test::expect_golden(source_path("tests/formats/golden/" + name), bytes);
  }

  static std::string bytes_of(const std::string& path) {
    std::string b;
    EXPECT_EQ(read_file(utf8_to_u16(path), b), ReadResult::Ok) << path;
    return b;
  }

  TempDir root;
  RecordingSink sink;
  // An export's outcome shown as a window shows it; true when it is done.
  bool shown(const Outcome& outcome) {
    show_outcome(&sink, outcome);
    return outcome.ok();
  }
};

// Runs a program found on PATH with its arguments (no shell); standard output
// and error go to the files. The exit status, or -1 when it could not start.
int run_on_path(const std::vector<std::string>& argv, const std::string& out_file, const std::string& err_file);

// gpsbabel's reading of a file as unicsv rows (header first), or nothing when
// gpsbabel is missing.
struct BabelRow {
  double latitude = 0, longitude = 0;
  std::string name;
};
bool gpsbabel_available();
std::vector<BabelRow> gpsbabel_read(const std::string& format, const std::string& path, std::string* error = nullptr);

// One record of an OV2 file as a reader walks it.
struct Ov2Record {
  int type = 0;
  std::uint32_t length = 0;
  std::int32_t longitude = 0, latitude = 0;
  std::string text;  // the bytes after the coordinates, without the final NUL
};
// Walks the records from the start; false when a length runs past the end or
// is shorter than its record type needs.
bool read_ov2(const std::string& bytes, std::vector<Ov2Record>& records);

}  // namespace tovik::test
