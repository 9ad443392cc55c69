/*
 * Runs tovik-cli as a child process and checks its exit status, its output and the files it leaves
 * behind. Every test makes its own Cli, whose temporary folder holds the configuration and the
 * data, so no test sees the settings of another. Within a test, state passes from one run to the
 * next through those folders alone, which makes the order of the runs part of the test. Status 1
 * is expected where a command fails at its work, and 2 where the command line itself is refused.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.hpp"

using tovik::test::run_program;
using tovik::test::TempDir;

namespace {
// tovik-cli with its own configuration and data folders.
struct Cli {
  // Both XDG folders lie below this one, so two Cli objects in one test act as two separate
  // installations.
  TempDir home;
  // TOVIK_CONFIG is given a value here too, so that one from the developer's shell does not choose
  // the configuration file.
  std::vector<std::string> env() const {
    return {"XDG_CONFIG_HOME=" + home.file("config"), "XDG_DATA_HOME=" + home.file("data"), "TOVIK_CONFIG="};
  }
  tovik::test::ProcessResult run(std::vector<std::string> args, const std::string& input = "") const {
    return run_program("tovik-cli", args, input, env());
  }
};
}  // namespace

TEST(CliShell, PathsFollowTheXdgFoldersAndOptions) {
  Cli cli;
  // Has to be the first run in a new home: the check further down that no tovik.conf exists relies
  // on nothing having been written yet.
  auto r = cli.run({"paths"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("registry_file=" + cli.home.file("config") + "/tovik/registry\n"), std::string::npos);
  EXPECT_NE(r.out.find("data_root=" + cli.home.file("data") + "/tovik\n"), std::string::npos);
  EXPECT_NE(r.out.find("installation_settings=" + cli.home.file("config") + "/tovik/tovik.conf\n"), std::string::npos);
  EXPECT_NE(r.out.find("program_folder=/"), std::string::npos);
  // The first run that writes makes an installation file with a pass phrase
  // of its own; "paths" only read.
  EXPECT_FALSE(std::filesystem::exists(cli.home.file("config") + "/tovik/tovik.conf"));
  ASSERT_EQ(cli.run({"settings", "set", "REG_LOGIN_ID", "someone"}).exit_code, 0);
  std::string conf = tovik::test::read_text_file(cli.home.file("config") + "/tovik/tovik.conf");
  EXPECT_NE(conf.find("pass_phrase = "), std::string::npos);
  // The key followed at once by a line end would be a phrase left blank, so the two checks
  // together ask for a value.
  EXPECT_EQ(conf.find("pass_phrase = \n"), std::string::npos);

  tovik::test::write_text_file(cli.home.file("other.conf"), "[device]\ncode_page = windows-1252\n");
  // Both options win over the XDG folders, which are still set for this run.
  r = cli.run({"--data-root", cli.home.file("elsewhere"), "--config", cli.home.file("other.conf"), "paths"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("data_root=" + cli.home.file("elsewhere") + "\n"), std::string::npos);
  EXPECT_NE(r.out.find("installation_settings=" + cli.home.file("other.conf") + "\n"), std::string::npos);
}

TEST(CliShell, SettingsSetStoresRawValuesThatLoadingAdjusts) {
  Cli cli;
  ASSERT_EQ(cli.run({"settings", "set", "REG_CACHE_LIST_MAX", "250"}).exit_code, 0);
  ASSERT_EQ(cli.run({"settings", "set", "REG_LOGIN_ID", "mossfinder"}).exit_code, 0);
  auto r = cli.run({"settings", "get", "REG_CACHE_LIST_MAX"});
  // The limit is applied when the value is loaded: 250 reads back as 200, while the registry file
  // checked below keeps dword 000000fa, which is 250.
  EXPECT_EQ(r.out, "200\n");
  r = cli.run({"settings", "list"});
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "REG_CACHE_LIST_MAX=200");
  EXPECT_NE(r.out.find("\nREG_LOGIN_ID=mossfinder\nREG_LOGIN_PW=(empty)\n"), std::string::npos);
  // Nothing in this test sets REG_NIGHT_VIEW, so the listing includes settings that have their
  // default value.
  EXPECT_NE(r.out.find("\nREG_NIGHT_VIEW=1\n"), std::string::npos);
  std::string registry = tovik::test::read_text_file(cli.home.file("config") + "/tovik/registry");
  EXPECT_NE(registry.find("\"REG_CACHE_LIST_MAX\"=dword:000000fa"), std::string::npos);
}

TEST(CliShell, PasswordComesFromStandardInputAndIsNeverShown) {
  Cli cli;
  ASSERT_EQ(cli.run({"settings", "set", "REG_LOGIN_PW"}, "Tr0ub4dor\n").exit_code, 0);
  auto r = cli.run({"settings", "get", "REG_LOGIN_PW"});
  EXPECT_EQ(r.out, "(set)\n");
  std::string registry = tovik::test::read_text_file(cli.home.file("config") + "/tovik/registry");
  EXPECT_EQ(registry.find("Tr0ub4dor"), std::string::npos);
  // The password is kept as a hex byte value instead of a quoted string, and the check above makes
  // sure the typed text is not in the file.
  EXPECT_NE(registry.find("\"REG_LOGIN_PW\"=hex(3):"), std::string::npos);
  // A password on the command line is refused.
  EXPECT_EQ(cli.run({"settings", "set", "REG_LOGIN_PW", "Tr0ub4dor"}).exit_code, 2);
}

TEST(CliShell, ExitStatusAndMessages) {
  Cli cli;
  // One command line with the status and output it must give. For a status other than 0 the output
  // is not compared, so those rows leave it blank.
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out;
  } cases[] = {
      {{"message", "1010", "/x/y"}, 0, "File open failed. [/x/y]\n"},
      {{"message", "1085", "ConnMgrMapURL"}, 0, "Internet connection [ConnMgrMapURL] failed.\n"},
      {{"message", "99999"}, 0, "**********\n"},
      {{"--version"}, 0, "tovik-cli Ver 0.2.35.3\n"},
      {{"message"}, 2, ""},
      {{"no-such-command"}, 2, ""},
      {{"settings", "get", "REG_NOTHING"}, 2, ""},
      {{"settings", "set", "REG_CACHE_LIST_MAX", "many"}, 2, ""},
      {{"--bogus"}, 2, ""},
  };
  for (auto& c : cases) {
    auto r = cli.run(c.args);
    EXPECT_EQ(r.exit_code, c.code) << c.args[0] << ": " << r.err;
    if (c.code == 0) {
      EXPECT_EQ(r.out, c.out) << c.args[0];
    }
  }
  EXPECT_EQ(cli.run({"--help"}).exit_code, 0);
}

TEST(CliShell, UnreadableConfigurationFailsWithItsMessage) {
  Cli cli;
  // Even paths, which just prints locations, fails when the file named by --config cannot be
  // opened.
  auto r = cli.run({"--config", cli.home.file("missing.conf"), "paths"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Tovik: 1010 File open failed. [" + cli.home.file("missing.conf") + "]\n");
  tovik::test::write_text_file(cli.home.file("bad.conf"), "not an ini line\n");
  r = cli.run({"--config", cli.home.file("bad.conf"), "paths"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Tovik: 1012 File read failed. [" + cli.home.file("bad.conf") + ":1]\n");  // its line
}

TEST(CliShell, StoreToolsFromTheCommandLine) {
  Cli cli;
  // The settings travel to a fresh data root as a settings file.
  ASSERT_EQ(cli.run({"settings", "set", "REG_LOGIN_ID", "mossfinder"}).exit_code, 0);
  ASSERT_EQ(cli.run({"settings", "set", "REG_DISTANCE_MEASURE", "0"}).exit_code, 0);
  auto r = cli.run({"settings", "export", cli.home.file("moved.ini")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // A second home, so the values read back below can have come from the exported file alone.
  Cli fresh;
  r = fresh.run({"settings", "import", cli.home.file("moved.ini")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(fresh.run({"settings", "get", "REG_LOGIN_ID"}).out, "mossfinder\n");
  EXPECT_EQ(fresh.run({"settings", "get", "REG_DISTANCE_MEASURE"}).out, "0\n");
  tovik::test::write_text_file(cli.home.file("junk.ini"), "no settings here");
  r = fresh.run({"settings", "import", cli.home.file("junk.ini")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("[Settings] not found."), std::string::npos) << r.err;

  // Notes: set from standard input, shown, refused when too long, deleted.
  ASSERT_EQ(cli.run({"note", "GC12AB", "set"}, "first line\nsecond").exit_code, 0);
  // Neither the input nor the expected output ends in a line break, so the note must come back
  // byte for byte.
  EXPECT_EQ(cli.run({"note", "GC12AB"}).out, "first line\nsecond");
  // 1 << 20 is 1048576 characters. The old text is read again afterwards to show that a refused
  // note leaves the stored one alone.
  r = cli.run({"note", "GC12AB", "set"}, std::string(1 << 20, 'n'));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(cli.run({"note", "GC12AB"}).out, "first line\nsecond");
  EXPECT_EQ(cli.run({"note", "TB1", "--trackable", "set"}, "bug").exit_code, 0);
  EXPECT_EQ(cli.run({"note", "TB1", "--trackable", "delete"}).exit_code, 0);
  // Used as a folder name, this code would lead out of the data folder, so it is refused.
  EXPECT_EQ(cli.run({"note", "../x", "set"}, "x").exit_code, 1);

  // The cache database: the note made a cache folder without a record.
  r = cli.run({"--json", "db"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("{\"code\":\"GC12AB\",\"readable\":false"), std::string::npos) << r.out;
  EXPECT_EQ(cli.run({"db", "make-list", "GC12AB"}).out.substr(0, 1), "/");
  EXPECT_EQ(cli.run({"db", "delete", "NOSUCH"}).exit_code, 1);
  r = cli.run({"db", "delete", "GC12AB"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // An empty database is reported as a failure, not as an empty listing, so this has to follow the
  // delete.
  EXPECT_EQ(cli.run({"db"}).exit_code, 1);  // nothing left
  EXPECT_EQ(cli.run({"db", "--sort", "colour"}).exit_code, 2);
  EXPECT_EQ(cli.run({"merge", "OnlyOne"}).exit_code, 2);
}
