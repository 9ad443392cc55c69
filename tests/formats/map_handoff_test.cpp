// Handing positions and files to the map program: the program and arguments
// chosen, what the program really receives, and what is refused.
#include "formats/map_handoff.hpp"

#include <gtest/gtest.h>

#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "platform/text.hpp"
#include "shell/settings.hpp"
#include "store/cache_record.hpp"
#include "support/recording_program.hpp"
#include "support/test_support.hpp"

namespace tovik::test {
namespace {

// The functions under test read the global settings, current_cache and install configuration, so
// each test begins with default settings and leaves all three reset behind it.
class MapHandoff : public ::testing::Test {
 protected:
  void SetUp() override { settings = Settings{}; }
  void TearDown() override {
    settings = Settings{};
    current_cache = CacheRecord{};
    reset_install_config();
  }
  std::string received() { return recorder.arguments(); }
  TempDir dir;
  RecordingProgram recorder;
  // Members are initialised in the order they are declared, so this has to stay below recorder,
  // whose path it reads.
  const std::string program = recorder.path();
  RecordingSink sink;
};

TEST_F(MapHandoff, DesktopOpenerWhenNoProgramIsSet) {
  // The flag tells what the target is: true for an address, false for a file.
  MapCommand c = map_command(u"/data/HTTP_Log/GoogleMap.kml", false);
  EXPECT_EQ(c.program, u"/usr/bin/xdg-open");
  EXPECT_EQ(c.arguments, std::vector<std::u16string>{u"/data/HTTP_Log/GoogleMap.kml"});
  set_install_setting("maps.kml_arguments", "--ignored");
  EXPECT_EQ(map_command(u"geo:1.000000,2.000000", true).arguments,
            std::vector<std::u16string>{u"geo:1.000000,2.000000"});
}

TEST_F(MapHandoff, ProgramGetsThePositionWithItsArguments) {
  settings.REG_GOOGLE_MAP_PATH = utf8_to_u16(program);
  // The quotes keep "Target Location" together as one argument, and "%s" marks where the position
  // goes.
  set_install_setting("maps.position_arguments", "--at %s --title \"Target Location\"");
  // The number after each coordinate gives its sign: 1 leaves the latitude positive, 0 turns
  // 139.83012 into -139.830120.
  ASSERT_TRUE(map_position(u"Target Location", 35.69488, 1, 139.83012, 0).ok());
  EXPECT_EQ(received(), "--at\ngeo:35.694880,-139.830120\n--title\nTarget Location\n");
  // Without "%s" the target comes last.
  set_install_setting("maps.kml_arguments", "-k");
  std::string kml = dir.file("map.kml");
  write_text_file(kml, "<kml/>");
  ASSERT_TRUE(open_map(utf8_to_u16(kml), false));
  EXPECT_EQ(received(), "-k\n" + kml + "\n");
}

TEST_F(MapHandoff, CurrentCacheNeedsItsDecimalCoordinates) {
  settings.REG_GOOGLE_MAP_PATH = utf8_to_u16(program);
  current_cache.cache_code = u"GC3VWRT";
  current_cache.cache_title = u"R&D";
  current_cache.latitude_decimal = u"-33.85678";
  current_cache.longitude_decimal = u"151.215";
  ASSERT_TRUE(map_current_cache().ok());
  EXPECT_EQ(received(), "geo:-33.856780,151.215000\n");
  for (std::u16string bad : {u"", u"35,5", u"91", u"35; rm -rf /"}) {
    // Only the latitude changes, so it alone causes the refusal: it is empty, has a comma for a
    // point, lies beyond 90, or has text after the number.
    current_cache.latitude_decimal = bad;
    EXPECT_EQ(map_current_cache().message, Message::of(1042, u"GC3VWRT"));
  }
  // A latitude of exactly 0 counts as no position, even beside a usable longitude.
  EXPECT_EQ(map_position(u"Target Location", 0.0, 1, 139.0, 1).message, Message::of(1042, u"Target Location"));
}

TEST_F(MapHandoff, OnlyWebAndGeoAddressesAndExistingProgramsAndFiles) {
  settings.REG_GOOGLE_MAP_PATH = utf8_to_u16(program);
  for (std::u16string bad : {u"file:///etc/passwd", u"javascript:alert(1)", u"geo:", u"geo:1,2 --exec=x",
                             u"http://a\nb", u"/no/such/file.kml", u""}) {
    // The message carries the refused target itself, so the user sees what was not opened.
    EXPECT_EQ(open_map(bad, true).why(), Message::of(1015, bad)) << u16_to_utf8(bad);
  }
  EXPECT_TRUE(is_map_address(u"https://maps.example/?q=1"));
  // Letter case in the scheme makes no difference.
  EXPECT_TRUE(is_map_address(u"GEO:1,2"));
  settings.REG_GOOGLE_MAP_PATH = utf8_to_u16(dir.file("missing-program"));
  Outcome missing = map_position(u"x", 1.0, 1, 2.0, 1);
  ASSERT_EQ(missing.message.number, 1015);
  // Here the message has to name the program that is missing, not the position.
  EXPECT_NE(missing.message.argument.find(u"missing-program"), std::u16string::npos);
  // A name without a folder is found on PATH.
  settings.REG_GOOGLE_MAP_PATH = u"sh";
  // Where sh lives differs between systems, so only the leading slash of a full path is checked.
  EXPECT_EQ(map_command(u"geo:1,2", true).program.substr(0, 1), u"/");
}

}  // namespace
}  // namespace tovik::test
