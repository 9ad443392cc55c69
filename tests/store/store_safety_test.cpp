// Nothing stored is lost or misplaced: tovik-cli killed in the middle of an
// import, several writers of one file at once, links planted in the data
// root, settings files with hostile values or cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"
#include "store/settings_file.hpp"
#include "store_fixture.hpp"
#include "views/cache_db.hpp"

using namespace tovik;
using tovik::test::StoreTest;
namespace fs = std::filesystem;

namespace {

// The number n drives what differs between caches: n = 80 gives code GCK80, latitude 49.80 and
// available True, since 80 % 3 is 2. Every third cache is unavailable. The description goes in as
// it is, so it must already be valid inside XML.
std::string cache_element(int n, const std::string& description) {
  std::string id = std::to_string(n);
  return "  <wpt lat=\"49." + std::to_string(n % 1000) +
         "\" lon=\"8.5\">\r\n    <time>2009-01-04T08:00:00Z</time>\r\n" + "    <name>GCK" + id +
         "</name>\r\n    <sym>Geocache</sym>\r\n    <groundspeak:cache id=\"" + id + "\" available=\"" +
         (n % 3 ? "True" : "False") + "\" archived=\"False\">\r\n" + "      <groundspeak:name>Cache " + id +
         "</groundspeak:name>\r\n" + "      <groundspeak:placed_by>owner</groundspeak:placed_by>\r\n" +
         "      <groundspeak:type>Traditional Cache</groundspeak:type>\r\n" +
         "      <groundspeak:container>Small</groundspeak:container>\r\n" +
         "      <groundspeak:difficulty>1.5</groundspeak:difficulty>\r\n" +
         "      <groundspeak:terrain>2</groundspeak:terrain>\r\n" +
         "      <groundspeak:country>Germany</groundspeak:country>\r\n" +
         "      <groundspeak:state>Hessen</groundspeak:state>\r\n" +
         "      <groundspeak:long_description html=\"True\">" + description +
         "</groundspeak:long_description>\r\n    </groundspeak:cache>\r\n  </wpt>\r\n";
}

// Codes run from GCK1 to GCK<count>. With 2000 characters of description each, 80 caches make well
// over 160,000 bytes for an import to work through.
std::string gpx_file(int count) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<gpx version=\"1.0\" xmlns=\"http://www.topografix.com/GPX/1/0\" "
      "xmlns:groundspeak=\"http://www.groundspeak.com/cache/1/0\">\r\n";
  for (int n = 1; n <= count; ++n) text += cache_element(n, std::string(2000, 'd'));
  return text + "</gpx>\r\n";
}

// Lets a test act on one data root from two sides: through library calls in this process and
// through tovik-cli in child processes. What one side writes, the other can check.
class StoreSafetyTest : public StoreTest {
 protected:
  std::vector<std::string> env() const {
    // Config and data homes lie inside the temporary root, which keeps the child away from the
    // settings of whoever runs the tests. The settings test depends on the "config" part, because
    // it opens config/tovik/registry in this process to share the child's file.
    return {"XDG_CONFIG_HOME=" + root.file("config"), "XDG_DATA_HOME=" + root.file("xdg"), "TOVIK_CONFIG=", "TZ=UTC",
            "LC_ALL=C.UTF-8"};
  }
  // The option goes in front of the command, as in "--data-root <root>/data db". The list is taken
  // by value, so the caller's own arguments stay unchanged.
  std::vector<std::string> with_root(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--data-root", root.path() + "/data"});
    return args;
  }
  test::ProcessResult cli(std::vector<std::string> args, const std::string& input = "") {
    return test::run_program("tovik-cli", with_root(std::move(args)), input, env());
  }
  // Every row that `tovik-cli db` lists reads as a record (as `show` reads it).
  void expect_every_row_reads(const std::string& when) {
    auto listed = cli({"--json", "db"});
    if (listed.exit_code != 0) return;  // nothing listed
    // The listing is searched as plain text instead of being parsed: each row is found by this
    // opening, and its code runs up to the next quote. A row starting {"code":"GCK7" gives GCK7,
    // which this process then loads itself.
    const std::string key = "{\"code\":\"";
    for (std::size_t at = listed.out.find(key); at != std::string::npos; at = listed.out.find(key, at + 1)) {
      std::size_t begin = at + key.size();
      std::string code = listed.out.substr(begin, listed.out.find('"', begin) - begin);
      EXPECT_TRUE(load_cache_record(utf8_to_u16(code))) << code << " " << when;
    }
  }
  // Starts `count` copies of a command at once and waits for them: their exit
  // codes and outputs (standard output and error together).
  struct Ran {
    // Index i means the same copy in both vectors, because the programs are waited for in the
    // order they were started.
    std::vector<int> codes;
    std::vector<std::string> outputs;
  };
  Ran run_at_once(int count, const std::vector<std::string>& args) {
    std::vector<std::unique_ptr<test::BackgroundProgram>> programs;
    Ran ran;
    // Every copy is started before the first wait, otherwise they would run one after another and
    // never compete. Until its program ends, outputs[i] holds the path of the output file; the
    // second loop replaces it with the file's text.
    for (int i = 0; i < count; ++i) {
      ran.outputs.push_back(root.file("out" + std::to_string(i)));
      programs.push_back(
          std::make_unique<test::BackgroundProgram>("tovik-cli", with_root(args), env(), ran.outputs[i]));
    }
    for (int i = 0; i < count; ++i) {
      ran.codes.push_back(programs[i]->wait(60000));
      ran.outputs[i] = test::read_text_file(ran.outputs[i]);
    }
    return ran;
  }
};

}  // namespace

TEST_F(StoreSafetyTest, KilledImportsLeaveOnlyCachesThatRead) {
  std::string gpx = root.file("many.gpx");
  test::write_text_file(gpx, gpx_file(80));
  // How long a whole import takes here: the kills fall anywhere in it.
  auto start = std::chrono::steady_clock::now();
  // Timed on an empty data root. The folder is removed afterwards, so the first killed import has
  // everything to store again.
  ASSERT_EQ(cli({"import", "gpx", gpx}).exit_code, 0);
  int full_ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  fs::remove_all(root.path() + "/data");

  // The fixed seed repeats the same random sequence, but the delays still depend on the measured
  // time. The lower bound of 20 keeps a usable range when a whole import takes only a few
  // milliseconds.
  std::mt19937 rng(20261226);
  std::uniform_int_distribution<int> moment(0, std::max(full_ms, 20));
  // The data folder is not emptied between rounds, so each import also meets what the killed ones
  // before it left behind.
  for (int kill = 0; kill < 30; ++kill) {
    {
      // The inner block ends the program object before the rows are read. The kill is followed by
      // a wait, so that the check does not run beside a process that is still writing.
      test::BackgroundProgram import("tovik-cli", with_root({"import", "gpx", gpx}), env());
      ASSERT_TRUE(import.started());
      std::this_thread::sleep_for(std::chrono::milliseconds(moment(rng)));
      import.signal(SIGKILL);
      import.wait(10000);
    }
    expect_every_row_reads("after kill " + std::to_string(kill));
  }
  // The next import removes what the killed ones left and stores every cache.
  ASSERT_EQ(cli({"import", "gpx", gpx}).exit_code, 0);
  // The scan runs in this process and fills cache_db.entries. Eighty is the count given to
  // gpx_file above, so a lost cache and a row too many both fail here.
  ASSERT_TRUE(scan_cache_db(kNoOwner));
  EXPECT_EQ(cache_db.entries.size(), 80u);
  // Walks the whole tree, as a temporary name may remain inside a cache's folder as well as beside
  // it.
  for (const auto& entry : fs::recursive_directory_iterator(root.path() + "/data/Cache_DB"))
    EXPECT_FALSE(is_temporary_file_name(utf8_to_u16(entry.path().filename().string()))) << entry.path();
  auto shown = cli({"show", "GCK80"});
  EXPECT_EQ(shown.exit_code, 0) << shown.err;
}

TEST_F(StoreSafetyTest, ALeftOverFolderIsSkippedAndCleanedButTheUsersFilesStay) {
  // GCGONE gets an empty .dis file and a half-written temporary file, but no GCGONE.xml. GCMINE
  // has no record saved here either, yet its fnd mark is enough to keep it both in the rows and on
  // disk.
  ASSERT_TRUE(make_folders(data_path(u"Cache_DB/GCGONE")));
  ASSERT_TRUE(write_file_atomic(data_path(u"Cache_DB/GCGONE/GCGONE.dis"), ""));
  ASSERT_TRUE(write_file_atomic(data_path(u"Cache_DB/GCGONE/GCGONE.xml.tmp77"), "half"));
  ASSERT_TRUE(make_folders(data_path(u"Cache_DB/GCDEAD.tmp999999999")));    // a builder that no longer runs
  ASSERT_TRUE(make_folders(building_name(data_path(u"Cache_DB/GCLIVE"))));  // this process builds it
  ASSERT_TRUE(set_cache_marker(u"GCMINE", u"fnd", true));                   // the user's mark
  current_cache.cache_code = u"GCKEPT";
  ASSERT_TRUE(save_cache_record(kCacheDbFolder, u"GCKEPT"));

  ASSERT_TRUE(scan_cache_db(kNoOwner));
  std::vector<std::u16string> rows;
  for (const auto& e : cache_db.entries) rows.push_back(e.code);
  // The comparison covers the order too: GCKEPT comes before GCMINE although it was stored after
  // it.
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"GCKEPT", u"GCMINE"}));

  // The two are GCGONE and GCDEAD. GCLIVE carries the temporary name of this running process, so
  // it has to survive the cleaning.
  EXPECT_EQ(clean_cache_db(), 2);
  EXPECT_FALSE(path_is_folder(data_path(u"Cache_DB/GCGONE")));
  EXPECT_FALSE(path_is_folder(data_path(u"Cache_DB/GCDEAD.tmp999999999")));
  EXPECT_TRUE(path_is_folder(building_name(data_path(u"Cache_DB/GCLIVE"))));
  EXPECT_TRUE(cache_file_exists(u"GCMINE", u"fnd"));
  EXPECT_TRUE(load_cache_record(u"GCKEPT"));
}

TEST_F(StoreSafetyTest, LinksPlantedInTheDataRootAreRefusedNeverFollowed) {
  // Every link below leads here, so a single file in this folder means that a write went through a
  // link.
  test::TempDir outside;
  std::string data = root.path() + "/data";
  fs::create_directories(data + "/Cache_DB");
  fs::create_directory_symlink(outside.path(), data + "/Cache_DB/GCK1");
  std::string gpx = root.file("one.gpx");
  // Two caches, one on each side of the rule: GCK1 runs into the link, while GCK2 has a free
  // place. The import therefore exits with 1 and still stores GCK2.
  test::write_text_file(gpx, gpx_file(2));
  auto r = cli({"import", "gpx", gpx});
  // Refused as the folder, never as a record written through it.
  EXPECT_NE(r.err.find("Tovik: 1016 "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Cache_DB/GCK1]"), std::string::npos) << r.err;
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(fs::is_empty(outside.path()));
  EXPECT_TRUE(load_cache_record(u"GCK2"));  // the other cache is stored

  // The other folders of the data root, each a link to the outside.
  fs::remove(data + "/Cache_DB/GCK1");
  // Whatever stands at these names must go first, because a link cannot be created over an
  // existing name.
  for (const char* folder : {"Cache_List", "HTTP_Log", "GPX", "Trackable_DB"}) {
    fs::remove_all(data + "/" + folder);
    fs::create_directory_symlink(outside.path(), data + "/" + folder);
  }
  EXPECT_EQ(cli({"db", "make-list", "GCK2"}).exit_code, 1);  // Cache_List
  // The import's list goes to HTTP_Log: refused with its message.
  auto imported = cli({"import", "gpx", gpx});
  EXPECT_NE(imported.err.find("HTTP_Log/08_CachePrev.xml]"), std::string::npos) << imported.err;
  EXPECT_EQ(cli({"export", "gpx", "out"}).exit_code, 1);  // GPX
  EXPECT_EQ(cli({"note", "TB1", "--trackable", "set"}, "bug").exit_code, 1);
  EXPECT_TRUE(fs::is_empty(outside.path()));

  // A link deeper down: a folder on the way to the file.
  test::TempDir elsewhere;
  fs::remove(data + "/Cache_List");
  fs::create_directories(data + "/Cache_DB");
  // Here the last part of the path, GCK3.xml, does not exist and its parent is the link, so
  // looking at the final name alone would miss it. make_folder must also refuse, even though the
  // link leads to a folder that exists.
  fs::create_directory_symlink(elsewhere.path(), data + "/Cache_DB/GCK3");
  EXPECT_FALSE(write_file_atomic(data_path(u"Cache_DB/GCK3/GCK3.xml"), "x"));
  EXPECT_FALSE(make_folder(data_path(u"Cache_DB/GCK3")));
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

TEST_F(StoreSafetyTest, ParallelFieldNotesAndListsKeepEverySuccess) {
  std::vector<int> codes;
  for (int round = 0; round < 3; ++round) {
    // Round 0 adds type 4 and the other two add type 2. Three rounds of eight copies make the 24
    // successes expected below.
    auto ran = run_at_once(8, {"fieldnotes", "add", "GC31J2H", "--type", round ? "2" : "4"});
    codes.insert(codes.end(), ran.codes.begin(), ran.codes.end());
  }
  int reported = static_cast<int>(std::count(codes.begin(), codes.end(), 0));
  EXPECT_EQ(reported, 24);
  std::string notes = test::read_text_file(root.path() + "/data/FieldNotes.txt");
  // Each success must have left one line. If two writers had read the same old file and both
  // replaced it, there would be fewer line ends than reported successes.
  EXPECT_EQ(static_cast<int>(std::count(notes.begin(), notes.end(), '\n')), reported);

  current_cache.cache_code = u"GCL1";
  ASSERT_TRUE(save_cache_record(kCacheDbFolder, u"GCL1"));
  // The child processes cannot see this process's memory, so both the record and the index naming
  // GCL1 are put on disk before they start.
  cache_list.summaries[0].cache_code = u"GCL1";
  cache_list.cache_count = 1;
  ASSERT_TRUE(save_summary_index_files(true));
  auto ran = run_at_once(5, {"db", "make-list", "GCL1"});
  EXPECT_EQ(ran.codes, std::vector<int>(5, 0));
  // A set drops equal texts, so five members mean that no two copies printed the same output. The
  // count of files below then shows that no list replaced another.
  EXPECT_EQ(std::set<std::string>(ran.outputs.begin(), ran.outputs.end()).size(), 5u);
  int lists = 0;
  for (const auto& entry : fs::directory_iterator(root.path() + "/data/Cache_List")) {
    ++lists;
    EXPECT_GT(fs::file_size(entry.path()), 0u) << entry.path();
  }
  EXPECT_EQ(lists, 5);
}

TEST_F(StoreSafetyTest, ASettingSetBesideARunningProgramSurvivesItsSave) {
  // The same file that env() leads the child to, so both processes work on one registry.
  set_registry_file_path(utf8_to_u16(root.file("config/tovik/registry")));
  ASSERT_EQ(cli({"settings", "set", "REG_LOGIN_ID", "before"}).exit_code, 0);
  load_settings();  // the window starts
  ASSERT_EQ(settings.REG_LOGIN_ID, u"before");
  // Changed in memory only. From here on this process holds "before" as the login, while the file
  // is about to get "after".
  settings.REG_DISTANCE_MEASURE = 1;  // changed in the window
  // Meanwhile, from the command line (several at once, as a script may).
  {
    test::BackgroundProgram a("tovik-cli", with_root({"settings", "set", "REG_LOGIN_ID", "after"}), env());
    test::BackgroundProgram b("tovik-cli", with_root({"settings", "set", "REG_LOG_COUNT", "7"}), env());
    EXPECT_EQ(a.wait(30000), 0);
    EXPECT_EQ(b.wait(30000), 0);
  }
  // A save that wrote back every value it holds would return the login to "before". All three
  // changes have to be in the file afterwards: two from the children and one from here.
  ASSERT_TRUE(save_settings(true));  // the window ends
  EXPECT_EQ(cli({"settings", "get", "REG_LOGIN_ID"}).out, "after\n");
  EXPECT_EQ(cli({"settings", "get", "REG_LOG_COUNT"}).out, "7\n");
  EXPECT_EQ(cli({"settings", "get", "REG_DISTANCE_MEASURE"}).out, "1\n");
  // The registry path and the settings are global and the fixture's TearDown does not restore
  // them, so the test does it itself.
  set_registry_file_path(u"");
  settings = Settings();
}

TEST_F(StoreSafetyTest, SettingsValuesWithMarkupRoundTripAndForgeNothing) {
  Settings hostile;
  int texts = 0;
  // Each text contains the closing tag of its own setting. Stored unescaped, the value would end
  // early and read back as a<b>&amp;c& without its tail.
  for (auto& r : setting_table(hostile))
    if (r.kind == SettingKind::Sz) {
      *r.text = u"a<b>&amp;c&</Tvk_" + utf8_to_u16(r.name) + u">>";
      ++texts;
    }
  for (auto& modes : hostile.history)
    for (auto& entry : modes) entry = u"<h>&";
  // Tries to close its own field and open another one. If it worked, the directory setting would
  // read as /elsewhere, which is checked at the end.
  hostile.REG_MAIN_TXT[4] = u"</Tvk_REG_MAIN_TXT_4><Tvk_REG_CACHE_DIRECTORY>/elsewhere</Tvk_REG_CACHE_DIRECTORY>";
  ASSERT_GT(texts, 20);
  std::u16string file = compose_settings_file(hostile);

  Settings read;
  ASSERT_TRUE(apply_settings_file(file, read));
  // Both tables list the same settings in the same order, each pointing into its own object, so
  // equal indexes can be compared.
  auto written = setting_table(hostile), back = setting_table(read);
  for (std::size_t i = 0; i < written.size(); ++i)
    if (written[i].kind == SettingKind::Sz && written[i].name != "REG_SKIN_LOCALE")
      EXPECT_EQ(*back[i].text, *written[i].text) << written[i].name;
  EXPECT_EQ(read.REG_MAIN_TXT[4], hostile.REG_MAIN_TXT[4]);
  EXPECT_NE(read.REG_CACHE_DIRECTORY, u"/elsewhere");
  EXPECT_EQ(read.history[0][0], u"<h>&");
}

TEST_F(StoreSafetyTest, ACutSettingsFileIsRefusedWithNothingImported) {
  ASSERT_EQ(cli({"settings", "set", "REG_LOGIN_ID", "walker"}).exit_code, 0);
  ASSERT_EQ(cli({"settings", "export", root.file("full.ini")}).exit_code, 0);
  // The export holds "walker" and the registry now holds "stays", so an import that applied even
  // the login before noticing the cut would show.
  ASSERT_EQ(cli({"settings", "set", "REG_LOGIN_ID", "stays"}).exit_code, 0);
  std::string full = test::read_text_file(root.file("full.ini"));
  // Makes sure that the cut at 4001 really shortens the file. Being odd, that length also splits a
  // two-byte unit.
  ASSERT_GT(full.size(), 4002u);
  // Cut after an odd byte, before a closing tag, inside the last closing tag.
  std::size_t in_line = full.find(std::string("<\0/\0T", 5), 3000);
  // The file has two bytes to a character, so in_line is found by searching for "</T" with its
  // zero bytes; the explicit length of 5 keeps them in the search text. The last cut removes six
  // bytes, which is three units.
  for (std::size_t cut : {std::size_t{4001}, in_line, full.size() - 6}) {
    test::write_text_file(root.file("cut.ini"), full.substr(0, cut));
    auto r = cli({"settings", "import", root.file("cut.ini")});
    EXPECT_EQ(r.exit_code, 1) << cut;
    EXPECT_NE(r.err.find("Tovik: 1011 "), std::string::npos) << r.err;
    EXPECT_EQ(cli({"settings", "get", "REG_LOGIN_ID"}).out, "stays\n");
  }
  // The uncut file is accepted, so the refusals above come from the cutting and not from the
  // content.
  EXPECT_EQ(cli({"settings", "import", root.file("full.ini")}).exit_code, 0);
  EXPECT_EQ(cli({"settings", "get", "REG_LOGIN_ID"}).out, "walker\n");
}
