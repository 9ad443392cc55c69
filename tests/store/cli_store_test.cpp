// tovik-cli show, list, lists and favorites on a store made by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "store/cache_list_files.hpp"
#include "store/cache_record.hpp"
#include "store_fixture.hpp"

using namespace tovik;
using tovik::test::StoreTest;

namespace {

// The static is built on the first call and then shared, so the returned reference stays valid for
// the whole run.
Questions& box_questions() {
  static BoxQuestions questions(console_owner());
  return questions;
}

// The store is written in this process through the library and read by tovik-cli in another, so
// the two share nothing but the files under root.
class CliStoreTest : public StoreTest {
 protected:
  // Takes args by value because it puts the data root in front of them, ahead of the subcommand:
  // show GC77 becomes --data-root, the path, show, GC77. The environment keeps configuration
  // inside the test folder and fixes time zone and locale, so the output does not depend on the
  // machine.
  test::ProcessResult cli(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-root", root.path() + "/data"});
    return test::run_program("tovik-cli", args, "",
                             {"XDG_CONFIG_HOME=" + root.file("config"), "XDG_DATA_HOME=" + root.file("xdg"),
                              "TOVIK_CONFIG=", "TZ=UTC", "LC_ALL=C.UTF-8"});
  }
  // Values are picked for their output: quotes and an accent in the title, a line break in the
  // description, and a log type without a name. A test that needs an empty store must do its
  // checks before calling this.
  void make_store() {
    CacheRecord& r = current_cache;
    r.cache_code = u"GC77";
    r.cache_type = 4;
    r.cache_title = u"Caf\u00E9 \"Puzzle\"";
    r.difficulty = 5;
    r.terrain = 99;  // out of range: shown as unknown
    r.description = u"two\r\nlines";
    CacheWaypoint w{u"FN Final Location", u"35 41.000", u"139 49.000", u"dig"};
    append_waypoint_block(r.waypoint, w);
    r.log_count = 2;
    r.logs[0] = {2, u"2025-01-02", u"Seeker", u"no luck", 0};
    r.logs[1] = {42, u"2025-01-03", u"Other", u"odd type", 1};
    r.inventory_count = 1;
    r.inventory[0] = {u"g-1", u"Travel Bug"};
    ASSERT_TRUE(report(console_owner(), save_cache_record(kCacheDbFolder, u"GC77")));
    ASSERT_TRUE(report(console_owner(), set_cache_marker(u"GC77", u"fnd", true)));
    // Set after fnd but printed before it, so the markers line does not follow the order of
    // setting.
    ASSERT_TRUE(report(console_owner(), set_cache_marker(u"GC77", u"dis", true)));
    ASSERT_TRUE(report(console_owner(), write_favourite_points(u"GC77", 12)));
    std::u16string wpt;
    append_waypoint_block(wpt, {u"My spot", u"35 40.000", u"139 48.000", u"mine"});
    // The user's own waypoints are in a separate .wpt file beside the record, in the same block
    // layout and UTF-16LE encoding.
    test::write_text_file(data("Cache_DB/GC77/GC77.wpt"), utf16le(wpt));

    cache_list.cache_count = 2;
    cache_list.summaries[0].cache_code = u"GC77";
    cache_list.summaries[0].cache_title = u"First";
    cache_list.summaries[0].cache_type = 4;
    cache_list.summaries[1].cache_code = u"GC78";
    cache_list.summaries[1].cache_title = u"Second";
    // The list is stored twice, here as the previous list and below under a title, so list can be
    // tried without and with a name.
    ASSERT_TRUE(report(console_owner(), write_cache_list(kHttpLogFolder, kPreviousListFile, false)));
    ASSERT_TRUE(report(console_owner(), save_current_list_as(u"Weekend trip", box_questions())));
  }
};

}  // namespace

TEST_F(CliStoreTest, ShowPrintsTheRecordInBothForms) {
  make_store();
  auto r = cli({"show", "GC77"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Each expected piece is searched for separately, so the order of the lines is not checked. Type
  // 42 has no name, which leaves two blanks before (42), and a line break inside the description
  // is indented by four blanks.
  for (const char* line :
       {"cache_code: GC77\n", "cache_type: 4 Mystery/Puzzle Cache\n", "cache_title: Caf\xC3\xA9 \"Puzzle\"\n",
        "difficulty: 5 (2.5)\n", "terrain: 99 (?)\n", "description: two\n    lines\n",
        "log 1: Didn't find it (2) | 2025-01-02 | Seeker\n", "log 2:  (42) | 2025-01-03 | Other | images\n",
        "inventory 1: Travel Bug | g-1\n", "waypoint 1: FN Final Location | 35 41.000 139 49.000 | dig\n",
        "user_waypoint 1: My spot | 35 40.000 139 48.000 | mine\n", "markers: dis fnd\n", "fav: 12\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n--- in ---\n" << r.out;

  r = cli({"--json", "show", "GC77"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The description contains CR LF, so a single newline in the output also shows that line breaks
  // inside values are escaped.
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one object a line: " << r.out;
  auto cache = nlohmann::json::parse(r.out);
  EXPECT_EQ(cache["code"], "GC77");
  EXPECT_EQ(cache["type"], 4);
  EXPECT_EQ(cache["type_name"], "Mystery/Puzzle Cache");
  // JSON gives the rating itself, 5 half steps as 2.5, and null for 99, where the text form prints
  // the raw 99 with a question mark.
  EXPECT_EQ(cache["difficulty"], 2.5);
  EXPECT_TRUE(cache["terrain"].is_null());  // out of range: not known
  EXPECT_TRUE(cache["latitude"].is_null());
  EXPECT_EQ(cache["description"], "two\r\nlines");
  EXPECT_EQ(cache["struck"], true);
  // The fnd marker appears as marked_found and leaves found false; the two are separate values.
  EXPECT_EQ(cache["found"], false);
  EXPECT_EQ(cache["marked_found"], true);
  EXPECT_EQ(cache["favorite_points"], 12);
  ASSERT_EQ(cache["logs"].size(), 2u);
  EXPECT_EQ(cache["logs"][0]["type_name"], "Didn't find it");
  EXPECT_EQ(cache["logs"][1]["image"], true);
  EXPECT_EQ(cache["inventory"], nlohmann::json::parse(R"([{"guid":"g-1","title":"Travel Bug"}])"));
  // Waypoints from the record and from the .wpt file share one array, the record's first, and kind
  // tells them apart.
  ASSERT_EQ(cache["waypoints"].size(), 2u);
  EXPECT_EQ(cache["waypoints"][0]["kind"], "cache");
  EXPECT_EQ(cache["waypoints"][1]["kind"], "own");
  EXPECT_EQ(cache["waypoints"][1]["name"], "My spot");
}

TEST_F(CliStoreTest, ListsAndTheirFailures) {
  // Runs before make_store, because this failure needs a store without a list.
  auto r = cli({"list"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Tovik: 1136 Cache List does not exist. ["), std::string::npos) << r.err;
  r = cli({"show", "../GC77"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Tovik: 1130 [Cache] not found."), std::string::npos) << r.err;
  // load_cache_record is silent about a missing record, but the command has to tell the user, so
  // 1015 appears here.
  r = cli({"show", "GC404"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Tovik: 1015 File not found. ["), std::string::npos) << r.err;

  make_store();
  r = cli({"list"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The columns are separated by tabs. GC78 has no type set, so its type column is empty and two
  // tabs follow each other.
  EXPECT_EQ(r.out, "GC77\tFirst\tMystery/Puzzle Cache\tD0/T0\t \nGC78\tSecond\t\tD0/T0\t \n");
  r = cli({"--json", "list", "Weekend trip"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The shape of a cache that search prints as well: numbers as numbers.
  EXPECT_EQ(r.out.rfind("{\"code\":\"GC77\",\"title\":\"First\",", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\"code\":\"GC78\""), std::string::npos);
  EXPECT_NE(r.out.find("\"difficulty\":0.0,\"terrain\":0.0,"), std::string::npos) << r.out;
  r = cli({"lists"});
  EXPECT_EQ(r.out, "Weekend trip\n");
  r = cli({"list", "../../etc/passwd"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Tovik: 1017 Please enter title. [../../etc/passwd]"), std::string::npos) << r.err;
  // A missing argument exits with 2, which keeps wrong usage apart from the failures above, which
  // exit with 1.
  EXPECT_EQ(cli({"show"}).exit_code, 2);

  r = cli({"favorites"});
  EXPECT_EQ(r.exit_code, 0);  // none chosen yet: an empty list
  EXPECT_EQ(r.out, "");
  // Points the second sort key at summary 1, which is GC78, and that is the one cache favorites
  // prints afterwards. It relies on cache_list still holding the entries from make_store.
  cache_list.sort_keys[1].entry = 1;
  ASSERT_TRUE(report(console_owner(), add_chosen_to_favourites()));
  r = cli({"favorites"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "GC78\tSecond\t\tD0/T0\t \n");
}
