/*
 * Checks the tagged text in which records are stored, from single fields up to a whole list file.
 * The one-pass read_fields is held against read_each_field, a plain reader built here from
 * single-field reads, so the table of odd inputs needs no expected values. full_summary gives
 * every field a value and serves both as input for the writer and as old content that a read must
 * replace. Escaping and byte order are tested against literal results. The list file test joins
 * these parts: it compares the written bytes with compose_list_block, then the entries read back
 * with read_each_field after normalise_summary.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.hpp"
#include "store/cache_list_files.hpp"
#include "store/tagged_record.hpp"
#include "store_fixture.hpp"

using namespace tovik;
using tovik::test::StoreTest;

namespace {

// The field-by-field reading every record file is defined by: each field from
// the first occurrence of its opening text.
CacheSummary read_each_field(std::u16string_view text, std::size_t extraction_capacity) {
  CacheSummary s;
  // The member pointer decides the kind: a row with number set is an integer field, any other row
  // is text. Each call searches the text from its start, so the order of the fields in the text
  // does not matter here.
  for (const auto& f : summary_fields()) {
    if (f.number)
      s.*f.number = read_int_field(text, f.tag);
    else
      s.*f.text = read_text_field(text, f.tag, extraction_capacity, f.capacity);
  }
  return s;
}

// Goes on after a difference, so one run names every field that differs, along with the case it
// belongs to.
void expect_same_fields(const CacheSummary& a, const CacheSummary& b, const std::string& where) {
  for (const auto& f : summary_fields()) {
    if (f.number)
      EXPECT_EQ(a.*f.number, b.*f.number) << where << ": " << u16_to_utf8(f.tag);
    else
      EXPECT_EQ(a.*f.text, b.*f.text) << where << ": " << u16_to_utf8(f.tag);
  }
}

// A field that a read leaves untouched shows up as -17 or as "v-" and its tag, for example
// v-region for a text field tagged region.
CacheSummary full_summary() {
  CacheSummary s;
  for (const auto& f : summary_fields()) {
    if (f.number)
      s.*f.number = -17;
    else
      s.*f.text = u"v-" + std::u16string(f.tag);
  }
  return s;
}

}  // namespace

TEST(TaggedRecordRead, OnePassGivesWhatTheFieldByFieldReadGives) {
  std::u16string stored = compose_list_block(full_summary(), 3);
  // The same fields in the opposite order of the table, which a reader that expects table order
  // would miss. Number fields get "r" too, a value without digits.
  std::u16string reversed;
  for (auto it = summary_fields().rbegin(); it != summary_fields().rend(); ++it)
    reversed += u"<Tvk_" + std::u16string(it->tag) + u">r</Tvk_" + std::u16string(it->tag) + u">";
  const std::vector<std::pair<std::string, std::u16string>> cases = {
      {"as stored", stored},
      {"reversed", reversed},
      {"empty", u""},
      {"repeated: the first wins", u"<Tvk_guid>one</Tvk_guid><Tvk_cid>9</Tvk_cid><Tvk_guid>two</Tvk_guid>"},
      {"a longer name first",
       u"<Tvk_compass_str>N</Tvk_compass_str><Tvk_compass>3</Tvk_compass>"
       u"<Tvk_placed_new>1</Tvk_placed_new><Tvk_placed>x</Tvk_placed>"},
      {"closing before opening", u"</Tvk_region><Tvk_region>R</Tvk_region>"},
      {"opening never closed", u"<Tvk_region>R<Tvk_cid>4</Tvk_cid>"},
      {"closing of another field ends nothing", u"<Tvk_region>a</Tvk_cid>b</Tvk_region><Tvk_cid>5</Tvk_cid>"},
      {"opening text inside a value", u"<Tvk_byWhom><Tvk_cache_code>X</Tvk_byWhom><Tvk_cache_code>Y</Tvk_cache_code>"},
      {"broken openings", u"<Tvk_<Tvk_guid>g</Tvk_guid><Tvk_cid <Tvk_cid>c</Tvk_cid><<Tvk_terrain>t</Tvk_terrain>"},
      {"opening at the very end", u"<Tvk_cid>1</Tvk_cid><Tvk_guid>"},
      {"name cut at the end", u"<Tvk_gui"},
      {"numbers",
       u"<Tvk_compass> -12x</Tvk_compass><Tvk_myCache>99999999999</Tvk_myCache>"
       u"<Tvk_cache_size>+7</Tvk_cache_size><Tvk_member_only>-99999999999</Tvk_member_only>"},
      {"long values", u"<Tvk_cache_title>" + std::u16string(600, u't') + u"</Tvk_cache_title><Tvk_cache_code>" +
                          std::u16string(300, u'c') + u"</Tvk_cache_code>"},
  };
  // The extraction limit is passed alike to both readers. The small values 0, 1 and 5 make them
  // agree on cut values as well as on whole ones.
  for (std::size_t extraction : {std::size_t{256}, std::size_t{0}, std::size_t{1}, std::size_t{5}}) {
    for (const auto& [name, text] : cases) {
      CacheSummary read = full_summary();  // every field is overwritten, found or not
      read_fields(std::u16string_view(text), read, summary_fields(), extraction);
      expect_same_fields(read, read_each_field(text, extraction), name + " @" + std::to_string(extraction));
    }
  }
}

TEST(TaggedRecordRead, ATagListedTwiceFillsBothRows) {
  struct Pair {
    std::u16string a, b;
    int n = 0;
  };
  // Two rows share the tag x but differ in target and capacity. One character of the capacity is
  // not available to the text, so 10 keeps "hello wor" and 4 keeps "hel". The later "again" is
  // ignored because the first occurrence counts.
  static constexpr TaggedField<Pair> table[] = {
      {u"x", &Pair::a, nullptr, 10}, {u"y", nullptr, &Pair::n, 0}, {u"x", &Pair::b, nullptr, 4}};
  Pair p;
  read_fields(std::u16string_view(u"<Tvk_y>3</Tvk_y><Tvk_x>hello world</Tvk_x><Tvk_x>again</Tvk_x>"), p,
              std::span<const TaggedField<Pair>>(table), 256);
  EXPECT_EQ(p.a, u"hello wor");
  EXPECT_EQ(p.b, u"hel");
  EXPECT_EQ(p.n, 3);
}

TEST(TaggedRecordWrite, OnlyTextThatCouldForgeATagIsEscaped) {
  // A '<' is escaped only when "Tvk_" or "/Tvk_" follows directly. In "<<Tvk_x" the first one
  // therefore stays and the second becomes &lt;. Ordinary markup and '&' pass unchanged.
  const std::vector<std::pair<std::u16string, std::u16string>> cases = {
      {u"plain <b>text</b> & more", u"plain <b>text</b> & more"},
      {u"<Tvk_cid>", u"&lt;Tvk_cid>"},
      {u"a</Tvk_b<Tvk_c", u"a&lt;/Tvk_b&lt;Tvk_c"},
      {u"<<Tvk_x", u"<&lt;Tvk_x"},
      {u"<</Tvk_", u"<&lt;/Tvk_"},
      {u"<Tvk", u"<Tvk"},
      {u"</Tvk", u"</Tvk"},
      {u"<//Tvk_", u"<//Tvk_"},
      {u"&lt;Tvk_ already", u"&lt;Tvk_ already"},
      {u"Tvk_ alone", u"Tvk_ alone"},
      {u"<", u"<"},
      {u"", u""},
  };
  for (const auto& [value, escaped] : cases) {
    EXPECT_EQ(escape_tags_in_value(value), escaped) << u16_to_utf8(value);
    std::u16string field;
    append_field(field, u"note", value);
    EXPECT_EQ(field, u"<Tvk_note>" + escaped + u"</Tvk_note>");
  }
  std::u16string numbers;
  // The smallest value is written as a subtraction because 9223372036854775808 does not fit a long
  // long literal. All four numbers are appended to one string.
  for (long long n : {0LL, -5LL, 2147483647LL, -9223372036854775807LL - 1}) append_field(numbers, u"n", n);
  EXPECT_EQ(numbers,
            u"<Tvk_n>0</Tvk_n><Tvk_n>-5</Tvk_n><Tvk_n>2147483647</Tvk_n>"
            u"<Tvk_n>-9223372036854775808</Tvk_n>");
}

TEST(TaggedRecordBytes, StoredBytesAreLittleEndianUnits) {
  const std::u16string text = u"A\u00e9\u65e5\U0001F600<";
  // The length is given because the bytes contain zeros, which would otherwise end the text. The
  // character beyond U+FFFF takes four bytes, D83D and then DE00, each low byte first.
  const std::string bytes("A\0\xe9\0\xe5\x65\x3d\xd8\x00\xde<\0", 12);
  EXPECT_EQ(to_store_bytes(text), bytes);
  // The buffer starts longer than the result, so a conversion that failed to shorten it would
  // leave an old tail behind.
  std::string reused = "left over from a longer text";
  to_store_bytes(text, reused);
  EXPECT_EQ(reused, bytes);
  EXPECT_EQ(from_store_bytes(bytes), text);
  std::u16string back = u"left over from a longer text";
  from_store_bytes(bytes + "\x7f", back);  // an odd last byte is dropped
  EXPECT_EQ(back, text);
  to_store_bytes(u"", reused);
  EXPECT_EQ(reused, "");
}

// The list file is the blocks of its entries in order, as the stored bytes of
// compose_list_block, whatever the texts hold; it reads back field for field.
TEST_F(StoreTest, ListFileIsTheStoredBytesOfItsBlocks) {
  cache_list.cache_count = 3;
  for (int i = 0; i < 3; ++i) {
    CacheSummary& s = cache_list.summaries[i];
    s = CacheSummary{};
    for (const auto& f : summary_fields()) {
      if (f.number) {
        // Gives -7, 993 and 1993, so entries that change places are noticed.
        s.*f.number = i * 1000 - 7;
      } else {
        // At capacity, with text the file escapes and characters beyond ASCII.
        std::u16string v = u"<Tvk_x></Tvk_" + std::u16string(f.tag) + u">\u00e9\u65e5\U0001F600\r\n\t";
        while (v.size() < f.capacity - 1) v += static_cast<char16_t>(u'a' + (v.size() + i) % 26);
        // Brings every text to one less than its capacity. Where the capacity is small, this cuts
        // the opening part itself.
        v.resize(f.capacity - 1);
        s.*f.text = v;
      }
    }
  }
  // The file follows the sort keys and not the array: entry 2 comes first, then 0, then 1. The
  // block numbers count positions, so entry 2 is written as block 1.
  cache_list.sort_keys[0].entry = 2;
  cache_list.sort_keys[1].entry = 0;
  cache_list.sort_keys[2].entry = 1;
  // Copied because reading the file back overwrites cache_list.summaries.
  std::vector<CacheSummary> before(cache_list.summaries.begin(), cache_list.summaries.begin() + 3);
  ASSERT_TRUE(report(console_owner(), write_cache_list(kHttpLogFolder, kPreviousListFile, true)));
  std::u16string expected;
  int n = 0;
  for (int entry : {2, 0, 1}) expected += compose_list_block(before[entry], ++n);
  EXPECT_EQ(file_bytes(data("HTTP_Log/08_CachePrev.xml")), utf16le(expected));

  ASSERT_TRUE(report(console_owner(), read_cache_list(previous_list_path(), true, true)));
  ASSERT_EQ(cache_list.cache_count, 3);
  n = 0;
  for (int entry : {2, 0, 1}) {
    // Compared with a reading of the block and not with before[entry] itself, since reading and
    // normalising may change what was stored.
    CacheSummary want = read_each_field(compose_list_block(before[entry], 1), 256);
    normalise_summary(want);
    expect_same_fields(cache_list.summaries[n++], want, "entry " + std::to_string(entry));
  }
  EXPECT_TRUE(sink.numbers().empty());
}
