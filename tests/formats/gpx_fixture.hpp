// A data root with a small list of stored caches for the GPX writer and
// reader, the settings of the installation pinned, and the reference
// programs (xmllint with the schemas, gpsbabel) when the machine has them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "formats/gpx_export.hpp"
#include "platform/install_config.hpp"
#include "store/cache_list_files.hpp"
#include "store/store_fixture.hpp"

namespace tovik::test {

class GpxTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    reset_install_config();
    set_install_setting("gpx.author_email", "tovik@example.org");
    set_install_setting("gpx.author_url", "https://tovik.example.org/");
    settings.REG_GPX_DIRECTORY.clear();
    settings.REG_DISTANCE_MEASURE = 1;
    for (auto& m : settings.REG_STATIC_MAP) m = 0;
  }
  void TearDown() override {
    reset_install_config();
    StoreTest::TearDown();
  }

  // Adds an entry to the list and stores `record` as its cache (unless
  // store is false).
  void add_cache(const CacheSummary& s, const CacheRecord& record, bool store = true) {
    cache_list.summaries[cache_list.cache_count++] = s;
    if (!store) return;
    current_cache = record;
    ASSERT_TRUE(report(console_owner(), save_cache_record(kCacheDbFolder, s.cache_code)));
  }

  // The fixed list of the golden files: a found cache with seven logs, HTML
  // and text beyond Latin-1, three additional and one user waypoint; a
  // disabled one of unknown type with no record; one whose coordinates are
  // unusable.
  void build_fixture_list();

  static constexpr GpxExportTime kTime{2010, 3, 14, 15, 9, 26, 535};

  // The export of the current list into GPX/TITLE.gpx.
  std::u16string export_list(const std::u16string& title);

  // xmllint --schema with the GPX 1.0 and cache 1.0 schemas; "" when the
  // file validates, else xmllint's complaint. Skips the calling test when
  // xmllint or the schemas are missing.
  static std::string schema_errors(const std::string& path);
};

}  // namespace tovik::test
