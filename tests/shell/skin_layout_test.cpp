/*
 * Checks how skin files are chosen and read. The screen's width and height give a size class,
 * which picks the image files, and a size text such as 640x480, which names the layout file; a
 * probe function tells which special files exist. A layout text is split into lines and the lines
 * into tokens, and a line with a known key and the right count of tokens fills a field of the
 * portrait or landscape layout. The loading tests run this whole path on a temporary skin root,
 * and the last test runs it on the shipped skin. The skin root and the settings are process-wide,
 * so tests that change them also reset them.
 */
#include "shell/skin_layout.hpp"

#include <gtest/gtest.h>

#include <set>

#include "platform/codepage.hpp"
#include "platform/fs.hpp"
#include "shell/settings.hpp"
#include "support/test_support.hpp"

using namespace tovik;
using tovik::test::RecordingSink;
using tovik::test::TempDir;

namespace {

// A probe that sees exactly the listed files.
SkinFileProbe probe(std::set<std::pair<SkinFolder, std::u16string>> files) {
  // The lambda keeps its own copy of the set, so the probe stays valid after this function
  // returns. Folder and name must both match, which lets a test put a file in the wrong folder.
  return [files](SkinFolder f, std::u16string_view name) { return files.count({f, std::u16string(name)}) > 0; };
}
// Stands for a skin without special files, so the plain names must come out.
const SkinFileProbe kNothing = [](SkinFolder, std::u16string_view) { return false; };

// Points the skin at a temporary root for one test.
struct SkinRoot {
  TempDir dir;
  // Both folders must exist before write can put files into them. The settings go back to their
  // defaults, so values left by an earlier test have no influence.
  SkinRoot() {
    make_folders(dir.upath() + u"/COMMON");
    make_folders(dir.upath() + u"/ENG");
    set_skin_root(dir.upath());
    settings = Settings();
  }
  // The destructor body runs before the member dir is destroyed, so the skin root is reset first.
  ~SkinRoot() { set_skin_root(u""); }
  void write(const std::string& rel, const std::string& text) { test::write_text_file(dir.file(rel), text); }
};

}  // namespace

TEST(SkinSizeClass, ClassScaleAndSizeTextOfEveryScreen) {
  // The order of the sides does not matter, and the size text puts the longer side first. A square
  // has its own class only at 240 and 320: 480x480 is unsupported although 480x640 is VGA. A side
  // of 220 gives S220 even next to 480.
  struct Case {
    int w, h;
    SizeClass c;
    const char16_t* text;
  } cases[] = {
      {480, 640, SizeClass::VGA, u"640x480"},         {640, 480, SizeClass::VGA, u"640x480"},
      {240, 320, SizeClass::QVGA, u"320x240"},        {320, 240, SizeClass::QVGA, u"320x240"},
      {480, 240, SizeClass::QVGA, u"480x240"},  // one side below 480 is enough
      {240, 240, SizeClass::S240, u"240x240"},        {320, 320, SizeClass::S320, u"320x320"},
      {300, 300, SizeClass::Unsupported, u"300x300"}, {480, 480, SizeClass::Unsupported, u"480x480"},
      {220, 176, SizeClass::S220, u"220x176"},        {176, 220, SizeClass::S220, u"220x176"},
      {220, 480, SizeClass::S220, u"480x220"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.w << "x" << k.h);
    EXPECT_EQ(size_class(k.w, k.h), k.c);
    // VGA alone is drawn at double scale.
    EXPECT_EQ(class_scale(k.c), k.c == SizeClass::VGA ? 2 : 1);
    EXPECT_EQ(screen_size_text(k.w, k.h), k.text);
  }
  EXPECT_TRUE(is_landscape(320, 240));
  // A square counts as portrait; landscape needs a width greater than the height.
  EXPECT_FALSE(is_landscape(240, 240));
}

TEST(SkinLayoutFile, SpecialFilesAreTakenOnlyWhenPresent) {
  const auto C = SkinFolder::Common;
  // The probe replaces the disk, so the choice is tested without files. The suffix depends on the
  // size: _CUSTOM for 640x480 and 320x320, _STD for 320x240 and 220x176. Without the matching file
  // the plain name is used.
  struct Case {
    const char16_t* size;
    SkinFileProbe exists;
    const char16_t* want;
  } cases[] = {
      {u"640x480", probe({{C, u"640x480_CUSTOM.txt"}}), u"640x480_CUSTOM.txt"},
      {u"640x480", kNothing, u"640x480.txt"},
      {u"320x320", probe({{C, u"320x320_CUSTOM.txt"}}), u"320x320_CUSTOM.txt"},
      {u"320x240", probe({{C, u"320x240_STD.txt"}}), u"320x240_STD.txt"},
      {u"320x240", kNothing, u"320x240.txt"},
      {u"220x176", probe({{C, u"220x176_STD.txt"}}), u"220x176_STD.txt"},
      // Each size has only its own variant, and only in COMMON.
      {u"320x320", probe({{C, u"320x320_STD.txt"}}), u"320x320.txt"},
      {u"640x480", probe({{SkinFolder::Locale, u"640x480_CUSTOM.txt"}}), u"640x480.txt"},
      {u"480x240", kNothing, u"480x240.txt"},
  };
  for (const Case& k : cases) EXPECT_EQ(layout_file_name(k.size, k.exists), k.want) << u16_to_utf8(k.size);
}

TEST(SkinImageFiles, RolesTakeTheirClassFileAndFolder) {
  const auto C = SkinFolder::Common, L = SkinFolder::Locale;
  // A class does not have its own picture for every role, and the replacement differs from role to
  // role. S240 has its own search body but shares the QVGA header, and S220 takes the 240 file for
  // the status icon but the QVGA file for the smiley frame. A class must therefore be looked up
  // per role, not turned into one fixed suffix.
  struct Case {
    SkinRole role;
    SizeClass c;
    SkinFolder folder;
    const char16_t* name;
  } cases[] = {
      {SkinRole::Logo, SizeClass::VGA, C, u"GEOCACHING_VGA.png"},
      {SkinRole::Logo, SizeClass::S220, C, u"GEOCACHING_220.png"},
      {SkinRole::SearchHeader, SizeClass::S240, L, u"SEARCH_HEADER_QVGA.png"},
      {SkinRole::SearchHeader, SizeClass::S320, L, u"SEARCH_HEADER_320.png"},
      {SkinRole::SearchBody, SizeClass::S240, C, u"SEARCH_BODY_240.png"},
      {SkinRole::SearchArrows, SizeClass::S320, C, u"SEARCH_BUTTON_QVGA.png"},
      {SkinRole::SearchArrows, SizeClass::S220, C, u"SEARCH_BUTTON_220.png"},
      {SkinRole::StatusIcon, SizeClass::S220, C, u"ORVANE_LOGO_240.png"},
      {SkinRole::StatusIcon, SizeClass::S320, C, u"ORVANE_LOGO_QVGA.png"},
      {SkinRole::CacheTypeIcon, SizeClass::S240, C, u"CACHE_TYPE_ICON_QVGA.png"},
      {SkinRole::CacheTypeIcon, SizeClass::VGA, C, u"CACHE_TYPE_ICON_VGA.png"},
      {SkinRole::SmileyFrame, SizeClass::S220, C, u"SMILEY_FRAME_QVGA.png"},
      {SkinRole::DetailButton, SizeClass::S220, L, u"CACHE_DETAIL_BUTTON_220.png"},
      {SkinRole::DetailButton, SizeClass::S320, L, u"CACHE_DETAIL_BUTTON_QVGA.png"},
      {SkinRole::DetailButtonFocus, SizeClass::S240, C, u"CACHE_DETAIL_BUTTON_240_FOCUS.png"},
      {SkinRole::DetailButtonFocus, SizeClass::S320, C, u"CACHE_DETAIL_BUTTON_QVGA_FOCUS.png"},
  };
  for (const Case& k : cases) {
    SkinImageFile f = skin_image_file(k.role, k.c, kNothing);
    EXPECT_EQ(f.folder, k.folder) << u16_to_utf8(k.name);
    EXPECT_EQ(f.name, k.name);
  }
  // An unsupported class gives an empty name, which a caller must be ready for before it builds a
  // path.
  EXPECT_EQ(skin_image_file(SkinRole::Logo, SizeClass::Unsupported, kNothing).name, u"");
}

TEST(SkinImageFiles, CustomVariantsAreTakenFromTheirOwnFolder) {
  const auto C = SkinFolder::Common, L = SkinFolder::Locale;
  // The word _CUSTOM comes last before the extension, so after _FOCUS as well. The header lies in
  // the locale folder and the focus frame in COMMON.
  auto both = probe({{L, u"SEARCH_HEADER_320_CUSTOM.png"}, {C, u"CACHE_DETAIL_BUTTON_VGA_FOCUS_CUSTOM.png"}});
  EXPECT_EQ(skin_image_file(SkinRole::SearchHeader, SizeClass::S320, both).name, u"SEARCH_HEADER_320_CUSTOM.png");
  EXPECT_EQ(skin_image_file(SkinRole::DetailButtonFocus, SizeClass::VGA, both).name,
            u"CACHE_DETAIL_BUTTON_VGA_FOCUS_CUSTOM.png");
  // The header's variant only counts in the locale folder, the focus frame's
  // only in COMMON; other classes have no header variant.
  auto wrong = probe({{C, u"SEARCH_HEADER_320_CUSTOM.png"},
                      {L, u"CACHE_DETAIL_BUTTON_VGA_FOCUS_CUSTOM.png"},
                      {L, u"SEARCH_HEADER_VGA_CUSTOM.png"}});
  EXPECT_EQ(skin_image_file(SkinRole::SearchHeader, SizeClass::S320, wrong).name, u"SEARCH_HEADER_320.png");
  EXPECT_EQ(skin_image_file(SkinRole::DetailButtonFocus, SizeClass::VGA, wrong).name,
            u"CACHE_DETAIL_BUTTON_VGA_FOCUS.png");
  EXPECT_EQ(skin_image_file(SkinRole::SearchHeader, SizeClass::VGA, wrong).name, u"SEARCH_HEADER_VGA.png");
}

TEST(LayoutTokenizer, SplitsQuotesAndComments) {
  // The lines are bytes, and the code page decides which characters they become. The last case
  // needs windows-1252, where byte E9 is the letter é.
  ASSERT_TRUE(set_code_page("windows-1252"));
  using V = std::vector<std::u16string>;
  // Blanks, commas, equals signs, angle brackets and the carriage return all separate tokens, and
  // a run of them counts as one, so ",,," makes no empty token. An empty pair of quotes does make
  // one. A semicolon outside quotes ends the line even inside a word: "1;2 3" leaves only 1.
  struct Case {
    std::string line;
    // Inside quotes, separators and semicolons are plain text. A backslash is dropped only before
    // a quote or another backslash, so C:\dir keeps its own. A missing closing quote lets the
    // token run to the end of the line. Byte 01 separates like a blank, while 7F stays in the
    // token.
    V want;
  } cases[] = {
      {"KEY 1,2", {u"KEY", u"1", u"2"}},
      {"PORTLAIT_HEIGHT_MARGIN = 4", {u"PORTLAIT_HEIGHT_MARGIN", u"4"}},
      {"KEY<1>2,,,3\r", {u"KEY", u"1", u"2", u"3"}},
      {"KEY, \"a, b;c=d\"", {u"KEY", u"a, b;c=d"}},
      {"KEY \"say \\\"hi\\\" \\\\ C:\\dir\"", {u"KEY", u"say \"hi\" \\ C:\\dir"}},
      {"KEY \"\" x", {u"KEY", u"", u"x"}},
      {"; a comment, with = signs", {}},
      {"   ; indented comment", {}},
      {"KEY 1;2 3", {u"KEY", u"1"}},
      {"KEY \"open to the end", {u"KEY", u"open to the end"}},
      {"", {}},
      {std::string("K\x01V\x7f"), {u"K", u"V\x7f"}},
      {"KEY \"caf\xe9\"", {u"KEY", u"caf\u00e9"}},
  };
  for (const Case& k : cases) EXPECT_EQ(read_token_line(k.line, 16), k.want) << k.line;
  // The second argument limits the number of tokens; the rest of the line is dropped without an
  // error.
  EXPECT_EQ(read_token_line("A B C D", 2), (V{u"A", u"B"}));
}

TEST(LayoutTokenizer, LinesBreakAtLfAndLongLinesContinue) {
  // A line holds at most 255 characters and the rest goes on as a line of its own: 300 become 255
  // and 45. That makes five lines from a text with three line feeds.
  std::string long_line(300, 'x');
  const std::string text = "a\r\nb\n" + long_line + "\nc";
  auto lines = split_layout_lines(text);
  ASSERT_EQ(lines.size(), 5u);
  // The carriage return stays on the line here; the tokenizer removes it later as a separator.
  EXPECT_EQ(lines[0], "a\r");
  EXPECT_EQ(lines[2].size(), 255u);
  EXPECT_EQ(lines[3].size(), 45u);
  EXPECT_EQ(lines[4], "c");
  std::string many;
  // At most 1024 lines are kept, so the last 76 of these 1100 are dropped.
  for (int i = 0; i < 1100; ++i) many += "L\n";
  EXPECT_EQ(split_layout_lines(many).size(), 1024u);
}

TEST(LayoutValues, KeysOfBothOrientationsAreRead) {
  ScreenLayout layout;
  // The text mixes both line ends and several separators. The faulty lines come after the good
  // ones and repeat their keys, so the checks below show that a refused line leaves the earlier
  // values alone: MAIN_SEARCH_TXT with 3 or 5 numbers stays at 12, 124, 216, 24.
  parse_layout_text(
      "; comment line PORTLAIT_HEIGHT_MARGIN 9\n"
      "PORTLAIT_HEIGHT_MARGIN = 4\r\n"
      "LANDSCAPE_HEIGHT_MARGIN 3\n"
      "PORTLAIT_ORVANE_LOGO_TOP 6\n"
      "PORTLAIT_MAIN_SEARCH_TXT = 12, 124, 216, 24\n"
      "PORTLAIT_MAIN_SEARCH_BTN = 12, 212, 140, 26, \"Search, now\"\n"
      "PORTLAIT_MAIN_SEARCH_LST = 12, 182, 216, 24, 200\n"
      "PORTLAIT_MAIN_SEARCH_SWT = 158, 212, 70, 26, History, Hide\n"
      "LANDSCAPE_MAIN_SEARCH_TXT 8 106 304 22\n"
      // A wrong count of tokens, an unknown key and a key without prefix change nothing.
      "PORTLAIT_MAIN_SEARCH_TXT = 1, 2, 3\n"
      "PORTLAIT_MAIN_SEARCH_TXT = 1, 2, 3, 4, 5\n"
      "PORTLAIT_HEIGHT_MARGIN 7 8\n"
      "PORTLAIT_UNKNOWN 1\n"
      "HEIGHT_MARGIN 5\n",
      layout);
  const OrientationLayout& p = layout.portrait;
  EXPECT_EQ(p.HEIGHT_MARGIN, 4);
  EXPECT_EQ(p.ORVANE_LOGO_TOP, 6);
  EXPECT_EQ(p.MAIN_SEARCH_TXT.x, 12);
  EXPECT_EQ(p.MAIN_SEARCH_TXT.y, 124);
  EXPECT_EQ(p.MAIN_SEARCH_TXT.width, 216);
  EXPECT_EQ(p.MAIN_SEARCH_TXT.height, 24);
  // The quotes matter: without them the comma would split the caption in two and the line would be
  // refused for its count of tokens.
  EXPECT_EQ(p.MAIN_SEARCH_BTN.text, u"Search, now");
  EXPECT_EQ(p.MAIN_SEARCH_BTN.rect.height, 26);
  // The fifth number is the width of the opened list, kept apart from the 216 of the control
  // itself.
  EXPECT_EQ(p.MAIN_SEARCH_LST.drop_width, 200);
  // The two captions are told apart by their order alone: the one for the hidden state comes
  // first.
  EXPECT_EQ(p.MAIN_SEARCH_SWT.text_hidden, u"History");
  EXPECT_EQ(p.MAIN_SEARCH_SWT.text_shown, u"Hide");
  // Keys no line gives stay 0 and empty.
  EXPECT_EQ(p.MAIN_SEARCH_HST.rect.width, 0);
  EXPECT_EQ(p.MAIN_SEARCH_ADD.text, u"");
  const OrientationLayout& l = layout.landscape;
  EXPECT_EQ(l.HEIGHT_MARGIN, 3);
  EXPECT_EQ(l.MAIN_SEARCH_TXT.width, 304);
  // Only the portrait key was given. Landscape does not borrow the 6 from it, so a skin has to
  // state each value for both orientations.
  EXPECT_EQ(l.ORVANE_LOGO_TOP, 0);
  EXPECT_EQ(&layout.for_screen(320, 240), &layout.landscape);
  // A square screen uses the portrait values, in line with is_landscape.
  EXPECT_EQ(&layout.for_screen(240, 240), &layout.portrait);
}

TEST(LayoutValues, CaptionsAreBoundedByTheirCapacity) {
  ScreenLayout layout;
  // The whole line has 235 characters and so stays below the limit of 255. The cut tested here
  // therefore comes from the caption's capacity, which keeps one place free, and not from the
  // splitting of long lines.
  std::string caption(200, 'W');
  parse_layout_text("PORTLAIT_MAIN_SEARCH_ADD 1 2 3 4 \"" + caption + "\"\n", layout);
  EXPECT_EQ(layout.portrait.MAIN_SEARCH_ADD.text.size(), kLayoutTextCapacity - 1);
}

TEST(TargetCursor, DefaultsForTheScaleThenTheFile) {
  // The defaults fill only the arrays that belong to the scale: scale 1 sets the QVGA ones and
  // scale 2 the VGA ones, with every number doubled, so -28 becomes -56. The arrays checked for
  // the other scale stay at zero.
  TargetCursorSet s1;
  set_target_cursor_defaults(s1, 1);
  EXPECT_EQ(s1.TARGET_CURSOR_QVGA_PORT, (std::array<int, 6>{0, -28, 8, -10, -8, -10}));
  EXPECT_EQ(s1.TARGET_CURSOR_QVGA_LAND, s1.TARGET_CURSOR_QVGA_PORT);
  EXPECT_EQ(s1.TARGET_CURSOR_VGA_PORT, (std::array<int, 6>{}));
  TargetCursorSet s2;
  set_target_cursor_defaults(s2, 2);
  // for_screen picks the array by scale first and then by orientation, where true means landscape.
  EXPECT_EQ(s2.for_screen(2, true), (std::array<int, 6>{0, -56, 16, -20, -16, -20}));
  EXPECT_EQ(s2.TARGET_CURSOR_QVGA_LAND, (std::array<int, 6>{}));

  // The text is read over the defaults, so these must be set first; a refused line then leaves
  // usable numbers behind. Here landscape changes and portrait keeps its values.
  parse_target_cursor_text(
      "TARGET_CURSOR_VGA_LAND = 0, -60, 20, -24, -20, -24\n"
      "TARGET_CURSOR_VGA_PORT = 1, 2, 3\n",  // wrong count: the default stays
      s2);
  EXPECT_EQ(s2.for_screen(2, true), (std::array<int, 6>{0, -60, 20, -24, -20, -24}));
  EXPECT_EQ(s2.for_screen(2, false), (std::array<int, 6>{0, -56, 16, -20, -16, -20}));
}

TEST(TargetCursor, MissingFileGivesTheDefaults) {
  SkinRoot root;
  RecordingSink sink;
  TargetCursorSet s = load_target_cursor(1);
  EXPECT_EQ(s.TARGET_CURSOR_QVGA_PORT, (std::array<int, 6>{0, -28, 8, -10, -8, -10}));
  // A missing cursor file is a normal case and shows no message, unlike a missing layout file.
  EXPECT_TRUE(sink.numbers().empty());
  // The file is read anew at each call, so the next load already uses these numbers.
  root.write("COMMON/TargetCursor.txt", "TARGET_CURSOR_QVGA_PORT 0 -30 9 -11 -9 -11\n");
  EXPECT_EQ(load_target_cursor(1).TARGET_CURSOR_QVGA_PORT, (std::array<int, 6>{0, -30, 9, -11, -9, -11}));
}

TEST(LoadScreenLayout, FailuresShowTheFileMessageThenTheScreenSize) {
  SkinRoot root;
  RecordingSink sink;
  ScreenLayout layout;
  // The size text names the file with the longer side first, so a screen of 480x640 looks for
  // 640x480.txt. A failure gives two messages in a fixed order: 1010 with the path, then 1100 with
  // the screen size.
  EXPECT_FALSE(load_screen_layout(console_owner(), 480, 640, layout));
  ASSERT_EQ(sink.numbers(), (std::vector<int>{1010, 1100}));
  auto messages = sink.messages();
  EXPECT_NE(messages[0].text.find(u"/COMMON/640x480.txt]"), std::u16string::npos);
  EXPECT_NE(messages[1].text.find(u"[640x480]"), std::u16string::npos);

  sink.clear();
  // An empty file is told apart from a missing one: it gives 1011, and the size 0 stands in the
  // message.
  root.write("COMMON/640x480.txt", "");
  EXPECT_FALSE(load_screen_layout(console_owner(), 640, 480, layout));
  ASSERT_EQ(sink.numbers(), (std::vector<int>{1011, 1100}));
  EXPECT_NE(sink.messages()[0].text.find(u"640x480.txt SIZE:0]"), std::u16string::npos);

  // A folder in the file's place cannot be read.
  sink.clear();
  make_folder(root.dir.upath() + u"/COMMON/320x240.txt");
  EXPECT_FALSE(load_screen_layout(console_owner(), 240, 320, layout));
  EXPECT_EQ(sink.numbers(), (std::vector<int>{1010, 1100}));

  // Without an owner nothing is shown.
  sink.clear();
  // The return value is the only sign of the failure here, so a caller without an owner must check
  // it.
  EXPECT_FALSE(load_screen_layout(kNoOwner, 300, 300, layout));
  EXPECT_TRUE(sink.numbers().empty());
}

TEST(LoadScreenLayout, ReadsTheChosenFile) {
  SkinRoot root;
  RecordingSink sink;
  root.write("COMMON/640x480.txt", "PORTLAIT_HEIGHT_MARGIN 8\n");
  ScreenLayout layout;
  ASSERT_TRUE(load_screen_layout(console_owner(), 480, 640, layout));
  EXPECT_EQ(layout.portrait.HEIGHT_MARGIN, 8);
  // The special file wins as soon as it exists, because the choice is made again at each load.
  // Turning the screen changes nothing, as both ways round share one file.
  root.write("COMMON/640x480_CUSTOM.txt", "PORTLAIT_HEIGHT_MARGIN 10\n");
  ASSERT_TRUE(load_screen_layout(console_owner(), 640, 480, layout));
  EXPECT_EQ(layout.portrait.HEIGHT_MARGIN, 10);
  EXPECT_TRUE(sink.numbers().empty());
}

TEST(InitialSearchMode, RemembersTheLastModeOnlyWhenAsked) {
  settings = Settings();
  // With remembering off, the fixed mode counts and the last one is ignored. With it on, the last
  // mode 7 is used, and 12 falls back to 0. This check is needed here as well, because the global
  // can be set without passing through the loading of the settings.
  settings.REG_SEARCH_MODE = 4;
  settings.REG_SEARCH_MODE_LAST = 7;
  EXPECT_EQ(initial_search_mode(), 4);
  settings.REG_SEARCH_MODE_REMEMBER_LAST = 1;
  EXPECT_EQ(initial_search_mode(), 7);
  settings.REG_SEARCH_MODE_LAST = 12;
  EXPECT_EQ(initial_search_mode(), 0);
  settings = Settings();
}

TEST(ShippedLayouts, EverySizeHasBothOrientationsFilled) {
  // The shipped skin in the source tree; every control of both orientations is
  // given, with its texts.
  set_skin_root(utf8_to_u16(test::source_path("resources/share/Skin")));
  settings = Settings();
  RecordingSink sink;
  // One screen for each of the five supported classes. The order of the sides does not matter, so
  // one way round is enough to reach each layout file, and every file must fill both orientations.
  for (auto [w, h] : {std::pair{480, 640}, {240, 320}, {240, 240}, {320, 320}, {176, 220}}) {
    ScreenLayout layout;
    ASSERT_TRUE(load_screen_layout(console_owner(), w, h, layout)) << w << "x" << h;
    // The reader skips unknown keys and wrong counts silently and leaves the field at 0 or empty.
    // Asking for positive numbers and filled texts therefore finds a misspelt or incomplete line
    // that no message would tell of.
    for (const OrientationLayout* o : {&layout.portrait, &layout.landscape}) {
      EXPECT_GT(o->HEIGHT_MARGIN, 0);
      EXPECT_GT(o->ORVANE_LOGO_TOP, 0);
      for (const LayoutRect& r :
           {o->MAIN_SEARCH_TXT, o->MAIN_SEARCH_LAT, o->MAIN_SEARCH_LAT_TXT, o->MAIN_SEARCH_LON, o->MAIN_SEARCH_LON_TXT,
            o->MAIN_SEARCH_BTN.rect, o->MAIN_SEARCH_LST.rect, o->MAIN_SEARCH_HST.rect, o->MAIN_SEARCH_ADD.rect,
            o->MAIN_SEARCH_GPS_BTN.rect, o->MAIN_SEARCH_SWT.rect}) {
        // Width and height must be positive for a control to be seen; x and y are not tested.
        EXPECT_GT(r.width, 0);
        EXPECT_GT(r.height, 0);
      }
      EXPECT_FALSE(o->MAIN_SEARCH_BTN.text.empty());
      EXPECT_FALSE(o->MAIN_SEARCH_ADD.text.empty());
      EXPECT_FALSE(o->MAIN_SEARCH_GPS_BTN.text.empty());
      EXPECT_FALSE(o->MAIN_SEARCH_SWT.text_hidden.empty());
      EXPECT_FALSE(o->MAIN_SEARCH_SWT.text_shown.empty());
      EXPECT_GT(o->MAIN_SEARCH_LST.drop_width, 0);
      EXPECT_GT(o->MAIN_SEARCH_HST.drop_width, 0);
    }
  }
  // Loading the shipped files must not show a single message.
  EXPECT_TRUE(sink.numbers().empty());
  set_skin_root(u"");
}
