/*
 * Drives cache records through the shared current_cache: a test fills it, saves it under a code,
 * then checks the raw bytes on disk or clears it and loads the file back. The round trip goes
 * through save_cache_record and load_cache_record, with load_cache_record_fields as the narrower
 * read that leaves the logs alone. Calls are wrapped in report, which hands on success or failure,
 * while the fixture's sink collects the message numbers, so the tests can tell a quiet false from
 * a reported one. Because current_cache outlives a save, it has to be reset before a load, or old
 * values would pass for loaded ones. The last test needs no store and checks the code tables and
 * their fallbacks.
 */
#include <gtest/gtest.h>

#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"
#include "store/tagged_record.hpp"
#include "store_fixture.hpp"

using namespace tovik;
using tovik::test::StoreTest;

namespace {

// Starts from an empty CacheRecord, so a test may call it again after putting oversized values
// into the same record and get exactly the sample back.
void fill_sample(CacheRecord& r) {
  r = CacheRecord{};
  r.cache_code = u"GC3VWRT";
  r.cache_type = 1;
  r.cache_title = u"Riverside Lantern Bridge";
  r.byWhom = u"Mira K.";
  r.placed = u"03/14/2012";
  r.cache_size = 2;
  r.difficulty = 3;
  r.terrain = 4;
  r.log_id = u"2817364";
  r.latitude = u"35 41.638";
  r.longitude = u"139 49.703";
  r.latitude_decimal = u"35.69397";
  r.longitude_decimal = u"139.82838";
  r.location = u"Tokyo, Japan";
  r.short_description = u"<p>Short</p>";
  r.description = u"Line one\r\nLine <b>two</b> & \u00E9\U0001F600";
  r.contain_image = 1;
  r.hint = u"under the lamp";
  r.waypoint_cnt = 1;
  r.log_cnt_total = 12;
  r.log_cnd_found = 10;
  r.log_cnt_DNF = 2;
  r.log_cnt_gallery = 1;
  r.guid = u"0f1e2d3c-aaaa";
  CacheWaypoint w{u"PK Parking Area", u"35 41.600", u"139 49.700", u"Park here"};
  // Waypoints are saved from this text, not from the waypoints array, which stays empty here. The
  // array is filled when the record is loaded, and waypoint_cnt has to be set by hand to match the
  // one block.
  append_waypoint_block(r.waypoint, w);
  r.log_count = 1;
  r.logs[0] = {1, u"12/01/2025", u"Finder", u"TFTC!\r\nNice", 0};
  r.inventory_count = 1;
  r.inventory[0] = {u"guid-1", u"Bug One"};
}

}  // namespace

// The byte-exact file: UTF-16LE without a byte order mark, CR LF lines, the
// waypoint block in LF layout, a log and an inventory block.
TEST_F(StoreTest, RecordFileMatchesTheGoldenBytes) {
  fill_sample(current_cache);
  // The code passed here names the folder and the file, giving Cache_DB/GC3VWRT/GC3VWRT.xml.
  ASSERT_TRUE(report(console_owner(), save_cache_record(kCacheDbFolder, u"GC3VWRT")));
  const std::u16string golden =
      u"<Tvk_cache_code>GC3VWRT</Tvk_cache_code>\r\n"
      u"<Tvk_cache_type>1</Tvk_cache_type>\r\n"
      u"<Tvk_cache_title>Riverside Lantern Bridge</Tvk_cache_title>\r\n"
      u"<Tvk_byWhom>Mira K.</Tvk_byWhom>\r\n"
      u"<Tvk_placed>03/14/2012</Tvk_placed>\r\n"
      u"<Tvk_cache_size>2</Tvk_cache_size>\r\n"
      u"<Tvk_difficulty>3</Tvk_difficulty>\r\n"
      u"<Tvk_terrain>4</Tvk_terrain>\r\n"
      u"<Tvk_log_id>2817364</Tvk_log_id>\r\n"
      u"<Tvk_latitude>35 41.638</Tvk_latitude>\r\n"
      u"<Tvk_longitude>139 49.703</Tvk_longitude>\r\n"
      u"<Tvk_latitude_decimal>35.69397</Tvk_latitude_decimal>\r\n"
      u"<Tvk_longitude_decimal>139.82838</Tvk_longitude_decimal>\r\n"
      u"<Tvk_location>Tokyo, Japan</Tvk_location>\r\n"
      u"<Tvk_short_description><p>Short</p></Tvk_short_description>\r\n"
      u"<Tvk_description>Line one\r\nLine <b>two</b> & \u00E9\U0001F600</Tvk_description>\r\n"
      u"<Tvk_contain_image>1</Tvk_contain_image>\r\n"
      u"<Tvk_hint>under the lamp</Tvk_hint>\r\n"
      u"<Tvk_waypoint_cnt>1</Tvk_waypoint_cnt>\r\n"
      u"<Tvk_log_cnt_total>12</Tvk_log_cnt_total>\r\n"
      u"<Tvk_log_cnd_found>10</Tvk_log_cnd_found>\r\n"
      u"<Tvk_log_cnt_DNF>2</Tvk_log_cnt_DNF>\r\n"
      u"<Tvk_log_cnt_gallery>1</Tvk_log_cnt_gallery>\r\n"
      u"<Tvk_guid>0f1e2d3c-aaaa</Tvk_guid>\r\n"
      u"<Tvk_waypoint><Tvk_waypoint_list>\n"
      u"\t<Tvk_waypoint_name>PK Parking Area</Tvk_waypoint_name>\n"
      u"\t<Tvk_waypoint_latitude>35 41.600</Tvk_waypoint_latitude>\n"
      u"\t<Tvk_waypoint_longitude>139 49.700</Tvk_waypoint_longitude>\n"
      u"\t<Tvk_waypoint_note>Park here</Tvk_waypoint_note>\n"
      u"</Tvk_waypoint_list>\n"
      u"</Tvk_waypoint>\r\n"
      u"\r\n"
      u"<Tvk_log>\r\n"
      u"\t<Tvk_idx>1</Tvk_idx>\r\n"
      u"\t<Tvk_log_post_type>1</Tvk_log_post_type>\r\n"
      u"\t<Tvk_log_post_date>12/01/2025</Tvk_log_post_date>\r\n"
      u"\t<Tvk_log_post_byWhom>Finder</Tvk_log_post_byWhom>\r\n"
      u"\t<Tvk_log_post_comment>TFTC!\r\nNice</Tvk_log_post_comment>\r\n"
      u"\t<Tvk_log_post_image>0</Tvk_log_post_image>\r\n"
      u"</Tvk_log>\r\n"
      u"\r\n"
      u"<Tvk_inventory>\r\n"
      u"\t<Tvk_idx>1</Tvk_idx>\r\n"
      u"\t<Tvk_inventory_guid>guid-1</Tvk_inventory_guid>\r\n"
      u"\t<Tvk_inventory_title>Bug One</Tvk_inventory_title>\r\n"
      u"</Tvk_inventory>\r\n";
  std::string bytes = file_bytes(data("Cache_DB/GC3VWRT/GC3VWRT.xml"));
  // Each char16_t takes two bytes on disk. The emoji in the description is a surrogate pair, so it
  // already counts as two units in golden and needs no special case.
  ASSERT_EQ(bytes.size(), golden.size() * 2);
  // The explicit length 4 is needed because the literal holds zero bytes; without it the string
  // would end after the first character.
  EXPECT_EQ(bytes.substr(0, 4), std::string("<\0T\0", 4));  // no byte order mark
  EXPECT_TRUE(bytes == utf16le(golden)) << "record bytes differ from the golden text";
}

TEST_F(StoreTest, RecordRoundTripGivesEveryFieldBack) {
  fill_sample(current_cache);
  // A copy is taken because current_cache is both the source of the save and the target of the
  // load.
  CacheRecord saved = current_cache;
  ASSERT_TRUE(report(console_owner(), save_cache_record(kCacheDbFolder, u"GC3VWRT")));
  current_cache = CacheRecord{};
  ASSERT_TRUE(report(console_owner(), load_cache_record(u"GC3VWRT")));
  // Walks the same field table for each comparison. An entry points to either a text member or a
  // number member, and a null text pointer selects the number. The tag is printed on failure,
  // since the line number alone would not tell which field differed.
  for (const auto& f : record_fields()) {
    if (f.text)
      EXPECT_EQ(current_cache.*f.text, saved.*f.text) << u16_to_utf8(f.tag);
    else
      EXPECT_EQ(current_cache.*f.number, saved.*f.number) << u16_to_utf8(f.tag);
  }
  ASSERT_EQ(current_cache.log_count, 1);
  EXPECT_EQ(current_cache.logs[0].log_post_type, 1);
  EXPECT_EQ(current_cache.logs[0].log_post_date, u"12/01/2025");
  EXPECT_EQ(current_cache.logs[0].log_post_byWhom, u"Finder");
  EXPECT_EQ(current_cache.logs[0].log_post_comment, u"TFTC!\r\nNice");
  ASSERT_EQ(current_cache.inventory_count, 1);
  EXPECT_EQ(current_cache.inventory[0].inventory_title, u"Bug One");
  // The array entry comes from parsing the waypoint text, so this covers the step from block to
  // structure that the field table does not compare.
  ASSERT_EQ(current_cache.waypoint_cnt, 1);
  EXPECT_EQ(current_cache.waypoints[0].waypoint_name, u"PK Parking Area");
  EXPECT_EQ(current_cache.waypoints[0].waypoint_note, u"Park here");
  EXPECT_TRUE(sink.numbers().empty());
}

// The 25 lines are 24 fields plus the waypoint element, which is written even when it is empty.
// With no logs and no inventory the file ends there, without the blank line that precedes those
// blocks.
TEST_F(StoreTest, RecordWithoutLogsIsTwentyFiveLines) {
  current_cache.cache_code = u"GC1";
  ASSERT_TRUE(report(console_owner(), save_cache_record(kCacheDbFolder, u"GC1")));
  std::string bytes = file_bytes(data("Cache_DB/GC1/GC1.xml"));
  std::u16string text = from_store_bytes(bytes);
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\n'), 25);
  EXPECT_TRUE(text.ends_with(u"<Tvk_waypoint></Tvk_waypoint>\r\n"));
}

TEST_F(StoreTest, RecordReadingLimitsAndCounts) {
  // Writes text straight to the record file and bypasses the saver, so the reader can be given
  // input the saver would not produce. The folder must exist first. The lambda returns nothing
  // because ASSERT_TRUE needs a void function.
  auto write_record = [&](const std::u16string& text) {
    ASSERT_TRUE(make_folders(utf8_to_u16(data("Cache_DB/GC9"))));
    test::write_text_file(data("Cache_DB/GC9/GC9.xml"), utf16le(text));
  };
  // Only a code: every other field empty or 0; numbers read like _wtol.
  write_record(
      u"<Tvk_cache_code>GC9</Tvk_cache_code><Tvk_difficulty>  -7x</Tvk_difficulty>"
      u"<Tvk_terrain>abc</Tvk_terrain><Tvk_cache_title>" +
      std::u16string(300, u't') + u"</Tvk_cache_title>");
  // A stale value shows that a load clears fields the file does not mention, instead of merging
  // into the old record.
  current_cache.hint = u"stale";
  ASSERT_TRUE(report(console_owner(), load_cache_record(u"GC9")));
  EXPECT_EQ(current_cache.cache_code, u"GC9");
  EXPECT_EQ(current_cache.hint, u"");
  // Leading blanks are skipped and reading stops at the first character that is no digit, so "
  // -7x" gives -7, while "abc" has no digits and gives 0.
  EXPECT_EQ(current_cache.difficulty, -7);
  EXPECT_EQ(current_cache.terrain, 0);
  EXPECT_EQ(current_cache.cache_title.size(), 255u);  // capacity 256 keeps 255
  EXPECT_EQ(current_cache.log_count, 0);

  // 101 logs load 100, 31 items load 30, 21 waypoint blocks give 20, and the
  // stored waypoint count is replaced by the blocks found (but kept by the
  // top-level read).
  std::u16string text = u"<Tvk_cache_code>GC9</Tvk_cache_code><Tvk_waypoint_cnt>3</Tvk_waypoint_cnt><Tvk_waypoint>";
  // Each list is one longer than its limit, so an error of one in either direction shows up in the
  // counts below.
  for (int i = 0; i < 21; ++i)
    text += u"<Tvk_waypoint_list><Tvk_waypoint_name>w</Tvk_waypoint_name></Tvk_waypoint_list>";
  text += u"</Tvk_waypoint>";
  for (int i = 0; i < 101; ++i) text += u"<Tvk_log><Tvk_log_post_type>2</Tvk_log_post_type></Tvk_log>";
  for (int i = 0; i < 31; ++i) text += u"<Tvk_inventory><Tvk_inventory_title>b</Tvk_inventory_title></Tvk_inventory>";
  write_record(text);
  ASSERT_TRUE(report(console_owner(), load_cache_record(u"GC9")));
  EXPECT_EQ(current_cache.log_count, 100);
  EXPECT_EQ(current_cache.inventory_count, 30);
  EXPECT_EQ(current_cache.waypoint_cnt, 20);
  // The full load counted blocks and left 20 in waypoint_cnt. This read takes the stored number
  // instead, so the count drops to 3 although the file has not changed.
  ASSERT_TRUE(report(console_owner(), load_cache_record_fields(u"GC9")));
  EXPECT_EQ(current_cache.waypoint_cnt, 3);
  EXPECT_EQ(current_cache.log_count, 100);  // untouched by the top-level read

  // A missing record is false without a message and changes nothing.
  current_cache.cache_title = u"kept";
  // The title is set just before, so a reader that cleared the record before finding out that the
  // file is missing would fail the next check.
  EXPECT_FALSE(report(console_owner(), load_cache_record(u"GC404")));
  EXPECT_EQ(current_cache.cache_title, u"kept");
  EXPECT_TRUE(sink.numbers().empty());
}

// What the writer can write, the reader reads back: a record of several
// hundred thousand characters keeps its logs and inventory.
TEST_F(StoreTest, BigRecordKeepsItsLogs) {
  // The texts add up to 199999 + 150000 + 30 * 2999 = 439969 characters, about 880000 bytes. This
  // must still fit, whereas the roughly 700000 characters in the next test must not.
  fill_sample(current_cache);
  current_cache.description = std::u16string(199999, u'd');
  current_cache.short_description = std::u16string(150000, u's');
  current_cache.log_count = 30;
  for (int i = 0; i < 30; ++i) current_cache.logs[i] = {3, u"d", u"who", std::u16string(2999, u'c'), 0};
  ASSERT_TRUE(report(console_owner(), save_cache_record(kCacheDbFolder, u"GC3VWRT")));
  EXPECT_GT(file_bytes(data("Cache_DB/GC3VWRT/GC3VWRT.xml")).size(), 500000u);
  current_cache = CacheRecord{};
  ASSERT_TRUE(report(console_owner(), load_cache_record(u"GC3VWRT")));
  EXPECT_EQ(current_cache.description.size(), 199999u);
  EXPECT_EQ(current_cache.log_count, 30);
  EXPECT_EQ(current_cache.logs[29].log_post_comment.size(), 2999u);
  EXPECT_EQ(current_cache.inventory_count, 1);
  ASSERT_TRUE(report(console_owner(), load_cache_record_fields(u"GC3VWRT")));
  // The guid field is written after both long descriptions, so finding it shows that the top-level
  // read is not cut off early in a large file.
  EXPECT_EQ(current_cache.guid, u"0f1e2d3c-aaaa");  // after both descriptions
}

// A record too long for the record buffer is refused and the old file stays;
// so does a record whose write fails.
TEST_F(StoreTest, FailedSaveKeepsTheOldRecord) {
  fill_sample(current_cache);
  ASSERT_TRUE(report(console_owner(), save_cache_record(kCacheDbFolder, u"GC3VWRT")));
  // Kept as raw bytes, so the later comparisons catch a partly rewritten or truncated file and not
  // just changed fields.
  std::string before = file_bytes(data("Cache_DB/GC3VWRT/GC3VWRT.xml"));

  // 200000 + 200000 + 100 * 2999 gives 699900 characters before any tags. The refusal is reported
  // as 1140 and has to come before the existing file is touched.
  current_cache.description = std::u16string(200000, u'd');
  current_cache.short_description = std::u16string(200000, u's');
  current_cache.log_count = 100;
  for (auto& l : current_cache.logs) l.log_post_comment = std::u16string(2999, u'c');
  EXPECT_FALSE(report(console_owner(), save_cache_record(kCacheDbFolder, u"GC3VWRT")));
  EXPECT_EQ(sink.numbers(), std::vector<int>{1140});
  EXPECT_TRUE(file_bytes(data("Cache_DB/GC3VWRT/GC3VWRT.xml")) == before);

  // The sink accumulates, so the earlier 1140 has to go before the second failure can be compared
  // as a list of one number.
  sink.clear();
  fill_sample(current_cache);
  // 100000 characters fit the record buffer, as the big record shows, but need about 200000 bytes
  // on disk. The save therefore gets past the length check and fails while writing, with 1013
  // instead of 1140.
  current_cache.description = std::u16string(100000, u'x');
  {
    // The inner braces end the limit's lifetime right after the save, so it covers nothing else in
    // the test.
    test::FileSizeLimit limit(4096);
    EXPECT_FALSE(report(console_owner(), save_cache_record(kCacheDbFolder, u"GC3VWRT")));
  }
  EXPECT_EQ(sink.numbers(), std::vector<int>{1013});
  EXPECT_TRUE(file_bytes(data("Cache_DB/GC3VWRT/GC3VWRT.xml")) == before);
  current_cache = CacheRecord{};
  EXPECT_TRUE(report(console_owner(), load_cache_record(u"GC3VWRT")));
  EXPECT_EQ(current_cache.description, u"Line one\r\nLine <b>two</b> & \u00E9\U0001F600");
}

// Outside text cannot forge fields or blocks, codes cannot leave the store,
// and damaged files read as far as they go.
TEST_F(StoreTest, HostileRecordsAndCodes) {
  // Each altered field carries tags that would end its own element or open another one. The
  // neighbours hint, guid, the log and the inventory item must come back as fill_sample set them.
  fill_sample(current_cache);
  current_cache.description =
      u"x<Tvk_hint>forged</Tvk_hint><Tvk_log><Tvk_log_post_type>1</Tvk_log_post_type></Tvk_log>";
  current_cache.cache_title = u"t</Tvk_cache_title><Tvk_guid>evil</Tvk_guid>";
  // Added after the valid block, this text tries to close the waypoint element early. The count
  // must remain 1, and neither the extra log nor the hint may be taken up.
  current_cache.waypoint += u"<Tvk_log>w</Tvk_log></Tvk_waypoint><Tvk_hint>w</Tvk_hint>";
  current_cache.logs[0].log_post_comment = u"</Tvk_log><Tvk_log><Tvk_log_post_type>2</Tvk_log_post_type>";
  ASSERT_TRUE(report(console_owner(), save_cache_record(kCacheDbFolder, u"GC3VWRT")));
  current_cache = CacheRecord{};
  ASSERT_TRUE(report(console_owner(), load_cache_record(u"GC3VWRT")));
  EXPECT_EQ(current_cache.hint, u"under the lamp");
  EXPECT_EQ(current_cache.guid, u"0f1e2d3c-aaaa");
  // The saver replaces the < of opening and closing Tvk_ tags with &lt; and the reader does not
  // turn it back, so the loaded title differs from the one saved. Ordinary markup such as <b> is
  // stored unchanged, as the golden text shows.
  EXPECT_EQ(current_cache.cache_title, u"t&lt;/Tvk_cache_title>&lt;Tvk_guid>evil&lt;/Tvk_guid>");
  EXPECT_EQ(current_cache.log_count, 1);
  EXPECT_EQ(current_cache.logs[0].log_post_type, 1);
  EXPECT_EQ(current_cache.waypoint_cnt, 1);
  EXPECT_EQ(current_cache.inventory_count, 1);

  // Codes that would name something outside their folder never touch a file.
  sink.clear();
  // The length limit counts UTF-8 bytes, not characters: 256 letters are one byte too many, and 86
  // euro signs take 86 * 3 = 258 bytes. The lone surrogate 0xD800 has no valid UTF-8 form. The
  // explicit length 3 keeps the embedded zero in the string.
  const std::u16string bad_codes[] = {u"",
                                      u".",
                                      u"..",
                                      u"../x",
                                      u"a/b",
                                      u"a\\b",
                                      std::u16string(u"a\0b", 3),
                                      u"a\nb",
                                      u"a\x7F",
                                      std::u16string(256, u'A'),
                                      std::u16string(86, u'\u20AC'),
                                      std::u16string(1, char16_t(0xD800))};
  // Saving, loading, setting a marker and writing points each have to refuse the code, since each
  // of them builds a path from it.
  for (const auto& code : bad_codes) {
    current_cache.cache_code = code;
    EXPECT_FALSE(report(console_owner(), save_cache_record(kCacheDbFolder, code))) << u16_to_utf8(code);
    EXPECT_FALSE(report(console_owner(), load_cache_record(code))) << u16_to_utf8(code);
    EXPECT_FALSE(report(console_owner(), set_cache_marker(code, u"fnd", true))) << u16_to_utf8(code);
    EXPECT_FALSE(report(console_owner(), write_favourite_points(code, 3))) << u16_to_utf8(code);
  }
  for (int n : sink.numbers()) EXPECT_EQ(n, 1130);
  // One message for each refused call, 12 codes times 4 calls. Without this count the loop above
  // would also pass on an empty sink.
  EXPECT_EQ(sink.messages().size(), std::size(bad_codes) * 4);
  EXPECT_EQ(sink.messages()[0].text, u"[Cache] not found.");
  EXPECT_FALSE(exists(root.path() + "/x.xml"));
  EXPECT_EQ(list_folder(root.upath(), false).size(), 0u);
  // Only the folder from the valid save may exist, so a refused code must not leave an empty
  // folder behind either.
  EXPECT_EQ(list_folder(utf8_to_u16(data("Cache_DB")), true), std::vector<std::u16string>{u"GC3VWRT"});
  // The longest accepted name has 255 bytes. The next check shows that blanks, inner dots and
  // characters outside the basic plane are allowed.
  EXPECT_TRUE(is_safe_file_name(std::u16string(255, u'A')));
  EXPECT_TRUE(is_safe_file_name(u"GC 1.2\U0001F600"));

  // Damaged files: truncated in the middle of a field, an odd byte count; and
  // files that are no record at all (a megabyte of noise, an image, UTF-8
  // text, an empty file), a folder where the record should be.
  struct Damaged {
    // The record flag is the expected result of both reads. A file counts as a record once a known
    // field can be read: the cut title stays empty but the code before it survives, and a single
    // leftover byte is ignored. The UTF-8 entry has the right tags, but its bytes pair up into
    // other UTF-16 units, so no tag is found.
    std::string bytes;
    std::u16string code, title;
    bool record;
  } damaged[] = {
      {utf16le(u"<Tvk_cache_code>GC5</Tvk_cache_code><Tvk_cache_title>cut off"), u"GC5", u"", true},
      {utf16le(u"<Tvk_cache_title>odd</Tvk_cache_title>") + "\x41", u"", u"odd", true},
      {std::string(1 << 20, '\x3C'), u"", u"", false},
      {std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) + std::string(5000, '\x11'), u"", u"", false},
      {"<Tvk_cache_code>GC5</Tvk_cache_code>", u"", u"", false},
      {"", u"", u"", false},
  };
  for (const auto& d : damaged) {
    sink.clear();
    current_cache = CacheRecord{};
    test::write_text_file(data("Cache_DB/GC3VWRT/GC3VWRT.xml"), d.bytes);
    EXPECT_EQ(report(console_owner(), load_cache_record(u"GC3VWRT")), d.record);
    EXPECT_EQ(report(console_owner(), load_cache_record_fields(u"GC3VWRT")), d.record);
    EXPECT_EQ(current_cache.cache_code, d.code);
    EXPECT_EQ(current_cache.cache_title, d.title);
    EXPECT_EQ(current_cache.log_count, 0);
    if (!d.record) {
      // Two equal numbers because both readers ran on the file and each reported it once.
      EXPECT_EQ(sink.numbers(), (std::vector<int>{1019, 1019}));
      EXPECT_EQ(sink.messages()[0].text,
                u"The file is not a record. [" + utf8_to_u16(data("Cache_DB/GC3VWRT/GC3VWRT.xml")) + u"]");
    }
  }
  sink.clear();
  // The folder bears the record's own file name. Unlike a missing record, which gives a quiet
  // false, this is reported as 1012.
  ASSERT_TRUE(make_folders(utf8_to_u16(data("Cache_DB/GCDIR/GCDIR.xml"))));
  EXPECT_FALSE(report(console_owner(), load_cache_record(u"GCDIR")));
  EXPECT_EQ(sink.numbers(), std::vector<int>{1012});
}

// Codes outside the tables must give a harmless default: an empty name, "unknown", "?" or 0,
// depending on the table.
TEST(CodeTables, UnknownValuesFallBack) {
  EXPECT_EQ(cache_type_name(1), u"Traditional Cache");
  EXPECT_EQ(cache_type_name(14), u"");
  EXPECT_EQ(cache_type_name(-3), u"");
  // Several image names can share one type: "ape_32" and "9" both give 3.
  EXPECT_EQ(cache_type_from_image(u"ape_32"), 3);
  EXPECT_EQ(cache_type_from_image(u"9"), 3);
  EXPECT_EQ(cache_type_from_image(u"453"), 8);
  EXPECT_EQ(cache_type_from_image(u"137"), 10);
  EXPECT_EQ(cache_type_from_image(u""), 0);
  EXPECT_EQ(cache_type_from_image(u"99"), 0);
  EXPECT_EQ(container_size_name(3), u"regular");
  EXPECT_EQ(container_size_name(8), u"unknown");
  EXPECT_EQ(container_size_name(-1), u"unknown");
  EXPECT_EQ(container_size_from_image(u"not_chosen"), 5);
  EXPECT_EQ(container_size_from_image(u"unknown"), 0);
  // Ratings are stored in half steps, so 1 is 0.5 and 10 is 5. The valid range is 0 to 10, and
  // values on either side of it give "?".
  EXPECT_EQ(rating_text(1), u"0.5");
  EXPECT_EQ(rating_text(10), u"5");
  EXPECT_EQ(rating_text(0), u"0");
  EXPECT_EQ(rating_text(11), u"?");
  EXPECT_EQ(rating_text(-1), u"?");
  EXPECT_EQ(log_type_name(2), u"Didn't find it");
  EXPECT_EQ(log_type_name(19), u"Webcam Photo Taken");
  EXPECT_EQ(log_type_name(15), u"");
  EXPECT_EQ(log_type_from_icon(u"icon_camera"), 20);
  EXPECT_EQ(log_type_from_icon(u""), 0);
  EXPECT_EQ(waypoint_type_of(u"S2 Stages of a Multicache"), 5);
  // The name holds two place phrases, so this fixes which result wins when more than one could
  // match.
  EXPECT_EQ(waypoint_type_of(u"Final Location near Parking Area"), 1);
  EXPECT_EQ(waypoint_type_of(u"Trail"), 0);
  // The upper bound is inclusive: 20 of 20 is kept, while 21 falls back to 0.
  EXPECT_EQ(checked_code(21, 20), 0);
  EXPECT_EQ(checked_code(20, 20), 20);
}
