/*
 * Checks the small files kept beside a cache's record in its folder under Cache_DB: markers,
 * favourite points and user waypoints, and the loading of a list entry that brings record and
 * waypoints together. The store tests write through the store functions or put raw bytes in place,
 * then look at both the bytes on disk and the values read back. Results pass through report(),
 * which hands failures to the sink, so an empty sink at the end means that nothing was reported on
 * the way. The last test needs no files and checks how a code is made fit for a file name.
 */
#include <gtest/gtest.h>

#include "store/cache_list_files.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"
#include "store/tagged_record.hpp"
#include "store_fixture.hpp"

using namespace tovik;
using tovik::test::StoreTest;

TEST_F(StoreTest, MarkersAreEmptyFilesAndFoundExcludesNotFound) {
  EXPECT_FALSE(cache_file_exists(u"GC1", u"fnd"));
  ASSERT_TRUE(report(console_owner(), set_cache_marker(u"GC1", u"dnf", true)));
  EXPECT_TRUE(cache_file_exists(u"GC1", u"dnf"));
  EXPECT_EQ(file_bytes(data("Cache_DB/GC1/GC1.dnf")), "");
  ASSERT_TRUE(report(console_owner(), set_cache_marker(u"GC1", u"fnd", true)));
  EXPECT_TRUE(cache_file_exists(u"GC1", u"fnd"));
  EXPECT_FALSE(cache_file_exists(u"GC1", u"dnf"));
  // The exclusion works both ways: setting dnf now removes fnd, just as setting fnd removed dnf
  // above.
  ASSERT_TRUE(report(console_owner(), set_cache_marker(u"GC1", u"dnf", true)));
  EXPECT_FALSE(cache_file_exists(u"GC1", u"fnd"));

  // Setting a marker that exists leaves the file alone; dis and fit are
  // independent.
  test::write_text_file(data("Cache_DB/GC1/GC1.dis"), "keep");
  ASSERT_TRUE(report(console_owner(), set_cache_marker(u"GC1", u"dis", true)));
  EXPECT_EQ(file_bytes(data("Cache_DB/GC1/GC1.dis")), "keep");
  ASSERT_TRUE(report(console_owner(), set_cache_marker(u"GC1", u"fit", true)));
  ASSERT_TRUE(report(console_owner(), set_cache_marker(u"GC1", u"dis", false)));
  EXPECT_FALSE(cache_file_exists(u"GC1", u"dis"));
  EXPECT_TRUE(cache_file_exists(u"GC1", u"fit"));
  EXPECT_TRUE(report(console_owner(), set_cache_marker(u"GC1", u"dis", false)));  // clearing an absent one

  // A folder in the place of the file is not a marker.
  ASSERT_TRUE(make_folders(utf8_to_u16(data("Cache_DB/GC1/GC1.txt"))));
  EXPECT_FALSE(cache_file_exists(u"GC1", u"txt"));
  EXPECT_TRUE(sink.numbers().empty());
}

TEST_F(StoreTest, FavouritePointsFile) {
  // A missing file counts as 0 points and is not an error.
  EXPECT_EQ(report(console_owner(), read_favourite_points(u"GC2")), 0);
  ASSERT_TRUE(report(console_owner(), write_favourite_points(u"GC2", 42)));
  // The literal is split because "\02" would be read as one octal escape. The explicit length 4
  // keeps the zero bytes, giving "42" in two bytes per character.
  EXPECT_EQ(file_bytes(data("Cache_DB/GC2/GC2.fav")), std::string("4\0"
                                                                  "2\0",
                                                                  4));  // UTF-16, no terminator
  EXPECT_EQ(report(console_owner(), read_favourite_points(u"GC2")), 42);
  // Zero is stored by deleting the file, which reads back as 0 too.
  ASSERT_TRUE(report(console_owner(), write_favourite_points(u"GC2", 0)));
  EXPECT_FALSE(exists(data("Cache_DB/GC2/GC2.fav")));
  // Reading stops at the first character that is not a digit, so 17 survives the letters and the
  // long tail after it.
  test::write_text_file(data("Cache_DB/GC2/GC2.fav"), utf16le(u"17xyz") + std::string(600, 'z'));
  EXPECT_EQ(report(console_owner(), read_favourite_points(u"GC2")), 17);
  // A negative number is not accepted and reads as 0.
  test::write_text_file(data("Cache_DB/GC2/GC2.fav"), utf16le(u"-5"));
  EXPECT_EQ(report(console_owner(), read_favourite_points(u"GC2")), 0);
}

TEST_F(StoreTest, UserWaypointsAndEntryLoading) {
  std::u16string text;
  append_waypoint_block(text, {u"Mine 1", u"35 41.000", u"139 49.000", u"first"});
  // The name contains a tag of the file format itself. Its "<" is written as "&lt;" so the reader
  // does not take it for the start of the note, and it stays escaped after loading.
  append_waypoint_block(text, {u"Mine <Tvk_waypoint_note>2", u"35 42.000", u"139 50.000", u""});
  ASSERT_TRUE(make_folders(utf8_to_u16(data("Cache_DB/GC3"))));
  test::write_text_file(data("Cache_DB/GC3/GC3.wpt"), utf16le(text));
  // A stale count shows that loading replaces the old waypoints and does not add to them.
  current_cache.user_waypoint_count = 7;
  report(console_owner(), load_user_waypoints(u"GC3"));
  ASSERT_EQ(current_cache.user_waypoint_count, 2);
  EXPECT_EQ(current_cache.user_waypoints[1].waypoint_name, u"Mine &lt;Tvk_waypoint_note>2");
  EXPECT_EQ(current_cache.user_waypoints[1].waypoint_note, u"");
  EXPECT_EQ(current_cache.user_waypoints[0].waypoint_latitude, u"35 41.000");

  // An entry whose record is missing keeps its user waypoints and has no
  // cache waypoints; an entry out of range is refused.
  cache_list.cache_count = 1;
  cache_list.summaries[0].cache_code = u"GC3";
  // A leftover count from an earlier cache must be reset even though the load fails.
  current_cache.waypoint_cnt = 5;
  EXPECT_FALSE(report(console_owner(), load_cache_for_entry(0)));
  EXPECT_EQ(current_cache.waypoint_cnt, 0);
  EXPECT_EQ(current_cache.user_waypoint_count, 2);
  // With one entry in the list only index 0 is valid, so both 1 and -1 are refused.
  EXPECT_FALSE(report(console_owner(), load_cache_for_entry(1)));
  EXPECT_FALSE(report(console_owner(), load_cache_for_entry(-1)));

  current_cache.cache_code = u"GC3";
  ASSERT_TRUE(report(console_owner(), save_cache_record(kCacheDbFolder, u"GC3")));
  // The record in memory is emptied after saving, so the code and the two user waypoints seen
  // below must come from the files.
  current_cache = CacheRecord{};
  EXPECT_TRUE(report(console_owner(), load_cache_for_entry(0)));
  EXPECT_EQ(current_cache.cache_code, u"GC3");
  EXPECT_EQ(current_cache.user_waypoint_count, 2);
  EXPECT_TRUE(sink.numbers().empty());
}

TEST(FileNameSafety, ElevenCharactersBecomeUnderscores) {
  // The string holds each of the eleven characters once, along with a space and a dot, which are
  // kept.
  std::u16string code = u"GC/1:a,b;c*d?e\"f<g>h|i\\j k.l";
  make_file_name_safe(code);
  EXPECT_EQ(code, u"GC_1_a_b_c_d_e_f_g_h_i_j k.l");
}
