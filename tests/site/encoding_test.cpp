// UTF-8, code page and bounded copies: the edges every page, form body and
// exported file depends on.
#include "site/encoding.hpp"

#include <gtest/gtest.h>

#include <random>

#include "platform/codepage.hpp"
#include "platform/text.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

std::u16string decode(std::string_view bytes, std::size_t capacity = 64) {
  std::vector<char16_t> buf(capacity + 1, u'#');
  std::size_t n = decode_page_text(buf.data(), capacity, bytes, false, true);
  EXPECT_EQ(buf[n], u'\0');
  EXPECT_EQ(buf[capacity], u'#') << "wrote past the capacity";
  return std::u16string(buf.data(), n);
}

TEST(Utf8ToUtf16, DecodesByThePageRule) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string want;
  } cases[] = {
      {"ascii", "abc", u"abc"},
      {"two bytes", "\xC3\xA9", u"\u00E9"},
      {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
      {"four bytes become a pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"truncated at the end", "a\xE2\x82", u"a\uFFFD\uFFFD"},
      {"stray continuation", "\x80z", u"\uFFFDz"},
      {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"stops at NUL", std::string("ab\0cd", 5), u"ab"},
      {"truncated before NUL", std::string("\xE2\x82\0\xAC", 4), u"\uFFFD\uFFFD"},
  };
  for (auto& c : cases) EXPECT_EQ(decode(c.bytes), c.want) << c.name;
}

TEST(Utf8ToUtf16, CountOnlySwapAndCapacity) {
  EXPECT_EQ(decode_page_text(nullptr, 0, "a\xF0\x9F\x98\x80", true, true), 3u);
  char16_t swapped[4];
  ASSERT_EQ(decode_page_text(swapped, 4, "\xC3\xA9", false, false), 1u);
  EXPECT_EQ(swapped[0], 0xE900);
  // A pair is never split: with room for two units, "a" and the emoji's pair
  // do not both fit, so only "a" is stored.
  EXPECT_EQ(decode("a\xF0\x9F\x98\x80", 3), u"a");
  EXPECT_EQ(decode("abcdef", 4), u"abc");
  EXPECT_EQ(decode_page_text(nullptr, 4, "abc", false, true), 0u);
}

TEST(Utf8ToUtf16, AgreesWithTheProgramDecoderOnRandomBytes) {
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(rng() % 40, '\0');
    for (char& b : bytes) b = static_cast<char>(1 + rng() % 255);  // no NUL
    std::u16string want = utf8_to_u16(bytes);
    std::vector<char16_t> buf(want.size() + 1);
    ASSERT_EQ(decode_page_text(buf.data(), buf.size(), bytes, false, true), want.size());
    ASSERT_EQ(std::u16string(buf.data(), want.size()), want);
  }
}

TEST(Utf16ToUtf8, StopsBeforeACharacterThatDoesNotFit) {
  char out[8] = {};
  // a (1) + é (2) fit in 5, € (3 more) does not.
  EXPECT_EQ(encode_utf8_into(out, 5, u"a\u00E9\u20AC"), 3u);
  EXPECT_EQ(std::string(out, 3), "a\xC3\xA9");
  EXPECT_EQ(encode_utf8_into(nullptr, 0, u"a\u00E9\u20AC"), 6u);
  EXPECT_EQ(encode_utf8_into(nullptr, 5, u"abc"), 0u);
  // A pair is one four-byte character; three bytes of room hold none of it.
  EXPECT_EQ(encode_utf8_into(out, 3, u"\U0001F600"), 0u);
  ASSERT_EQ(encode_utf8_into(out, 8, u"\U0001F600"), 4u);
  EXPECT_EQ(std::string(out, 4), "\xF0\x9F\x98\x80");
  ASSERT_EQ(encode_utf8_into(out, 8, std::u16string(1, char16_t(0xDC00))), 3u);
  EXPECT_EQ(std::string(out, 3), "\xEF\xBF\xBD");
}

TEST(Utf16ToUtf8, RoundTripsEmoji) {
  std::u16string text = u"Found it \U0001F600 \u00E9\u20AC";
  char bytes[64];
  std::size_t n = encode_utf8_into(bytes, sizeof bytes, text);
  EXPECT_EQ(decode(std::string_view(bytes, n)), text);
}

TEST(CopyWideBounded, KeepsNMinusOneUnits) {
  std::u16string forty(40, u'x');
  char16_t field[33];
  std::fill(std::begin(field), std::end(field), u'#');
  EXPECT_EQ(copy_wide_bounded(field, forty, 32), 31u);
  EXPECT_EQ(field[31], u'\0');
  EXPECT_EQ(field[32], u'#');
  EXPECT_EQ(copy_wide_bounded(field, u"ab", 1), 0u);
  EXPECT_EQ(field[0], u'\0');
  field[0] = u'#';
  EXPECT_EQ(copy_wide_bounded(field, u"ab", 0), 0u);
  EXPECT_EQ(field[0], u'#');

  std::u16string s = u"old";
  copy_wide_bounded(s, forty, 32);
  EXPECT_EQ(s.size(), 31u);
  copy_wide_bounded(s, u"ab", 0);
  EXPECT_TRUE(s.empty());
}

TEST(CodePage, ConvertsWithinTheDestination) {
  ASSERT_TRUE(set_code_page("WINDOWS-1252"));
  char ansi[4];
  ASSERT_TRUE(wide_to_ansi(u"\u00E9\u20AC", ansi, sizeof ansi));
  EXPECT_EQ(std::string(ansi), "\xE9\x80");
  char16_t wide[4];
  ASSERT_TRUE(ansi_to_wide("\xE9\x80", wide, 4));
  EXPECT_EQ(std::u16string(wide), u"\u00E9\u20AC");

  // Three bytes and a terminator do not fit in three.
  Step narrow = wide_to_ansi(u"abc", ansi, 3);
  EXPECT_EQ(narrow.why(), (Message{1140, u"[4/3]"}));
  EXPECT_EQ(ansi[0], '\0');
  Step widened = ansi_to_wide("abcd", wide, 4);
  EXPECT_EQ(widened.why(), (Message{1140, u"[5/4]"}));
  EXPECT_EQ(wide[0], u'\0');
}

// ASCII bytes are widened as they stand only in a code page that reads them
// so: Shift_JIS has a yen sign and an overline where ASCII has "\" and "~",
// and a Unicode form reads the bytes in pairs.
TEST(CodePage, AsciiBytesReadAsTheCodePageHasThem) {
  struct Case {
    const char* code_page;
    std::string bytes;
    std::u16string want;
  } cases[] = {
      {"WINDOWS-1252", "a\\b~c", u"a\\b~c"},     {"WINDOWS-1252", std::string("x\0y", 3), std::u16string(u"x\0y", 3)},
      {"WINDOWS-1252", "caf\xE9", u"caf\u00E9"}, {"SHIFT_JIS", "a\\b~c", u"a\u00A5b\u203Ec"},
      {"UTF-16LE", "abcd", u"\u6261\u6463"},     {"WINDOWS-1252", "a\\b~c", u"a\\b~c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code_page);
    ASSERT_TRUE(set_code_page(c.code_page));
    auto wide = ansi_to_wide(c.bytes);
    ASSERT_TRUE(wide);
    EXPECT_EQ(*wide, c.want);
  }
  ASSERT_TRUE(set_code_page("WINDOWS-1252"));
}

}  // namespace
}  // namespace tovik
