// Field notes: the line form, reading back what was written, the rewrite of
// the whole file on add, edit and delete, and the fnd/dnf markers.
#include "views/field_notes.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "store/cache_record.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

using test::RecordingSink;
using test::TempDir;

// Runs with another time zone.
class ZoneScope {
 public:
  // The old value is copied into a string before setenv runs, because the pointer from getenv may
  // stop being valid once the environment changes. tzset then makes the C library take up the new
  // zone at once.
  explicit ZoneScope(const char* tz) {
    const char* old = std::getenv("TZ");
    old_ = old ? old : "";
    // An unset TZ differs from one set to nothing, so this flag and not the text decides how the
    // destructor restores it.
    had_ = old != nullptr;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~ZoneScope() {
    if (had_)
      ::setenv("TZ", old_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::string old_;
  bool had_ = false;
};

class FieldNotesTest : public ::testing::Test {
 protected:
  // field_notes is global and the add, edit and delete calls fill it, so it is emptied here or the
  // notes of an earlier test would still be counted.
  void SetUp() override {
    set_data_root_override(root_.upath());
    field_notes = FieldNotesState{};
  }
  // Runs before root_ is destroyed, so the data root no longer names the folder when the folder
  // goes away.
  void TearDown() override { set_data_root_override(u""); }
  // The read result is dropped, so a failed read shows only through the comparison the caller
  // makes.
  std::string file_bytes() {
    std::string b;
    read_file(field_notes_path(), b);
    return b;
  }
  // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
  void write_bytes(const std::string& b) { ASSERT_TRUE(write_file_atomic(field_notes_path(), b)); }
  bool marker(const char16_t* code, const char16_t* ext) { return cache_file_exists(code, ext); }
  static FieldNoteValues note(int type, std::u16string comment, int y = 2026, int m = 3, int d = 14) {
    return {type, y, m, d, std::move(comment)};
  }
  TempDir root_;
  RecordingSink sink_;
};

// The comment does not survive unchanged: double quotes become single ones, and CR LF, CR and LF
// each become one [br], which reading does not turn back into a line break. The local time 9:05 is
// expected as 09:05Z, so the cases count on running in UTC.
TEST_F(FieldNotesTest, LinesHaveTheSiteFormAndReadBackTheSame) {
  struct Case {
    FieldNoteValues values;
    std::u16string line;
    std::u16string comment_read;
  } cases[] = {
      {note(2, u""), u"GC12,2026-03-14T09:05Z,Found it,\"\"\r\n", u""},
      {note(3, u"He said \"no\"\r\ntwo\rthree\nfour"),
       u"GC12,2026-03-14T09:05Z,Didn't find it,\"He said 'no'[br]two[br]three[br]four\"\r\n",
       u"He said 'no'[br]two[br]three[br]four"},
      {note(45, u"\u65E5\u672C, wet", 2012, 2, 29),
       u"GC12,2012-02-29T09:05Z,Needs Maintenance,\"\u65E5\u672C, wet\"\r\n", u"\u65E5\u672C, wet"},
      {note(4, u"[:)]"), u"GC12,2026-03-14T09:05Z,Write note,\"[:)]\"\r\n", u"[:)]"},
  };
  for (auto& c : cases) {
    std::u16string line = field_note_line(u"GC12", c.values, 9, 5);
    EXPECT_EQ(line, c.line);
    FieldNotesState s;
    parse_field_notes(u"x\r\n" + line, u"GC12", s);
    ASSERT_EQ(s.note_count, 1);
    EXPECT_EQ(s.notes[0].file_line, 1);
    EXPECT_EQ(s.notes[0].comment, c.comment_read);
    EXPECT_EQ(s.notes[0].type_text, field_note_type_text(c.values.type));
    EXPECT_EQ(s.notes[0].icon, field_note_icon(s.notes[0].type_text));
    EXPECT_EQ(s.notes[0].day, c.values.day);
  }
}

TEST_F(FieldNotesTest, TheStampIsUtcAndTheDateReadsBackLocal) {
  ZoneScope tokyo("Asia/Tokyo");
  // 08:30 in Tokyo on the 14th is 23:30 UTC on the 13th.
  std::u16string line = field_note_line(u"GC12", note(2, u""), 8, 30);
  EXPECT_EQ(line, u"GC12,2026-03-13T23:30Z,Found it,\"\"\r\n");
  FieldNotesState s;
  // Reading adds Tokyo's nine hours again: 23:30 UTC on the 13th is 08:30 on the 14th.
  parse_field_notes(line, u"GC12", s);
  ASSERT_EQ(s.note_count, 1);
  EXPECT_EQ(s.notes[0].year * 10000 + s.notes[0].month * 100 + s.notes[0].day, 20260314);
}

// Two of the five lines count. GC123 only begins with the code, the third line has no stamp, and
// the last has no line feed. An unknown type still makes a note, with icon 0. Skipped lines count
// in file_line, hence 1 and 3.
TEST_F(FieldNotesTest, OnlyLinesOfTheCacheAreItsNotes) {
  std::u16string text =
      u"GC123,2026-01-01T00:00Z,Found it,\"other cache\"\r\n"
      u"GC12,2026-01-02T00:00Z,Write note,\"mine\"\r\n"
      u"GC12,no stamp here\r\n"
      u"GC12,2026-01-03T00:00Z,Odd type,\"drawn with cell 0\"\r\n"
      u"GC12,2026-01-04T00:00Z,Found it,\"no line feed\"";
  FieldNotesState s;
  parse_field_notes(text, u"GC12", s);
  ASSERT_EQ(s.note_count, 2);
  EXPECT_EQ(s.notes[0].file_line, 1);
  EXPECT_EQ(s.notes[1].file_line, 3);
  EXPECT_EQ(s.notes[1].icon, 0);
}

TEST_F(FieldNotesTest, AddEditDeleteKeepEveryOtherNoteByteForByte) {
  // Written by another program: no byte order mark, a foreign line, and a
  // last line without its line feed.
  const std::string foreign = "GC99,2025-12-01T10:00Z,Found it,\"caf\xC3\xA9 \xE2\x98\x95\"\r\n";
  const std::string tail = "GC98,2025-12-02T10:00Z,Write note,\"unfinished\"";
  write_bytes(foreign + tail);
  ASSERT_TRUE(add_field_note(&sink_, u"GC12", note(4, u"first")));
  std::string after_add = file_bytes();
  // rfind with position 0 can match only at the start, so this is a prefix test. The add puts the
  // byte order mark in front and closes the unfinished last line with CR LF before its own line
  // follows.
  ASSERT_EQ(after_add.rfind("\xEF\xBB\xBF" + foreign + tail + "\r\nGC12,", 0), 0u) << after_add;
  ASSERT_TRUE(add_field_note(&sink_, u"GC12", note(2, u"second")));
  ASSERT_EQ(field_notes.note_count, 2);

  std::string before = file_bytes();
  // The index is a slot of field_notes, not a line of the file: slot 0 is the third line here,
  // after the two foreign ones.
  ASSERT_TRUE(edit_field_note(&sink_, 0, note(3, u"changed", 2025, 12, 24)));
  std::string edited = file_bytes();
  EXPECT_NE(edited.find(",2025-12-24T"), std::string::npos);
  EXPECT_NE(edited.find("Didn't find it,\"changed\"\r\nGC12,"), std::string::npos);  // kept its place
  // The untouched part is 3 bytes of byte order mark, the two foreign lines and the 2 bytes of CR
  // LF the first add put after the tail.
  EXPECT_EQ(edited.substr(0, 3 + foreign.size() + tail.size() + 2),
            before.substr(0, 3 + foreign.size() + tail.size() + 2));
  // The last "GC12," starts the second note, so this compares from there to the end of the file.
  EXPECT_EQ(edited.substr(edited.rfind("GC12,")), before.substr(before.rfind("GC12,")));
  ASSERT_EQ(field_notes.note_count, 2);
  EXPECT_EQ(field_notes.notes[0].comment, u"changed");

  ASSERT_TRUE(delete_field_note(&sink_, 0));
  ASSERT_EQ(field_notes.note_count, 1);
  EXPECT_EQ(field_notes.notes[0].comment, u"second");
  std::string deleted = file_bytes();
  EXPECT_EQ(deleted, "\xEF\xBB\xBF" + foreign + tail + "\r\n" + before.substr(before.rfind("GC12,")));
  EXPECT_TRUE(sink_.numbers().empty());
}

// The note stands on the first line, within the read limit, while the padding runs at least 5000
// bytes past it. Edit and delete therefore have to carry over bytes that loading never read, or
// the end of the file would be cut off.
TEST_F(FieldNotesTest, NotesBeyondTheReadLimitAreNeverLost) {
  std::string big;
  while (big.size() < kFieldNotesReadBytes + 5000) big += "GC77,2025-01-01T00:00Z,Write note,\"padding padding\"\r\n";
  write_bytes("GC12,2025-01-01T00:00Z,Write note,\"first\"\r\n" + big);
  ASSERT_TRUE(load_field_notes(&sink_, u"GC12"));
  ASSERT_EQ(field_notes.note_count, 1);
  ASSERT_TRUE(edit_field_note(&sink_, 0, note(2, u"")));
  std::string edited = file_bytes();
  EXPECT_EQ(edited.substr(edited.size() - big.size()), big);
  ASSERT_TRUE(delete_field_note(&sink_, 0));
  EXPECT_EQ(file_bytes(), "\xEF\xBB\xBF" + big);
}

// The two markers exclude each other, and a Write note changes neither. After a delete the marker
// follows from the notes that are left.
TEST_F(FieldNotesTest, MarkersFollowTheNewestFoundOrNotFoundNote) {
  ASSERT_TRUE(quick_mark(&sink_, u"GC12", true));
  EXPECT_TRUE(marker(u"GC12", u"fnd"));
  ASSERT_TRUE(add_field_note(&sink_, u"GC12", note(4, u"later note")));
  EXPECT_TRUE(marker(u"GC12", u"fnd"));
  ASSERT_TRUE(quick_mark(&sink_, u"GC12", false));
  EXPECT_FALSE(marker(u"GC12", u"fnd"));
  EXPECT_TRUE(marker(u"GC12", u"dnf"));
  // Deleting the Didn't find it note: the Found it one is the newest again.
  ASSERT_TRUE(delete_field_note(&sink_, 2));
  // The slots were found, write note and didn't find, in the order they were added, so index 2
  // removed the last mark.
  EXPECT_TRUE(marker(u"GC12", u"fnd"));
  ASSERT_TRUE(delete_field_note(&sink_, 0));
  // Only the Write note is left now, and it gives no marker.
  EXPECT_FALSE(marker(u"GC12", u"fnd"));
  EXPECT_FALSE(marker(u"GC12", u"dnf"));
  // A quick mark of today reads back as today.
  ASSERT_TRUE(quick_mark(&sink_, u"GC12", true));
  int y, m, d;
  local_today(y, m, d);
  EXPECT_EQ(field_notes.notes[field_notes.note_count - 1].day, d);
}

// All eleven adds succeed although note_count stops at 10: the slots are limited, and a full set
// does not make an add fail.
TEST_F(FieldNotesTest, TenSlotsAtMostAndAFailedWriteKeepsTheFile) {
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(add_field_note(&sink_, u"GC12", note(4, u"n" + format_int16(i))));
  EXPECT_EQ(field_notes.note_count, 10);
  std::string before = file_bytes();
  {
    // Half the present size cannot hold the old notes plus one more, so the rewrite fails partway.
    // The file must still have its old bytes afterwards.
    test::FileSizeLimit limit(before.size() / 2);
    EXPECT_FALSE(add_field_note(&sink_, u"GC12", note(2, u"lost")));
  }
  EXPECT_EQ(sink_.numbers(), (std::vector<int>{1013}));
  EXPECT_EQ(file_bytes(), before);
  // A code that would break the line form is refused.
  for (std::u16string bad : {u"GC1,x", u"GC1\r\nGC2", u""}) EXPECT_FALSE(add_field_note(&sink_, bad, note(2, u"")));
  EXPECT_EQ(file_bytes(), before);
}

}  // namespace
}  // namespace tovik
