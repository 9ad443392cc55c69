/*
 * Checks how the cache list is written to files and read back, and the commands built on that:
 * favourites, saved lists, removing, reordering and per-cache index files. The tests work on the
 * global cache_list: they fill its summaries, set its sort keys, run a command, then compare the
 * list in memory with the bytes on disk. The file HTTP_Log/08_CachePrev.xml holds the current
 * list, and a named list is also kept under Cache_List, so several commands have to keep two files
 * in step. Failures are checked by the message numbers the sink collects and by what stayed
 * unchanged.
 */
#include <gtest/gtest.h>

#include "store/cache_list_files.hpp"
#include "store/cache_paths.hpp"
#include "store/tagged_record.hpp"
#include "store_fixture.hpp"

using namespace tovik;
using tovik::test::StoreTest;

namespace {

// The object is static because callers receive a reference to it; it is made on the first call and
// then shared by all tests.
Questions& box_questions() {
  static BoxQuestions questions(console_owner());
  return questions;
}

// The values follow from i, so an entry can be recognised after a move: summary(12) has the code
// GC112, the title "Title 12", compass 3 and myCache 0. The fields marked and the like are left at
// their defaults.
CacheSummary summary(int i) {
  CacheSummary s;
  s.compass = i % 9;
  s.compass_str = u"NE";
  s.distance = u"1.2km";
  s.myCache = i % 2;
  s.cache_type = 2;
  s.cache_type_str = u"Multi Cache";
  s.member_only = 1;
  s.cache_size = 3;
  s.placed = u"2012/03/14";
  s.placed_new = 1;
  s.guid = u"guid-" + format_int16(i);
  s.cache_title = u"Title " + format_int16(i);
  s.cache_code = u"GC" + format_int16(100 + i);
  s.byWhom = u"Owner";
  s.region = u"Tokyo, Japan";
  s.last_found = u"Today";
  s.cid = u"123";
  s.latitude = u"35.69397";
  s.longitude = u"139.82838";
  s.difficulty = u"1.5";
  s.terrain = u"2";
  s.owner_id = u"555";
  return s;
}

// Fills only the first n summaries and does not touch the sort keys. A test that depends on the
// keys has to set them itself.
void fill_list(int n) {
  cache_list.cache_count = n;
  for (int i = 0; i < n; ++i) cache_list.summaries[i] = summary(i);
}

// Lists the codes in array order, whatever the sort keys say.
std::vector<std::u16string> codes() {
  std::vector<std::u16string> out;
  for (int i = 0; i < cache_list.cache_count; ++i) out.push_back(cache_list.summaries[i].cache_code);
  return out;
}

}  // namespace

TEST_F(StoreTest, ListBlockIsByteExact) {
  CacheSummary s = summary(1);
  // Empty fields must still be written as a pair of tags, as the end of the expected text shows.
  s.difficulty = s.terrain = s.owner_id = u"";
  // The index is an argument and not part of the summary, which is why entry 1 can be written as
  // number 7.
  std::u16string block = compose_list_block(s, 7);
  const std::u16string golden =
      u"<Tvk_cache_list>\r\n"
      u"\t<Tvk_idx>7</Tvk_idx>\r\n"
      u"\t<Tvk_compass>1</Tvk_compass>\r\n"
      u"\t<Tvk_compass_str>NE</Tvk_compass_str>\r\n"
      u"\t<Tvk_distance>1.2km</Tvk_distance>\r\n"
      u"\t<Tvk_myCache>1</Tvk_myCache>\r\n"
      u"\t<Tvk_cache_type>2</Tvk_cache_type>\r\n"
      u"\t<Tvk_cache_type_str>Multi Cache</Tvk_cache_type_str>\r\n"
      u"\t<Tvk_member_only>1</Tvk_member_only>\r\n"
      u"\t<Tvk_cache_size>3</Tvk_cache_size>\r\n"
      u"\t<Tvk_placed>2012/03/14</Tvk_placed>\r\n"
      u"\t<Tvk_placed_new>1</Tvk_placed_new>\r\n"
      u"\t<Tvk_guid>guid-1</Tvk_guid>\r\n"
      u"\t<Tvk_cache_title>Title 1</Tvk_cache_title>\r\n"
      u"\t<Tvk_cache_code>GC101</Tvk_cache_code>\r\n"
      u"\t<Tvk_byWhom>Owner</Tvk_byWhom>\r\n"
      u"\t<Tvk_region>Tokyo, Japan</Tvk_region>\r\n"
      u"\t<Tvk_last_found>Today</Tvk_last_found>\r\n"
      u"\t<Tvk_cid>123</Tvk_cid>\r\n"
      u"\t<Tvk_latitude>35.69397</Tvk_latitude>\r\n"
      u"\t<Tvk_longitude>139.82838</Tvk_longitude>\r\n"
      u"\t<Tvk_difficulty></Tvk_difficulty>\r\n"
      u"\t<Tvk_terrain></Tvk_terrain>\r\n"
      u"\t<Tvk_owner_id></Tvk_owner_id>\r\n"
      u"</Tvk_cache_list>\r\n"
      u"\r\n";
  EXPECT_EQ(block, golden);
  // Empty ratings and owner id read back as "0", "0" and "000000".
  CacheSummary back;
  parse_list_block(block, back);
  EXPECT_EQ(back.difficulty, u"0");
  EXPECT_EQ(back.terrain, u"0");
  EXPECT_EQ(back.owner_id, u"000000");
  EXPECT_EQ(back.cache_title, u"Title 1");
  EXPECT_EQ(back.compass, 1);
}

TEST_F(StoreTest, ListRoundTripInArrayAndSortOrder) {
  fill_list(3);
  // Markup and a line break inside a title must survive, so the reader may not treat either as the
  // end of the field.
  cache_list.summaries[1].cache_title = u"A title with <b>HTML</b>\r\nand a line";
  ASSERT_TRUE(report(console_owner(), write_cache_list(kHttpLogFolder, kPreviousListFile, false)));
  std::string bytes = file_bytes(data("HTTP_Log/08_CachePrev.xml"));
  std::vector<CacheSummary> before(cache_list.summaries.begin(), cache_list.summaries.begin() + 3);
  // The list is emptied first, so that the values compared below can only have come from the file.
  clear_cache_list(true);
  ASSERT_TRUE(report(console_owner(), read_cache_list(previous_list_path(), true, true)));
  ASSERT_EQ(cache_list.cache_count, 3);
  for (int i = 0; i < 3; ++i)
    for (const auto& f : summary_fields()) {
      // Each row of the field table points to either a text member or a number member, and the
      // unused pointer is null. Going through the table compares every field listed there, and the
      // tag tells which one failed.
      if (f.text)
        EXPECT_EQ(cache_list.summaries[i].*f.text, before[i].*f.text) << u16_to_utf8(f.tag);
      else
        EXPECT_EQ(cache_list.summaries[i].*f.number, before[i].*f.number) << u16_to_utf8(f.tag);
    }

  // In sort order, numbered from 1 in the new order.
  cache_list.sort_keys[0].entry = 2;
  cache_list.sort_keys[1].entry = 0;
  cache_list.sort_keys[2].entry = 1;
  // The last argument selects the order: true follows the sort keys, false the array.
  ASSERT_TRUE(report(console_owner(), write_cache_list(kCacheListFolder, u"sorted.xml", true)));
  std::u16string text = from_store_bytes(file_bytes(data("Cache_List/sorted.xml")));
  // The first block belongs to array entry 2 but is numbered 1, because numbers follow the
  // position in the file.
  EXPECT_TRUE(text.starts_with(u"<Tvk_cache_list>\r\n\t<Tvk_idx>1</Tvk_idx>\r\n"));
  ASSERT_TRUE(report(console_owner(), read_cache_list(data_file_path(kCacheListFolder, u"sorted.xml"), true, true)));
  EXPECT_EQ(codes(), (std::vector<std::u16string>{u"GC102", u"GC100", u"GC101"}));
  EXPECT_TRUE(sink.numbers().empty());
}

TEST_F(StoreTest, ListReadingEdges) {
  // Blocks that all say idx 1 (a merged file) load in file order; more blocks
  // than the arrays hold load the first ones.
  use_list_capacity(4);
  std::u16string text = u"junk between blocks\r\n";
  // Six blocks meet a capacity of four, so GC104 and GC105 are left out and the read still
  // succeeds.
  for (int i = 0; i < 6; ++i) text += compose_list_block(summary(i), 1);
  ASSERT_TRUE(make_folders(utf8_to_u16(data("HTTP_Log"))));
  test::write_text_file(data("HTTP_Log/08_CachePrev.xml"), utf16le(text));
  ASSERT_TRUE(report(console_owner(), read_cache_list(previous_list_path(), true, true)));
  EXPECT_EQ(codes(), (std::vector<std::u16string>{u"GC100", u"GC101", u"GC102", u"GC103"}));

  // An empty list writes an empty file; reading it reports 1130 when asked.
  cache_list.cache_count = 0;
  ASSERT_TRUE(report(console_owner(), write_cache_list(kHttpLogFolder, kPreviousListFile, false)));
  EXPECT_EQ(file_bytes(data("HTTP_Log/08_CachePrev.xml")), "");
  // The second argument only decides whether an empty list is reported. The result is false in
  // both cases.
  EXPECT_FALSE(report(console_owner(), read_cache_list(previous_list_path(), false, true)));
  EXPECT_TRUE(sink.numbers().empty());
  EXPECT_FALSE(report(console_owner(), read_cache_list(previous_list_path(), true, true)));
  EXPECT_EQ(sink.numbers(), std::vector<int>{1130});
  EXPECT_EQ(cache_list.cache_count, 0);

  // A block without its closing text ends the reading; an overlong field is cut.
  sink.clear();
  CacheSummary s = summary(0);
  text = compose_list_block(s, 1);
  // This block has a title of 400 characters and nothing else. It counts as an entry, with the
  // title cut to 127 characters.
  text += u"<Tvk_cache_list><Tvk_cache_title>" + std::u16string(400, u'x') + u"</Tvk_cache_title></Tvk_cache_list>";
  text += u"<Tvk_cache_list><Tvk_cache_code>GCOPEN</Tvk_cache_code>";
  // The extra byte makes the length odd, leaving half a UTF-16 character at the end, which must
  // not disturb the blocks before it.
  test::write_text_file(data("HTTP_Log/08_CachePrev.xml"), utf16le(text) + "\x01");
  ASSERT_TRUE(report(console_owner(), read_cache_list(previous_list_path(), true, true)));
  ASSERT_EQ(cache_list.cache_count, 2);
  EXPECT_EQ(cache_list.summaries[1].cache_title.size(), 127u);
  // A field the block does not contain is empty, not a leftover from the entry before it.
  EXPECT_EQ(cache_list.summaries[1].latitude, u"");

  // A missing file gives 1010 and an empty list.
  EXPECT_FALSE(report(console_owner(), read_cache_list(data_file_path(kCacheListFolder, u"none.xml"), true, true)));
  // The list is emptied even though the file could not be opened, so no old entries remain.
  EXPECT_EQ(sink.numbers(), std::vector<int>{1010});
  EXPECT_EQ(cache_list.cache_count, 0);
}

TEST_F(StoreTest, FavouritesAddRenumberAndDropTheOldest) {
  use_list_capacity(5);
  // No favourites yet: created with the chosen row numbered 1.
  fill_list(3);
  // Here the keys act as flags, not as an order: a 1 in key i chooses entry i. The favourites list
  // then holds GC101, entry 1.
  cache_list.sort_keys[1].entry = 1;
  ASSERT_TRUE(report(console_owner(), add_chosen_to_favourites()));
  ASSERT_TRUE(report(console_owner(), load_favourites_list()));
  EXPECT_EQ(codes(), std::vector<std::u16string>{u"GC101"});
  EXPECT_TRUE(cache_list.showing_favourites && cache_list.named_list && cache_list.list_from_file);
  EXPECT_EQ(cache_list.list_title, u"Favorites");

  // A file of five favourites, all numbered 1 and with junk between: adding
  // one drops the oldest, the new one is the fifth, numbered 5.
  std::u16string text;
  for (int i = 0; i < 5; ++i) text += u"junk\r\n" + compose_list_block(summary(10 + i), 1);
  test::write_text_file(data("Cache_List/Favorites.xml"), utf16le(text));
  fill_list(3);
  // All keys are cleared first, since any other key left at 1 would choose another entry as well.
  // Then only key 2 is set, which chooses entry 2, GC102.
  for (auto& k : cache_list.sort_keys) k.entry = 0;
  cache_list.sort_keys[2].entry = 1;
  ASSERT_TRUE(report(console_owner(), add_chosen_to_favourites()));
  std::u16string after = from_store_bytes(file_bytes(data("Cache_List/Favorites.xml")));
  std::u16string expected;
  // The file held GC110 to GC114 and the capacity is five. GC110 goes, GC111 to GC114 are numbered
  // 1 to 4, and GC102 follows as 5. Comparing the whole text also shows that the junk lines are
  // gone.
  for (int i = 1; i < 5; ++i) expected += compose_list_block(summary(10 + i), i);
  expected += compose_list_block(summary(2), 5);
  EXPECT_EQ(after, expected);
  // The temporary file must not remain after a successful update.
  EXPECT_FALSE(exists(data("HTTP_Log/17_FavoritesTmp.xml")));
  EXPECT_TRUE(sink.numbers().empty());
}

// The favourites are the blocks the list reader finds, wherever the lines
// break: a file with two on each line still makes room for the new one and
// keeps no more than the list holds, each written back renumbered.
TEST_F(StoreTest, FavouritesSharingALineAreCountedAsTheReaderCountsThem) {
  use_list_capacity(5);
  std::u16string text;
  for (int i = 0; i < 6; ++i) {
    std::u16string block;
    // Removing the line breaks puts a whole block on one line. A break is added after every second
    // block, so six favourites take up three lines, and counting lines would give the wrong
    // number.
    replace_all(compose_list_block(summary(10 + i), 1), u"\r\n", u"", block);
    text += block;
    if (i % 2 == 1) text += u"\r\n";
  }
  ASSERT_TRUE(make_folders(utf8_to_u16(data("Cache_List"))));
  test::write_text_file(data("Cache_List/Favorites.xml"), utf16le(text));
  fill_list(3);
  for (auto& k : cache_list.sort_keys) k.entry = 0;
  cache_list.sort_keys[2].entry = 1;
  ASSERT_TRUE(report(console_owner(), add_chosen_to_favourites()));
  std::u16string after = from_store_bytes(file_bytes(data("Cache_List/Favorites.xml")));
  // The capacity is raised before reading back. At five, the reader itself would hide a sixth
  // block left in the file.
  use_list_capacity(50);
  ASSERT_TRUE(report(console_owner(), load_favourites_list()));
  // Six favourites and one new one must fit into five places, so the two oldest, GC110 and GC111,
  // are dropped.
  EXPECT_EQ(codes(), (std::vector<std::u16string>{u"GC112", u"GC113", u"GC114", u"GC115", u"GC102"}));
  for (int n = 1; n <= 5; ++n)
    EXPECT_NE(after.find(u"<Tvk_idx>" + format_int16(n) + u"</Tvk_idx>"), std::u16string::npos) << n;
  EXPECT_EQ(after.find(u"<Tvk_idx>6</Tvk_idx>"), std::u16string::npos);
  EXPECT_TRUE(sink.numbers().empty());
}

TEST_F(StoreTest, FailedFavouritesWriteKeepsTheOldFile) {
  std::u16string text;
  // Each block takes more than 1 KB in UTF-16, so rewriting forty of them goes well past the
  // 8192-byte limit set below.
  for (int i = 0; i < 40; ++i) text += compose_list_block(summary(i), i + 1);
  ASSERT_TRUE(make_folders(utf8_to_u16(data("Cache_List"))));
  test::write_text_file(data("Cache_List/Favorites.xml"), utf16le(text));
  fill_list(1);
  cache_list.sort_keys[0].entry = 1;
  {
    // The limit lasts only for the inner block and is gone before the files are checked.
    test::FileSizeLimit limit(8192);
    EXPECT_FALSE(report(console_owner(), add_chosen_to_favourites()));
  }
  EXPECT_EQ(sink.numbers(), std::vector<int>{1013});
  // The old favourites must be unchanged to the byte, so a failed write may not have touched them.
  EXPECT_TRUE(file_bytes(data("Cache_List/Favorites.xml")) == utf16le(text));
}

TEST_F(StoreTest, RemovingAndReorderingRewriteTheListAndCopyBack) {
  fill_list(3);
  ASSERT_TRUE(make_folders(utf8_to_u16(data("Cache_List"))));
  cache_list.cache_count = 3;
  ASSERT_TRUE(report(console_owner(), save_current_list_as(u"Trip", box_questions())));
  // Saving is followed by loading because the commands below act on a named list: they have to
  // update its file as well as the previous list.
  ASSERT_TRUE(report(console_owner(), load_saved_list(u"Trip")));
  EXPECT_TRUE(cache_list.showing_saved_list && cache_list.named_list && !cache_list.showing_favourites);
  EXPECT_TRUE(exists(data("HTTP_Log/08_CachePrev.xml")));  // a loaded list becomes the previous list

  // Removal goes by the marked field of the summaries and not by the sort keys.
  cache_list.summaries[1].marked = 1;
  ASSERT_TRUE(report(console_owner(), remove_marked_entries()));
  EXPECT_EQ(codes(), (std::vector<std::u16string>{u"GC100", u"GC102"}));
  // Reading the saved file itself shows that the removal reached it and not only the list in
  // memory.
  ASSERT_TRUE(report(console_owner(), read_cache_list(*saved_list_path(u"Trip"), true, true)));
  EXPECT_EQ(codes(), (std::vector<std::u16string>{u"GC100", u"GC102"}));

  // Keys 1, 0 swap the two remaining entries, GC100 and GC102.
  cache_list.sort_keys[0].entry = 1;
  cache_list.sort_keys[1].entry = 0;
  ASSERT_TRUE(report(console_owner(), rewrite_in_display_order()));
  EXPECT_EQ(codes(), (std::vector<std::u16string>{u"GC102", u"GC100"}));
  // Both files must have the same bytes after the rewrite, since the named list is a copy of the
  // previous list.
  EXPECT_TRUE(file_bytes(data("Cache_List/Trip.xml")) == file_bytes(data("HTTP_Log/08_CachePrev.xml")));

  // Removing every entry of a named list deletes both files.
  for (int i = 0; i < cache_list.cache_count; ++i) cache_list.summaries[i].marked = 1;
  ASSERT_TRUE(report(console_owner(), remove_marked_entries()));
  EXPECT_EQ(cache_list.cache_count, 0);
  EXPECT_FALSE(exists(data("HTTP_Log/08_CachePrev.xml")));
  EXPECT_FALSE(exists(data("Cache_List/Trip.xml")));
  EXPECT_TRUE(sink.numbers().empty());
}

TEST_F(StoreTest, ReorderingLeavesInMemoryWhatTheRewrittenFileHolds) {
  // The keys in a shuffled order (cycles of many lengths), and stale keys that
  // name an entry twice or none: either way the list in memory afterwards is
  // the file's list, entry for entry and field for field.
  std::vector<int> shuffled(40);
  // 17 and 40 have no common factor, so the formula gives each number from 0 to 39 exactly once.
  // It starts 5, 22, 39, 16.
  for (int i = 0; i < 40; ++i) shuffled[i] = (i * 17 + 5) % 40;
  struct Case {
    const char* name;
    // The keys to set, in display order; their number is also the length of the list. The stale
    // case names entry 2 twice and entry 1 never, and the last case names entry 7 in a list of
    // three. What such keys produce is not fixed here, only that memory and file agree.
    std::vector<int> entries;
  } cases[] = {{"shuffled", shuffled},
               {"one cycle", {1, 2, 3, 4, 0}},
               {"unchanged", {0, 1, 2}},
               {"stale", {2, 2, 0}},
               {"out of range", {0, 7, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.entries.size());
    fill_list(n);
    for (int k = 0; k < n; ++k) cache_list.sort_keys[k].entry = c.entries[k];
    // These two fields would differ if the command merely moved the summaries about in memory. The
    // mark has to end up as 0, and the empty difficulty has to become what a reader of the file
    // would get.
    cache_list.summaries[1].marked = 1;          // never stored
    cache_list.summaries[2].difficulty.clear();  // stored as "0"
    ASSERT_TRUE(report(console_owner(), rewrite_in_display_order()));
    std::vector<std::u16string> in_memory;
    for (int i = 0; i < cache_list.cache_count; ++i) {
      EXPECT_EQ(cache_list.summaries[i].marked, 0);
      // Every block is composed with number 1, so the comparison covers the fields and the order
      // of the list but no index.
      in_memory.push_back(compose_list_block(cache_list.summaries[i], 1));
    }
    ASSERT_TRUE(report(console_owner(), read_cache_list(previous_list_path(), true, true)));
    std::vector<std::u16string> stored;
    for (int i = 0; i < cache_list.cache_count; ++i) stored.push_back(compose_list_block(cache_list.summaries[i], 1));
    EXPECT_EQ(in_memory, stored);
  }
  // The order itself: position k holds the entry key k named.
  fill_list(5);
  // The keys are 1, 2, 3, 4, 0, so the first entry moves to the end and the others move up by one.
  for (int k = 0; k < 5; ++k) cache_list.sort_keys[k].entry = (k + 1) % 5;
  ASSERT_TRUE(report(console_owner(), rewrite_in_display_order()));
  EXPECT_EQ(codes(), (std::vector<std::u16string>{u"GC101", u"GC102", u"GC103", u"GC104", u"GC100"}));
  EXPECT_TRUE(sink.numbers().empty());
}

TEST_F(StoreTest, AFailedReorderingKeepsTheOldFileAndOrder) {
  fill_list(40);
  ASSERT_TRUE(report(console_owner(), write_cache_list(kHttpLogFolder, kPreviousListFile, false)));
  const std::string before = file_bytes(data("HTTP_Log/08_CachePrev.xml"));
  // The keys ask for the exact reverse, so even a partly applied order would show at the ends of
  // the list.
  for (int k = 0; k < 40; ++k) cache_list.sort_keys[k].entry = 39 - k;
  {
    test::FileSizeLimit limit(8192);
    EXPECT_FALSE(report(console_owner(), rewrite_in_display_order()));
  }
  EXPECT_EQ(sink.numbers(), std::vector<int>{1013});
  EXPECT_TRUE(file_bytes(data("HTTP_Log/08_CachePrev.xml")) == before);
  // The list in memory must also keep its old order when the file could not be written; otherwise
  // the two would disagree.
  EXPECT_EQ(codes().front(), u"GC100");
  EXPECT_EQ(codes().back(), u"GC139");
}

TEST_F(StoreTest, SaveAsTitlesAndLoadingCommands) {
  fill_list(2);
  // An empty title, one with a path in it and ".." are each refused with 1017, before anything is
  // written.
  EXPECT_FALSE(report(console_owner(), save_current_list_as(u"", box_questions())));
  EXPECT_FALSE(report(console_owner(), save_current_list_as(u"../escape", box_questions())));
  EXPECT_FALSE(report(console_owner(), save_current_list_as(u"..", box_questions())));
  EXPECT_EQ(sink.numbers(), (std::vector<int>{1017, 1017, 1017}));
  // The title "../escape" would have led out of Cache_List into the folder above, which is where
  // this looks.
  EXPECT_FALSE(exists(data("escape.xml")));
  ASSERT_TRUE(report(console_owner(), save_current_list_as(u"Walk", box_questions())));
  std::string first = file_bytes(data("Cache_List/Walk.xml"));

  // An existing title: overwritten only when the answer is Yes.
  sink.clear();
  // The list is now shorter, so the file must change if it is overwritten, and comparing with the
  // first bytes tells the two answers apart.
  fill_list(1);
  // The answer has to be set before the call, because the question is asked while it runs.
  sink.answer(BoxResult::No);
  EXPECT_FALSE(report(console_owner(), save_current_list_as(u"Walk", box_questions())));
  EXPECT_EQ(sink.numbers(), std::vector<int>{1018});
  EXPECT_TRUE(file_bytes(data("Cache_List/Walk.xml")) == first);
  sink.answer(BoxResult::Yes);
  EXPECT_TRUE(report(console_owner(), save_current_list_as(u"Walk", box_questions())));
  EXPECT_FALSE(file_bytes(data("Cache_List/Walk.xml")) == first);

  // Loading a previous or favourites list that does not exist: 1136 and the
  // list unchanged.
  sink.clear();
  EXPECT_FALSE(report(console_owner(), load_previous_list()));
  EXPECT_FALSE(report(console_owner(), load_favourites_list()));
  EXPECT_EQ(sink.numbers(), (std::vector<int>{1136, 1136}));
  // The single entry from fill_list(1) is still there: a missing file is noticed before the list
  // is cleared.
  EXPECT_EQ(cache_list.cache_count, 1);
}

TEST_F(StoreTest, SummaryIndexFilesForTheLastPageOrAll) {
  // With 25 entries, the last page is entries 5 to 24, so GC105 is the first to get a file and
  // GC104 gets none.
  fill_list(25);
  cache_list.summaries[24].cache_code = u"GC:24";  // made file-name safe
  cache_list.summaries[23].cache_code = u"..";     // names no folder: skipped
  ASSERT_TRUE(report(console_owner(), save_summary_index_files(false)));
  EXPECT_FALSE(exists(data("Cache_DB/GC104/GC104.idx")));
  EXPECT_TRUE(exists(data("Cache_DB/GC105/GC105.idx")));
  EXPECT_TRUE(exists(data("Cache_DB/GC_24/GC_24.idx")));
  EXPECT_TRUE(sink.numbers().empty());  // a code that names no file is left out quietly
  std::u16string idx = from_store_bytes(file_bytes(data("Cache_DB/GC110/GC110.idx")));
  // Each index file holds one block, always numbered 1, whatever the position of the entry in the
  // list.
  EXPECT_EQ(idx, compose_list_block(cache_list.summaries[10], 1));
  ASSERT_TRUE(report(console_owner(), save_summary_index_files(true)));
  EXPECT_TRUE(exists(data("Cache_DB/GC100/GC100.idx")));
  // With true all entries are written. Of the 25, only the one called ".." is skipped, which
  // leaves 24 folders.
  EXPECT_EQ(list_folder(utf8_to_u16(data("Cache_DB")), true).size(), 24u);
}

TEST_F(StoreTest, EntryRefreshedFromTheDownloadedRecord) {
  CacheSummary s = summary(0);
  current_cache.latitude_decimal = u"-12.05833";
  current_cache.longitude_decimal = u"-77.03333";
  // The record keeps ratings as numbers and the summary as text: 3 becomes "1.5", and a number
  // outside the range becomes "?" instead of failing.
  current_cache.difficulty = 3;
  current_cache.terrain = 12;  // out of range: "?"
  current_cache.cache_size = 4;
  refresh_summary_from_record(s);
  EXPECT_EQ(s.latitude, u"-12.05833");
  EXPECT_EQ(s.longitude, u"-77.03333");
  EXPECT_EQ(s.difficulty, u"1.5");
  EXPECT_EQ(s.terrain, u"?");
  EXPECT_EQ(s.cache_size, 4);
  // The title is not among the refreshed fields, so the entry keeps its own.
  EXPECT_EQ(s.cache_title, u"Title 0");
}
