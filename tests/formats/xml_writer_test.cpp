/*
 * Checks that XmlWriter's output says exactly what it was given and that xml_coordinate lets
 * through only finite degrees in range. The writer's methods append to one buffer and can be
 * chained, and bytes() or take() reads the result. text and attribute_value escape, prepared keeps
 * references already made, and markup goes in as it stands. The last test has xmllint parse a
 * written file, a check of the escaping that does not rest on expected strings typed here.
 */
#include "formats/xml_writer.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "support/test_support.hpp"

using namespace tovik;

TEST(XmlWriter, EscapesTextAndAttributesExactlyOnce) {
  struct Case {
    std::u16string in;
    std::string text;
    std::string attribute;
  } cases[] = {
      {u"Fox & Hare", "Fox &amp; Hare", "Fox &amp; Hare"},
      {u"Fox &amp; Hare", "Fox &amp;amp; Hare", "Fox &amp;amp; Hare"},  // a literal "&amp;" stays literal
      {u"<b>\"it's\"</b>", "&lt;b&gt;&quot;it&apos;s&quot;&lt;/b&gt;", "&lt;b&gt;&quot;it&apos;s&quot;&lt;/b&gt;"},
      {u"a\tb\nc\rd", "a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
      {u"\u00E9\u010C\u3042\U0001F600", "\xC3\xA9\xC4\x8C\xE3\x81\x82\xF0\x9F\x98\x80",
       "\xC3\xA9\xC4\x8C\xE3\x81\x82\xF0\x9F\x98\x80"},
      {u"", "", ""},
  };
  for (auto& c : cases) {
    EXPECT_EQ(XmlWriter().text(c.in).bytes(), c.text) << u16_to_utf8(c.in);
    // Tab, line feed and carriage return become references in attributes only, because an XML
    // parser turns the raw characters there into spaces.
    EXPECT_EQ(XmlWriter().attribute_value(c.in).bytes(), c.attribute) << u16_to_utf8(c.in);
  }
}

TEST(XmlWriter, DropsWhatXml10ForbidsEverywhere) {
  std::u16string bad;
  for (char16_t c = 0; c < 0x20; ++c) bad.push_back(c);
  bad += u"x";
  bad.push_back(0xD800);  // lone high surrogate
  // The y keeps the two surrogates apart; side by side, D800 and DC00 would be a valid pair,
  // U+10000.
  bad += u"y";
  bad.push_back(0xDC00);  // lone low surrogate
  bad.push_back(0xFFFE);
  bad.push_back(0xFFFF);
  bad.push_back(0xDBFF);  // high surrogate at the very end
  EXPECT_EQ(XmlWriter().text(bad).bytes(), "\t\n\rxy");
  EXPECT_EQ(XmlWriter().attribute_value(bad).bytes(), "&#9;&#10;&#13;xy");
  // prepared skips the escaping but not this filter.
  EXPECT_EQ(XmlWriter().prepared(bad).bytes(), "\t\n\rxy");
  // U+FFFD and the last plane stay.
  EXPECT_EQ(XmlWriter().text(u"\uFFFD\U0010FFFD").bytes(), "\xEF\xBF\xBD\xF4\x8F\xBF\xBD");
  for (char32_t c : {U'\0', U'\x01', U'\x1F', char32_t(0xD800), char32_t(0xDFFF), char32_t(0xFFFE), char32_t(0xFFFF),
                     char32_t(0x110000)})
    EXPECT_FALSE(xml_allows(c)) << static_cast<unsigned>(c);
  // The allowed neighbours of the forbidden ranges: D7FF and E000 enclose the surrogates, FFFD
  // comes right before FFFE and 10000 right after FFFF.
  for (char32_t c :
       {U'\t', U'\n', U'\r', U' ', char32_t(0xD7FF), char32_t(0xE000), char32_t(0xFFFD), char32_t(0x10000)})
    EXPECT_TRUE(xml_allows(c)) << static_cast<unsigned>(c);
}

TEST(XmlWriter, PreparedTextKeepsItsReferencesAndLinesEndAsTheFormatSays) {
  XmlWriter w;
  // attribute supplies the space before the name and the quotes. Sent through text instead of
  // prepared, "&amp;amp;" would come out as "&amp;amp;amp;".
  w.markup("  <a").attribute("id", u"1&2").markup(">").prepared(u"R&amp;amp;D &lt;b&gt;").markup("</a>").end_line();
  w.text_element("    ", "name", u"A < B").line("</gpx>");
  EXPECT_EQ(w.bytes(), "  <a id=\"1&amp;2\">R&amp;amp;D &lt;b&gt;</a>\r\n    <name>A &lt; B</name>\r\n</gpx>\r\n");
  XmlWriter lf(LineEnd::lf);
  lf.line("<x/>");
  EXPECT_EQ(lf.bytes(), "<x/>\n");
  std::string taken = lf.take();
  EXPECT_EQ(taken, "<x/>\n");
  EXPECT_EQ(lf.size(), 0u);
}

TEST(XmlCoordinates, OnlyFiniteNumbersInRange) {
  struct Case {
    std::u16string in;
    CoordinateAxis axis;
    std::optional<std::string> out;
  } cases[] = {
      {u"35.693970", CoordinateAxis::latitude, "35.693970"},  // written as stored
      {u"-139.82838", CoordinateAxis::longitude, "-139.82838"},
      {u"90", CoordinateAxis::latitude, "90"},
      {u"-180.0", CoordinateAxis::longitude, "-180.0"},
      {u"3.5e1", CoordinateAxis::latitude, "35.000000"},  // another notation is rewritten
      {u"90.000001", CoordinateAxis::latitude, std::nullopt},
      {u"100", CoordinateAxis::latitude, std::nullopt},
      {u"100", CoordinateAxis::longitude, "100"},
      {u"180.5", CoordinateAxis::longitude, std::nullopt},
      {u"", CoordinateAxis::latitude, std::nullopt},
      {u"---", CoordinateAxis::latitude, std::nullopt},
      {u"NaN", CoordinateAxis::latitude, std::nullopt},
      {u"inf", CoordinateAxis::longitude, std::nullopt},
      {u"35,5", CoordinateAxis::latitude, std::nullopt},
      {u"35.5\" onload=\"x", CoordinateAxis::latitude, std::nullopt},
  };
  // A plain decimal in range keeps its digits, so "-180.0" does not become "-180.000000". The
  // number must fill the whole string: in the last case 35.5 alone would pass, but the text after
  // it makes the result empty.
  for (auto& c : cases) EXPECT_EQ(xml_coordinate(c.in, c.axis), c.out) << u16_to_utf8(c.in);
  EXPECT_EQ(xml_coordinate(35.6939701, CoordinateAxis::latitude), "35.693970");
  // Without a third argument six decimals are written; here it asks for five.
  EXPECT_EQ(xml_coordinate(-0.5, CoordinateAxis::longitude, 5), "-0.50000");
  EXPECT_EQ(xml_coordinate(std::nan(""), CoordinateAxis::latitude), std::nullopt);
  EXPECT_EQ(xml_coordinate(std::numeric_limits<double>::infinity(), CoordinateAxis::longitude), std::nullopt);
  EXPECT_EQ(xml_coordinate(-90.5, CoordinateAxis::latitude), std::nullopt);
}

namespace {
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};
}  // namespace

TEST(XmlCoordinates, WrittenWithAPointWhateverTheLocale) {
  // The C++ locale with a decimal comma, and the C library's too when the
  // machine has such a locale.
  std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  // The C++ locale set above has no name, so it cannot be counted on to change the C library's as
  // well. setlocale returns null for a locale that is not installed; if none is found, only the
  // C++ half is tested.
  const char* c_locale = nullptr;
  for (const char* n : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
    if ((c_locale = std::setlocale(LC_ALL, n))) break;
  EXPECT_EQ(xml_coordinate(35.5, CoordinateAxis::latitude), "35.500000");
  EXPECT_EQ(xml_coordinate(u"35.5", CoordinateAxis::latitude), "35.5");
  // Exercises both directions: the string must be read with a point and the value written with
  // one. A reader expecting a comma would stop after the 3.
  EXPECT_EQ(xml_coordinate(u"3.55e1", CoordinateAxis::latitude), "35.500000");
  // Both locales are global to the process and would otherwise reach the tests that run after this
  // one.
  std::locale::global(old);
  if (c_locale) std::setlocale(LC_ALL, "C.UTF-8");
}

// xmllint reads back exactly the text the writer was given, forbidden
// characters aside.
TEST(XmlWriter, AnXmlParserReadsBackTheTextGiven) {
  if (!path_is_file(u"/usr/bin/xmllint")) GTEST_SKIP() << "xmllint is not installed";
  // Holds "&amp;" and "&#65;" as plain text, which must come back as typed rather than as "&" and
  // "A", and "]]>", which XML does not allow unescaped in text.
  std::u16string nasty = u"Fox & Hare <\"quoted\"> 'single' \u00E9\u3042\U0001F600 ]]> &amp; &#65;";
  XmlWriter w;
  w.line("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
  w.markup("<r").attribute("a", nasty).markup(">");
  // The two control characters are added to the text alone and must vanish, so the expected answer
  // is nasty without them.
  w.text(nasty + u"\x01\x0B").markup("</r>").end_line();
  test::TempDir dir;
  std::string path = dir.file("t.xml");
  ASSERT_TRUE(write_file_atomic(utf8_to_u16(path), w.bytes()));
  auto text = test::run_program("/usr/bin/xmllint", {"--xpath", "string(/r)", path});
  EXPECT_EQ(text.exit_code, 0) << text.err;
  EXPECT_EQ(text.out, u16_to_utf8(nasty) + "\n");  // xmllint ends its answer with a line feed
  auto attr = test::run_program("/usr/bin/xmllint", {"--xpath", "string(/r/@a)", path});
  EXPECT_EQ(attr.out, u16_to_utf8(nasty) + "\n");
}
