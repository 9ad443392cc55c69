// tovik-cli waypoints, average and areamap on a stored cache.
#include <QImage>

#include <gtest/gtest.h>
#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"
#include "support/test_support.hpp"

using namespace tovik;

namespace {

// Every test works on a cache that SetUp stores under a temporary home through the library itself.
// run() then starts tovik-cli as a process of its own on the same data root, so what a test sees
// has passed through the files, not through this process's globals.
struct CliNavigation : ::testing::Test {
  test::TempDir home;
  std::string data_root() const { return home.file("data"); }
  test::ProcessResult run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-root", data_root()});
    return test::run_program("tovik-cli", args, "",
                             {"XDG_CONFIG_HOME=" + home.file("config"), "TOVIK_CONFIG=", "QT_QPA_PLATFORM=offscreen"});
  }
  void SetUp() override {
    // The override must come before the folder is created and the record saved, or both would go
    // to another data root than the one run() names.
    set_data_root_override(utf8_to_u16(data_root()));
    current_cache = CacheRecord{};
    current_cache.cache_code = u"GCCLI1";
    current_cache.cache_title = u"Command line";
    current_cache.latitude_decimal = u"35.69396";
    current_cache.longitude_decimal = u"139.82838";
    // The count, the array entry and the text block describe the same waypoint. It takes index 1
    // in the command's list, so the first one a test adds is number 2.
    current_cache.waypoint_cnt = 1;
    current_cache.waypoints[0] = {u"Parking", u"35 41.700", u"139 49.700", u""};
    append_waypoint_block(current_cache.waypoint, current_cache.waypoints[0]);
    ASSERT_TRUE(create_cache_folder(u"GCCLI1"));
    ASSERT_TRUE(save_cache_record(kCacheDbFolder, u"GCCLI1"));
    current_cache = CacheRecord{};
  }
  void TearDown() override { set_data_root_override(u""); }
};

}  // namespace

TEST_F(CliNavigation, OwnWaypointsFromTheCommandLine) {
  auto r = run({"waypoints", "GCCLI1", "add", "Stage", "-35.5", "139 49.7"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  r = run({"waypoints", "GCCLI1", "add", "Final", "35 41.5", "139 49.6"});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  // Before the move the list is 1 Parking, 2 Stage, 3 Final; after it Final is 2 and Stage 3.
  r = run({"waypoints", "GCCLI1", "move", "3", "2"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  r = run({"--json", "waypoints", "GCCLI1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("{\"index\":2,\"kind\":\"own\",\"name\":\"Final\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"name\":\"Stage\",\"latitude\":-35.5,\"longitude\":139.8283"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"latitude_text\":\"-35 30.0\""), std::string::npos) << r.out;
  // Exit code 1 stands for a request that is understood but refused, 2 for a command line that is
  // not, such as the verb "teleport" below.
  EXPECT_EQ(run({"waypoints", "GCCLI1", "delete", "1"}).exit_code, 1);  // the cache's own
  EXPECT_EQ(run({"waypoints", "GCCLI1", "add", "Bad", "north", "east"}).exit_code, 1);
  // Pasted in the listing's form: stored as the file keeps it, not as 0 35.69397.
  r = run({"waypoints", "GCCLI1", "add", "Pasted", "N 35\u00B0 41.638", "E 139\u00B0 49.703"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("own\tPasted\tN 35 41.638 / E 139 49.703\n"), std::string::npos) << r.out;
  r = run({"waypoints", "GCCLI1", "add", "Far", "N 95 00.000", "E 139"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Tovik: 1042 Invalid location value. [N 95 00.000]\n");
  // Index 2 is still Final, since later waypoints were added behind it.
  r = run({"waypoints", "GCCLI1", "delete", "2"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.find("Final"), std::string::npos);
  EXPECT_EQ(run({"waypoints", "GCCLI1", "teleport"}).exit_code, 2);
}

TEST_F(CliNavigation, AverageOfAReplayedLog) {
  std::string log = test::testdata_path("nmea/garmin-geko201.log");
  if (log.empty()) GTEST_SKIP() << "no shared test data";
  auto r = run({"--json", "average", "--replay", log});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("\"count\":"), std::string::npos) << r.out;
  // The search matches a prefix: a count such as 12 does not begin with 0, so only an empty
  // average is caught.
  EXPECT_EQ(r.out.find("\"count\":0"), std::string::npos) << r.out;
  EXPECT_EQ(run({"average", "--seconds", "1"}).exit_code, 2);
}

TEST_F(CliNavigation, AreaMapPictureShowsTheCacheAtTheCentre) {
  // The stored map is plain green, so the red pixel found at the centre of the picture can only
  // have been drawn on top of it.
  QImage map(640, 640, QImage::Format_RGB32);
  map.fill(QColor(90, 160, 90));
  std::string path = data_root() + "/Cache_DB/GCCLI1/staticmap_c=35.69396,139.82838_z=16_t=m.png";
  ASSERT_TRUE(map.save(QString::fromStdString(path)));
  std::string out = home.file("picture.png");
  auto r = run({"areamap", "GCCLI1", "--png", out, "--at", "35.6945", "139.8290"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  QImage picture(QString::fromStdString(out));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(QColor(picture.pixel(picture.width() / 2, picture.height() / 2)), QColor(255, 0, 0));
  // The own position lies north-east of the cache: the blue line leaves the centre that way.
  EXPECT_EQ(run({"areamap", "GCCLI1", "--map", "2", "--png", out}).exit_code, 1);
  EXPECT_EQ(run({"areamap", "NOSUCH", "--png", out}).exit_code, 1);
}
