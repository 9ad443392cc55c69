// The search history: pushing texts, coordinate entries and what a history
// box lists.
#include "site/search_history.hpp"

#include <gtest/gtest.h>

#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

// Search history lives in the global settings, so it is reset before and after each test;
// otherwise entries pushed by one test would show up in the next.
class SearchHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { settings = Settings(); }
  void TearDown() override { settings = Settings(); }
  // Copies every slot, empty ones included, so a comparison also checks where the list ends.
  std::vector<std::u16string> entries(int mode) {
    std::vector<std::u16string> out;
    for (auto& e : settings.history[mode]) out.push_back(e);
    return out;
  }
};

TEST_F(SearchHistoryTest, PushPutsTheTextFirstWithoutDuplicatesAndKeepsFifteen) {
  for (int i = 1; i <= 15; ++i) push_history(1, u"GC" + utf8_to_u16(std::to_string(i)));
  EXPECT_EQ(settings.history[1][0], u"GC15");
  EXPECT_EQ(settings.history[1][14], u"GC1");
  // A 16th text drops the oldest.
  push_history(1, u"GC16");
  EXPECT_EQ(settings.history[1][0], u"GC16");
  EXPECT_EQ(settings.history[1][14], u"GC2");
  // A text already there moves to the front, once.
  push_history(1, u"GC9");
  // Before this push slot i held GC(16-i), so GC9 sat in slot 7. Taking it out frees that slot:
  // GC16 to GC10 move down by one, GC8 to GC2 stay put, and nothing drops off the end.
  auto e = entries(1);
  EXPECT_EQ(e[0], u"GC9");
  EXPECT_EQ(std::count(e.begin(), e.end(), u"GC9"), 1);
  EXPECT_EQ(e[14], u"GC2");
  EXPECT_EQ(e[1], u"GC16");

  // Gaps are packed out and the slots after the last entry emptied; only the
  // pushed text is taken out of the old entries.
  settings.history[4][0] = u"a";
  settings.history[4][3] = u"b";
  settings.history[4][14] = u"a";
  push_history(4, u"c");
  EXPECT_EQ(entries(4), (std::vector<std::u16string>{u"c", u"a", u"b", u"a", u"", u"", u"", u"", u"", u"", u"", u"",
                                                     u"", u"", u""}));
}

TEST_F(SearchHistoryTest, CoordinateEntriesReadWriteAndShow) {
  // Index 0 stands for N or E and 1 for S or W. In the stored text each of the five fields, the
  // last included, is followed by the "#$#" mark.
  CoordinateEntry e{0, u"35 41.638", 0, u"139 49.703"};
  std::u16string text = format_coordinate_entry(u"Home", e);
  EXPECT_EQ(text, u"Home#$#0#$#35 41.638#$#0#$#139 49.703#$#");
  EXPECT_EQ(coordinate_entry_display(text), u"Home [N 35 41.638] [E 139 49.703]");
  EXPECT_EQ(coordinate_entry_display(u"Far#$#1#$#33 51.5#$#1#$#151 12.6#$#"), u"Far [S 33 51.5] [W 151 12.6]");

  // Recognisable old values, to show that a failed parse leaves the title alone.
  std::u16string title = u"kept";
  CoordinateEntry out{1, u"kept", 1, u"kept"};
  const char16_t* bad[] = {u"Home",
                           u"Home#$#0#$#35 41.638#$#0#$#139 49.703",     // the last field unended
                           u"Home#$#2#$#35 41.638#$#0#$#139 49.703#$#",  // no such hemisphere
                           u"Home#$#x#$#35 41.638#$#0#$#139 49.703#$#", u"#$##$##$##$##$#"};
  for (const char16_t* b : bad) {
    EXPECT_FALSE(parse_coordinate_entry(b, title, out)) << u16_to_utf8(b);
    EXPECT_EQ(coordinate_entry_display(b), u"********");
  }
  EXPECT_EQ(title, u"kept");
  // Empty title and latitude are accepted, and so is "x" as a longitude: parsing checks the field
  // marks and hemisphere digits, while the numbers are judged later by read_entry_position.
  ASSERT_TRUE(parse_coordinate_entry(u"#$#1#$##$#0#$#x#$#", title, out));
  EXPECT_EQ(title, u"");
  EXPECT_EQ(out.north_index, 1);
  EXPECT_EQ(out.longitude_text, u"x");
}

TEST_F(SearchHistoryTest, TheBoxListsNonEmptyEntriesAndOnlyCoordinateEntriesThatRead) {
  settings.history[3][0] = u"Home#$#0#$#35 41.638#$#0#$#139 49.703#$#";
  settings.history[3][1] = u"broken";
  settings.history[3][2] = u"Work#$#0#$#35 40#$#0#$#139 45#$#";
  HistoryItem items[15];
  ASSERT_EQ(history_items(3, items), 2);
  // An item keeps the slot it came from, not its place in the list, so skipping the broken entry
  // in slot 1 leaves a gap in the numbers.
  EXPECT_EQ(items[0].slot, 0);
  EXPECT_EQ(items[1].slot, 2);
  EXPECT_EQ(items[1].text, u"Work [N 35 40] [E 139 45]");
  settings.history[5][1] = u"owner";
  ASSERT_EQ(history_items(5, items), 1);
  EXPECT_EQ(items[0].slot, 1);
  EXPECT_EQ(history_items(2, items), 0);
  EXPECT_EQ(history_items(9, items), 0);
}

TEST_F(SearchHistoryTest, EnteredPositionsAreRangeChecked) {
  struct Case {
    CoordinateEntry entry;
    // 1040 is an empty latitude, 1041 an empty longitude, and 1042 a value that does not read or
    // is out of range.
    int message;  // 0 = read
    // Degrees without a sign: 35 41.638 is 35 + 41.638 / 60 = 35.693967.
    double lat;
    // 1 means north, the reverse of the entry's index, where 0 is north.
    int north;
  } cases[] = {
      {{0, u"35 41.638", 0, u"139 49.703"}, 0, 35.693967, 1},
      {{1, u"33 51.5", 1, u"151 12.6"}, 0, 33.858333, 0},
      {{0, u"-33 51.5", 0, u"151 12.6"}, 0, 33.858333, 0},  // the sign turns N into S
      {{1, u"-33 51.5", 0, u"151 12.6"}, 1042, 0, 0},       // and is never taken twice
      {{0, u"", 0, u"139"}, 1040, 0, 0},
      {{0, u"35", 0, u""}, 1041, 0, 0},
      {{0, u"91", 0, u"139"}, 1042, 0, 0},
      {{0, u"35", 0, u"181 0"}, 1042, 0, 0},
      {{0, u"abc", 0, u"139"}, 1042, 0, 0},
  };
  for (auto& c : cases) {
    Checked<EnteredPosition> pos = read_entry_position(c.entry);
    SCOPED_TRACE(u16_to_utf8(c.entry.latitude_text) + " / " + u16_to_utf8(c.entry.longitude_text));
    if (c.message == 0) {
      // Must stop here on failure, since the next lines read through pos.
      ASSERT_TRUE(pos);
      EXPECT_NEAR(pos->latitude, c.lat, 1e-6);
      EXPECT_EQ(pos->north, c.north);
    } else {
      EXPECT_FALSE(pos);
      EXPECT_EQ(pos.why().number, c.message);
    }
  }
}

}  // namespace
}  // namespace tovik
