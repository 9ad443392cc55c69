/*
 * Checks the text helpers: conversion between UTF-8 and UTF-16, printf-like formatting, number
 * parsing and cutting text to a buffer's capacity. Each case calls a function directly and
 * compares its result, with no set-up between them. Bad input has a defined outcome too, such as a
 * replacement character, an empty result or a zero.
 */
#include <gtest/gtest.h>

#include "platform/text.hpp"

using namespace tovik;

TEST(Utf8Decoding, MalformedBytesBecomeReplacementOneByteAtATime) {
  struct Case {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"abc", u"abc"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},      // pair
      {"\xF0\x9F\x98", u"\uFFFD\uFFFD\uFFFD"},  // truncated at the end
      {"\xC3", u"\uFFFD"},
      {"\xC3(", u"\uFFFD("},                              // bad continuation keeps the next byte
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (auto& c : cases) EXPECT_EQ(utf8_to_u16(c.in), c.out) << c.in;
}

TEST(Utf8Encoding, PairsBecomeFourBytesAndLoneSurrogatesReplacement) {
  EXPECT_EQ(u16_to_utf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(u16_to_utf8(std::u16string(1, char16_t(0xD83D))), "\xEF\xBF\xBD");
  EXPECT_EQ(u16_to_utf8(std::u16string(1, char16_t(0xDE00)) + u"x"), "\xEF\xBF\xBDx");
  // One character for each UTF-8 length, from one byte to four.
  EXPECT_EQ(utf8_to_u16(u16_to_utf8(u"A\u00FC\u20AC\U00010348")), u"A\u00FC\u20AC\U00010348");
}

// A missing argument prints as nothing, and a lone percent sign at the end stands for itself. A
// zero-padded width counts the minus sign, so %03d turns -5 into -05.
TEST(FormatText, MessageAndPathForms) {
  EXPECT_EQ(format_text(u"[%s]", {u"/a b"}), u"[/a b]");
  EXPECT_EQ(format_text(u"[%s:%d]", {u"REG_CACHE_LIST_MAX", 500}), u"[REG_CACHE_LIST_MAX:500]");
  EXPECT_EQ(format_text(u"%02d_%02d", {1, 3}), u"01_03");
  EXPECT_EQ(format_text(u"100%% %s", {u"x"}), u"100% x");
  EXPECT_EQ(format_text(u"%s and %s", {u"one"}), u"one and ");
  EXPECT_EQ(format_text(u"%d", {-5}), u"-5");
  EXPECT_EQ(format_text(u"%03d", {-5}), u"-05");
  EXPECT_EQ(format_text(u"50%", {}), u"50%");
}

TEST(Numbers, IndependentOfLocaleAndStrict) {
  EXPECT_EQ(format_fixed(35.69397, 5), "35.69397");
  // The half rounds to the even digit 0, and the sign survives.
  EXPECT_EQ(format_fixed(-0.5, 0), "-0");
  EXPECT_EQ(parse_int(std::string_view("42")), 42);
  EXPECT_EQ(parse_int(std::string_view("+7")), 7);
  EXPECT_FALSE(parse_int(std::string_view("4 2")));
  EXPECT_FALSE(parse_int(std::string_view("")));
  EXPECT_FALSE(parse_int(std::string_view("0x10")));
  EXPECT_EQ(parse_double(std::string_view("-139.82838")), -139.82838);
  EXPECT_FALSE(parse_double(std::string_view("1,5")));
  // Where parse_int refuses text with anything extra in it, leading_int reads up to the first
  // character that is no digit and gives 0 when no number is there.
  EXPECT_EQ(leading_int(u"12abc"), 12);
  EXPECT_EQ(leading_int(u"abc"), 0);
  EXPECT_EQ(leading_int(u" -3"), -3);
  // The capacity includes the closing zero, so 4 leaves room for three units, and 0 must give
  // empty text instead of wrapping around.
  EXPECT_EQ(cut_to_capacity(u"abcdef", 4), u"abc");
  EXPECT_EQ(cut_to_capacity(u"ab", 4), u"ab");
  EXPECT_EQ(cut_to_capacity(u"ab", 0), u"");
}
