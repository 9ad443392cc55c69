// The GPX import on its worker thread, as the progress window drives it:
// counters read while the worker writes them, and Abort.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "formats/gpx_import.hpp"
#include "platform/text.hpp"
#include "store/store_fixture.hpp"

using namespace tovik;
using namespace tovik::test;

namespace {

// Builds a GPX text of count complete caches, coded GCW0, GCW1 and so on in file order, so that a
// test can tell from a list index which code must stand there. For n = 12 the latitude is 1.12 and
// the code GCW12.
std::string many_caches(int count) {
  std::string text = "<gpx xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0\">\n";
  for (int n = 0; n < count; ++n) {
    std::string id = std::to_string(n);
    text += "<wpt lat=\"1." + id + "\" lon=\"2\"><time>2009-01-04T00:00:00</time><name>GCW" + id +
            "</name><groundspeak:cache id=\"" + id +
            "\"><groundspeak:name>C</groundspeak:name><groundspeak:placed_by>o</groundspeak:placed_by>"
            "<groundspeak:type>Traditional Cache</groundspeak:type><groundspeak:container>Small</groundspeak:container>"
            "<groundspeak:difficulty>1</groundspeak:difficulty><groundspeak:terrain>1</groundspeak:terrain>"
            "<groundspeak:state>S</groundspeak:state><groundspeak:country>C</groundspeak:country>"
            "</groundspeak:cache></wpt>\n";
  }
  return text + "</gpx>\n";
}

// Waits for a condition, by the clock.
template <class F>
bool wait_for(F condition, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The condition is tested before the clock, so one that already holds passes whatever the
  // timeout. It runs again on each poll, and a caller may use it to sample values as well.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

class GpxImportThreads : public StoreTest {
 protected:
  // The capacity lies above the 3000 caches of the largest file used here, so a full list cannot
  // be what ends an import early.
  void SetUp() override { use_list_capacity(5000); }
};

TEST_F(GpxImportThreads, AbortKeepsEveryWholeCacheReadAndSkipsTheCompanion) {
  write_text_file(root.file("big.gpx"), many_caches(3000));
  // The companion exists and holds a waypoint, so a waypoint total of 0 further down means it was
  // skipped, not that there was nothing to read.
  write_text_file(root.file("big-wpts.gpx"), "<gpx><wpt lat=\"1\" lon=\"2\"><name>PKW0</name></wpt></gpx>");
  ASSERT_TRUE(start_gpx_import(utf8_to_u16(root.file("big.gpx"))));
  EXPECT_FALSE(start_gpx_import(utf8_to_u16(root.file("big.gpx"))));  // one run at a time
  // The second half ends the wait when the worker stops early; the checks below then fail at once
  // instead of after a minute.
  ASSERT_TRUE(wait_for([] { return gpx_import_counters.caches_imported >= 5 || !gpx_import_running(); }, 60000));
  std::u16string text = gpx_import_progress_text();
  EXPECT_EQ(text.rfind(u"Importing (", 0), 0u) << u16_to_utf8(text);
  // The request returns while the worker may still be busy, so the text changes first and the test
  // then waits for the worker to stop before it finishes the run.
  request_gpx_import_abort();
  EXPECT_EQ(gpx_import_progress_text(), u"Aborting...");
  ASSERT_TRUE(wait_for([] { return !gpx_import_running(); }, 60000));
  finish_gpx_import();
  int imported = gpx_import_counters.caches_imported;
  EXPECT_GE(imported, 5);
  EXPECT_LT(imported, 3000);
  EXPECT_EQ(cache_list.cache_count, imported);
  EXPECT_EQ(gpx_import_counters.waypoints_total, 0);  // the companion is not read
  // Every entry of the list is a whole cache with its record.
  for (int i = 0; i < imported; ++i) {
    EXPECT_EQ(cache_list.summaries[i].cache_code, u"GCW" + format_int16(i));
    EXPECT_TRUE(cache_file_exists(cache_list.summaries[i].cache_code, u"xml")) << i;
  }
  EXPECT_NE(gpx_import_result_text().find(u"Aborted"), std::u16string::npos);
  EXPECT_EQ(gpx_import_result_text().find(format_int16(imported) + u"/"), 0u);
}

TEST_F(GpxImportThreads, CountersAdvanceToTheEndAndTheBarStaysInItsRange) {
  write_text_file(root.file("some.gpx"), many_caches(200));
  ASSERT_TRUE(start_gpx_import(utf8_to_u16(root.file("some.gpx"))));
  int last = 0;
  bool in_range = true;
  ASSERT_TRUE(wait_for(
      [&] {
        // The position is sampled before the running flag is read, so the last poll checks the bar
        // too.
        int position = gpx_import_progress_position();
        in_range = in_range && position >= 0 && position <= gpx_import_progress_range();
        last = std::max(last, position);
        return !gpx_import_running();
      },
      60000));
  finish_gpx_import();
  EXPECT_TRUE(in_range);
  EXPECT_EQ(gpx_import_counters.caches_imported, 200);
  EXPECT_EQ(cache_list.list_title, u"some");
}
