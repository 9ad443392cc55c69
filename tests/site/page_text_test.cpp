#include "site/page_text.hpp"

#include <gtest/gtest.h>

#include <random>

#include "support/test_support.hpp"

using namespace tovik;
using tovik::test::RecordingSink;

namespace {
std::string show(std::u16string_view s) { return u16_to_utf8(s); }
}  // namespace

TEST(ExtractBetween, MarkersAndCapacities) {
  struct Case {
    std::u16string text, start, end;
    std::size_t capacity;
    bool found;
    std::u16string out;  // "<untouched>" when the destination must keep its value
  } cases[] = {
      {u"a<b>c</b>d", u"<b>", u"</b>", 256, true, u"c"},
      {u"a<b>c</b>d", u"<b>", u"</b>", 1, true, u""},
      {u"a<b>cdef</b>d", u"<b>", u"</b>", 3, true, u"cd"},
      {u"a<b></b>d", u"<b>", u"</b>", 256, true, u""},
      {u"</b>a<b>c", u"<b>", u"</b>", 256, false, u"<untouched>"},  // end only before start
      {u"a<b>c", u"<b>", u"</b>", 256, false, u"<untouched>"},
      {u"abc", u"<b>", u"</b>", 256, false, u"<untouched>"},
      {u"<b>x</b><b>y</b>", u"<b>", u"</b>", 256, true, u"x"},     // first occurrence
      {u"<B>x</B>", u"<b>", u"</b>", 256, false, u"<untouched>"},  // case matters
      {u"<a>>x<", u"<a>", u">", 256, true, u""},                   // end searched right after the start marker
  };
  for (auto& c : cases) {
    std::u16string dest = u"<untouched>";
    EXPECT_EQ(extract_between(c.text, c.start, c.end, dest, c.capacity), c.found) << show(c.text);
    EXPECT_EQ(dest, c.out) << show(c.text);
  }
}

TEST(ExtractBetween, FindBetweenGivesPositionsForScanning) {
  std::u16string text = u"<g>1</g>..<g>22</g>";
  auto a = find_between(text, u"<g>", u"</g>");
  ASSERT_TRUE(a);
  EXPECT_EQ(text.substr(a->begin, a->end - a->begin), u"1");
  auto b = find_between(text, u"<g>", u"</g>", a->next);
  ASSERT_TRUE(b);
  EXPECT_EQ(text.substr(b->begin, b->end - b->begin), u"22");
  EXPECT_FALSE(find_between(text, u"<g>", u"</g>", b->next));
  EXPECT_FALSE(find_between(text, u"<g>", u"</g>", text.size() + 5));
}

TEST(Replace, AllAndFirst) {
  struct Case {
    std::u16string source, pattern, replacement, all, first;
  } cases[] = {
      {u"aaaa", u"aa", u"a", u"aa", u"aaa"},  // no re-scan of the result
      {u"xyx", u"x", u"xx", u"xxyxx", u"xxyx"},
      {u"abc", u"z", u"y", u"abc", u"abc"},
      {u"", u"a", u"b", u"", u""},
      {u"a&b&", u"&", u"%26", u"a%26b%26", u"a%26b&"},
      {u"aaa", u"aa", u"", u"a", u"a"},
  };
  for (auto& c : cases) {
    std::u16string dest = u"old";
    EXPECT_TRUE(replace_all(c.source, c.pattern, c.replacement, dest));
    EXPECT_EQ(dest, c.all) << show(c.source);
    dest = u"old";
    EXPECT_TRUE(replace_first(c.source, c.pattern, c.replacement, dest));
    EXPECT_EQ(dest, c.first) << show(c.source);
  }
}

TEST(Replace, SourceMayBeTheDestinationAndTheResultIsBounded) {
  std::u16string s = u"a-b-c";
  EXPECT_TRUE(replace_all(s, u"-", u"--", s));
  EXPECT_EQ(s, u"a--b--c");
  std::u16string d;
  EXPECT_FALSE(replace_all(u"aaaa", u"a", u"bb", d, 6));  // 8 characters into room for 5
  EXPECT_EQ(d, u"bbbbb");
  EXPECT_TRUE(replace_all(u"aa", u"a", u"bb", d, 5));
  EXPECT_EQ(d, u"bbbb");
}

TEST(FitLength, RefusesWithAShortenedCopyAndNamesTheOverflow) {
  std::u16string dest = u"untouched";
  EXPECT_TRUE(fit_length(std::u16string(256, u'a'), dest, 256));
  EXPECT_EQ(dest, u"untouched");

  EXPECT_FALSE(fit_length(std::u16string(300, u'a'), dest, 256));
  EXPECT_EQ(dest, std::u16string(255, u'a'));
  EXPECT_EQ(length_overflow(300, 256).text(), u"MAX_STR_LEN overflow. [301/256]");

  // The decoders stop at the check and leave the undecoded, shortened copy.
  std::u16string text = u"&lt;&lt;&lt;";
  EXPECT_FALSE(decode_entities(text, dest, 9));
  EXPECT_EQ(dest, u"&lt;&lt;");
  EXPECT_FALSE(decode_named_entities(text, dest, 4));
  EXPECT_EQ(dest, u"&lt");
  EXPECT_FALSE(escape_ampersand(text, dest, 2));
  EXPECT_EQ(dest, u"&");
}

TEST(DecodeEntities, NamedReferences) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"&amp;lt;", u"<"},
      {u"&amp;quot;", u"&quot;"},
      {u"&amp;apos;", u"&apos;"},
      {u"&amp;amp;", u"&amp;"},  // "&amp;" is applied once
      {u"&OElig;&oelig;&Scaron;&scaron;&Yuml;&fnof;&thetasym;&upsih;&piv;",
       u"&OElig;&oelig;&Scaron;&scaron;&Yuml;&fnof;&thetasym;&upsih;&piv;"},
      {u"a&ensp;b&emsp;c&thinsp;d&zwnj;e&zwj;f&lrm;g&rlm;h&nbsp;i", u"a b c d e f g h i"},
      {u"&iexcl;&yuml;&eacute;&szlig;", u"\u00A1\u00FF\u00E9\u00DF"},
      {u"&Alpha;&Omega;&alpha;&sigmaf;&omega;", u"\u0391\u03A9\u03B1\u03C2\u03C9"},
      {u"&bull;&hellip;&larr;&hArr;&forall;&sdot;&rang;&loz;&diams;",
       u"\u2022\u2026\u2190\u21D4\u2200\u22C5\u232A\u25CA\u2666"},
      {u"&ndash;&euro;&circ;&tilde;&rsaquo;", u"\u2013\u20AC\u02C6\u02DC\u203A"},
      {u"&&lt;;", u"&<;"},
      {u"&LT; &lt &lt;x", u"&LT; &lt <x"},  // exact, case-sensitive, needs the semicolon
      {u"", u""},
  };
  for (auto& c : cases) {
    std::u16string dest;
    EXPECT_TRUE(decode_named_entities(c.in, dest, 100000)) << show(c.in);
    EXPECT_EQ(dest, c.out) << show(c.in);
    EXPECT_TRUE(decode_entities(c.in, dest, 100000)) << show(c.in);
    EXPECT_EQ(dest, c.out) << show(c.in);
  }
}

TEST(DecodeEntities, NumericReferences) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"&#65;&#x42;&#9999999;", u"AB"},  // over five digits: dropped whole
      {u"&#0;", u"0"},
      {u"a&#65", u"a&#65"},  // no semicolon: kept as it is
      {u"&#x4a;&#x4A;&#xFFFF;", u"JJ\uFFFF"},
      {u"&#X41;", u"X41"},  // only a small x means hexadecimal
      {u"&#-5;", u"-5"},
      {u"&#;", u""},
      {u"&#x;", u"x"},
      {u"&#12ab;", u"\u000C"},  // the leading digits count
      {u"&#123456;", u""},
      // Above U+FFFF a surrogate pair, surrogates themselves are no character.
      {u"&#70000;", u"\U00011170"},
      {u"&#65535;&#65536;", u"\uFFFF\U00010000"},
      {u"&#55357;&#xDE00;", u"\uFFFD\uFFFD"},
      {u"&amp;#65;", u"A"},  // names first, numbers after
      {u"x&#65;y&#66;z", u"xAyBz"},
      {u"&#65;&#", u"A&#"},
  };
  for (auto& c : cases) {
    std::u16string dest;
    EXPECT_TRUE(decode_entities(c.in, dest, 100000)) << show(c.in);
    EXPECT_EQ(dest, c.out) << show(c.in);
  }
}

// The decoder does in three passes what applying every row of the table over
// the whole text, one after another, does; check that on texts made of
// reference pieces.
TEST(DecodeEntities, SameAsApplyingTheTableRowByRow) {
  auto row_by_row = [](std::u16string text) {
    for (const auto& r : named_references()) {
      std::u16string next;
      replace_all(text, r.reference, std::u16string_view(&r.character, 1), next, SIZE_MAX);
      text = next;
    }
    return text;
  };
  const std::u16string pieces[] = {u"&",     u"amp;",    u"lt;",  u"quot;", u"apos;", u"nbsp;",  u"a",        u";",
                                   u"&amp;", u"eacute;", u"euro", u"#",     u"x",     u"Omega;", u"thetasym;"};
  std::mt19937 rng(7);
  for (int round = 0; round < 1000; ++round) {
    std::u16string text;
    int n = rng() % 10;
    for (int k = 0; k < n; ++k) text += pieces[rng() % std::size(pieces)];
    std::u16string dest;
    decode_named_entities(text, dest, SIZE_MAX);
    ASSERT_EQ(dest, row_by_row(text)) << show(text);
  }
}

TEST(UrlEncode, BothModes) {
  struct Case {
    std::u16string in, ncr, utf8;
  } cases[] = {
      {u"a b", u"%61+%62", u"%61+%62"},
      {u"\u00FC", u"%26#252;", u"%C3%BC"},
      {u"\t", u"%26#9;", u"%26#9;"},
      {u"\r\n", u"%0D%0A", u"%0D%0A"},
      {u"\u00E9", u"%26#233;", u"%C3%A9"},
      {u"\u0159\u017D", u"%26#345;%26#381;", u"%C5%99%C5%BD"},
      {u"\u0150", u"%26#336;", u"%26#336;"},  // Latin Extended-A but not in the table
      {u"\u20AC", u"%26#8364;", u"%26#8364;"},
      {u"~\x7F", u"%7E%7F", u"%7E%7F"},
      {u"\u0080\u00A0", u"%26#128;%26#160;", u"%C2%80%C2%A0"},
      {u"\U0001F600", u"%26#128512;", u"%26#128512;"},  // a pair is one character
      {std::u16string(1, char16_t(0xD83D)), u"%26#65533;", u"%26#65533;"},
      {u"", u"", u""},
  };
  for (auto& c : cases) {
    std::u16string dest = u"old";
    EXPECT_TRUE(url_encode(c.in, dest, UrlEncoding::ncr));
    EXPECT_EQ(dest, c.ncr) << show(c.in);
    dest = u"old";
    EXPECT_TRUE(url_encode(c.in, dest, UrlEncoding::utf8));
    EXPECT_EQ(dest, c.utf8) << show(c.in);
  }
  std::u16string dest;
  EXPECT_TRUE(url_encode(u"ab", dest, UrlEncoding::utf8, 7));
  EXPECT_FALSE(url_encode(u"abc", dest, UrlEncoding::utf8, 9));  // nine units need room for ten
  EXPECT_EQ(dest, u"");
}

TEST(EncodeBeyondLatin1, KeepsLatin1AndTheTwoByteLetters) {
  std::u16string dest;
  EXPECT_TRUE(encode_beyond_latin1(u"a\u00E9\u0161\u20AC\U0001F600", dest));
  EXPECT_EQ(dest, u"a\u00E9\u0161&amp;#8364;&amp;#128512;");
}

TEST(EscapeHtmlForXml, NormalisesThenEscapes) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"R&amp;D <b>x</b>&nbsp;", u"R&amp;amp;D &lt;b&gt;x&lt;/b&gt; "},
      {u"&amp;nbsp;&amp;amp;", u" &amp;amp;"},
      {u"a & b", u"a &amp;amp; b"},
      {u"", u""},
  };
  for (auto& c : cases) {
    std::u16string text = c.in, dest;
    EXPECT_TRUE(escape_html_for_xml(text, dest));
    EXPECT_EQ(dest, c.out) << show(c.in);
  }
}

TEST(ShortenWithEllipsis, CutsMarksAndDecodes) {
  struct Case {
    std::u16string in;
    std::size_t capacity;
    std::u16string out;
  } cases[] = {
      {u"0123456789012345678901234567890123456789", 20, u"0123456789012 (...)"},
      {u"short", 20, u"short"},
      {u"0123456789", 11, u"0123456789"},   // fits exactly: no mark
      {u"01234567890", 11, u"0123 (...)"},  // one over: cut and marked
      {u"&lt;b&gt;", 20, u"<b>"},
      {u"&lt;&lt;&lt;&lt;&lt;", 14, u"<&lt (...)"},  // a reference cut in two stays as text
      {u"abcdefghij", 7, u" (...)"},
      {u"abcdefghij", 6, u"abcde"},  // no room for the mark
      {u"abcdefghij", 2, u"a"},
      {u"abcdefghij", 1, u""},
      {u"abcdefghij", 0, u""},
  };
  for (auto& c : cases) {
    std::u16string text = c.in, dest;
    shorten_with_ellipsis(text, dest, c.capacity);
    EXPECT_EQ(text, c.out) << show(c.in) << " capacity " << c.capacity;
    EXPECT_LT(text.size(), std::max<std::size_t>(c.capacity, 1));
  }
}

TEST(KeepAlphanumeric, AsciiLettersAndDigitsOnly) {
  std::u16string code = u" GC-3v\u00E9/W:R T9 ";
  keep_alphanumeric(code);
  EXPECT_EQ(code, u"GC3vWRT9");
  std::u16string long_text(300, u'a');
  keep_alphanumeric(long_text);
  EXPECT_EQ(long_text.size(), 255u);
}

// The fast search answers exactly as the standard one, at every offset and
// across the eight- and sixteen-unit blocks it scans.
TEST(FindText, AgreesWithStandardFind) {
  std::mt19937 rng(7);
  const std::u16string alphabet = u"ab<>\"\u00e9\U0001F600";
  for (int round = 0; round < 4000; ++round) {
    std::u16string text, pattern;
    int n = static_cast<int>(rng() % 100), m = static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) text += alphabet[rng() % alphabet.size()];
    for (int i = 0; i < m; ++i) pattern += alphabet[rng() % alphabet.size()];
    std::size_t from = rng() % (text.size() + 3);
    ASSERT_EQ(tovik::find_text(text, pattern, from), std::u16string_view(text).find(pattern, from)) << round;
  }
}

// A page is mostly long runs without a candidate, which the search passes
// over in wide blocks: a match, or a near miss with the right first and last
// unit, at any offset within or after such a run is found as the standard
// search finds it.
TEST(FindText, AgreesAfterLongRunsWithoutCandidates) {
  std::mt19937 rng(11);
  const std::u16string_view planted[] = {u"<ab>", u"<xb>", u"<a", u"a", u"<abx"};
  for (int round = 0; round < 3000; ++round) {
    std::u16string text(rng() % 300, u'x');
    for (int k = static_cast<int>(rng() % 3); k > 0; --k) {
      std::u16string_view part = planted[rng() % std::size(planted)];
      if (text.size() >= part.size()) text.replace(rng() % (text.size() - part.size() + 1), part.size(), part);
    }
    std::u16string_view pattern = planted[rng() % std::size(planted)];
    std::size_t from = rng() % (text.size() / 2 + 1);
    ASSERT_EQ(tovik::find_text(text, pattern, from), std::u16string_view(text).find(pattern, from)) << round;
  }
}
