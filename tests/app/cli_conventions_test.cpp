// The conventions of tovik-cli as a command-line tool: options read by each
// command's table, help and usage, the one mapping from an outcome to the exit
// status and the standard-error line, escaped control characters, and what the
// common mistakes print.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "support/cli_runner.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

using cli::Context;

// One option of each kind: the second field names the values, so one word means one value, two
// words mean two, and null means a switch.
constexpr cli::Option kTestOptions[] = {
    {"--max", "N", "a value"},
    {"--at", "LAT LON", "two values"},
    {"--all", nullptr, "a switch"},
};
// Shared by several tests. That it has no --overwrite matters in the outcome test, where a
// question must then be shown without naming an option.
const cli::Command kTestCommand{"test", "A B", "a command for the tests", nullptr, kTestOptions};

// Each row gives the words, the expected refusal and what the context must hold afterwards. A
// refused row is compared by its message alone, so its remaining columns are just fillers.
TEST(CliOptions, WordsReadByTheCommandsTable) {
  struct Case {
    std::vector<std::string> words;
    std::optional<std::string> refusal;
    std::vector<std::string> operands;
    std::string max;  // the value of --max, "" when not given
    std::vector<std::string> at;
    bool all;
  } cases[] = {
      {{"a", "--max", "20", "b"}, std::nullopt, {"a", "b"}, "20", {}, false},
      {{"--max=40", "a"}, std::nullopt, {"a"}, "40", {}, false},
      {{"--max", "20", "--max=60"}, std::nullopt, {}, "60", {}, false},  // the last one counts
      {{"--at", "-35", "139", "x"}, std::nullopt, {"x"}, "", {"-35", "139"}, false},
      {{"-35.5", "-", "-.5"}, std::nullopt, {"-35.5", "-", "-.5"}, "", {}, false},  // numbers and "-" are operands
      {{"--", "--all", "-x"}, std::nullopt, {"--all", "-x"}, "", {}, false},        // "--" ends the options
      {{"--all", "--json"}, std::nullopt, {}, "", {}, true},
      {{"--frob"}, "unknown option --frob", {}, "", {}, false},
      {{"--frob=1"}, "unknown option --frob", {}, "", {}, false},
      {{"-x"}, "unknown option -x", {}, "", {}, false},
      {{"--max"}, "--max needs N", {}, "", {}, false},
      {{"--at", "35"}, "--at needs LAT LON", {}, "", {}, false},
      {{"--all=yes"}, "--all takes no value", {}, "", {}, false},
      {{"--at=35,139"}, "--at takes LAT LON, not one value", {}, "", {}, false},
  };
  // The rows also settle how a leading minus is read: "-35" after --at is a value, "-35.5" and "-"
  // alone are operands, while "-x" is an unknown option unless "--" came before it.
  for (const Case& c : cases) {
    Context ctx;
    auto refused = cli::parse_command_line(kTestCommand, c.words, ctx);
    std::string shown = c.words.empty() ? "" : c.words.front();
    ASSERT_EQ(refused, c.refusal) << shown;
    // After a refusal the context may be half filled, so it isn't looked at.
    if (refused) continue;
    EXPECT_EQ(ctx.args, c.operands) << shown;
    EXPECT_EQ(ctx.value("--max").value_or(""), c.max) << shown;
    EXPECT_EQ(ctx.values("--at"), c.at) << shown;
    EXPECT_EQ(ctx.has("--all"), c.all) << shown;
  }
  // --json is not in kTestOptions, yet it is accepted and sets a field of the context instead of
  // counting as an option of the command.
  Context json;
  ASSERT_FALSE(cli::parse_command_line(kTestCommand, {"--json"}, json));
  EXPECT_TRUE(json.json);
}

TEST(CliOptions, UsageLineAndHelpComeFromTheTable) {
  // The options appear in the table's order, each in brackets with the names of its values; a
  // switch stands alone.
  EXPECT_EQ(cli::usage_line(kTestCommand), "tovik-cli test A B [--max N] [--at LAT LON] [--all]");
  std::string help = cli::command_help(kTestCommand);
  // rfind with position 0 can match just at the start, so a result of 0 means "begins with". The
  // tests below use the same form.
  EXPECT_EQ(help.rfind("usage: tovik-cli test A B [--max N]", 0), 0u) << help;
  // --help and --json are listed although the command's table doesn't have them.
  for (const char* line : {"  --max N\n      a value\n", "  --all\n      a switch\n", "  --help\n", "  --json\n"})
    EXPECT_NE(help.find(line), std::string::npos) << line;
}

// Every command that --help lists answers "help NAME" and "NAME --help" alike.
TEST(CliConventions, EveryCommandHasItsHelp) {
  // The variable has the same name as the namespace: "cli." is this runner, while "cli::" still
  // means the namespace, because a name before "::" is never looked up as a variable.
  test::CliRunner cli;
  auto all = cli.run({"--help"});
  ASSERT_EQ(all.exit_code, 0);
  // The names come from the program's own list, so a newly listed command is tested without a
  // change here. Should the heading be missing, substr throws and the test fails.
  std::istringstream lines(all.out.substr(all.out.find("Commands:\n")));
  std::string line;
  int commands = 0;
  while (std::getline(lines, line)) {
    // Command lines are indented by two spaces; lines indented by six or more continue the one
    // above and are skipped.
    if (line.rfind("  ", 0) != 0 || line.rfind("      ", 0) == 0) continue;
    // For "  sun LAT LON" the next space is at 5, so three characters from position 2 give "sun".
    // With no further space the length becomes huge and substr stops at the end of the line.
    std::string name = line.substr(2, line.find(' ', 2) - 2);
    auto by_help = cli.run({"help", name});
    EXPECT_EQ(by_help.exit_code, 0) << name;
    EXPECT_EQ(by_help.out.rfind("usage: tovik-cli " + name, 0), 0u) << name << ": " << by_help.out;
    if (name != "help") EXPECT_EQ(cli.run({name, "--help"}).out, by_help.out) << name;
    ++commands;
  }
  // Guards against a changed layout of the list, with which the loop would find no command and
  // pass without testing one.
  EXPECT_GE(commands, 30);
}

// The index is the place in the row 20, 40, 60, 80, 100, 200, 300, 400, 500, counted from 0, so
// "100" gives 4 and "500" gives 8. "8" is refused although it would be a valid index, because the
// text must be a number of caches.
TEST(CliOptions, MaxIsTheNumberOfCaches) {
  const struct {
    const char* text;
    std::optional<std::uint32_t> index;
  } cases[] = {{"20", 0u},          {"100", 4u},         {"200", 5u},          {"500", 8u},
               {"0", std::nullopt}, {"8", std::nullopt}, {"99", std::nullopt}, {"1000", std::nullopt},
               {"x", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(cli::cache_max_index(c.text), c.index) << c.text;
}

// The one mapping, for each kind of outcome: the exit status and exactly the
// lines on standard error.
TEST(CliOutcomeMapping, ExitStatusAndStandardErrorOfEachOutcome) {
  // The first problem repeats the outcome's own message on purpose: the expected text has the 1013
  // line once, followed by the 1015 line.
  Outcome partial = Outcome::partial(Message::of(1013, u"/d/Cache_DB/GC2/GC2.xml"), {2, 0, 1, 0});
  partial.add_problem(Message::of(1013, u"/d/Cache_DB/GC2/GC2.xml"));
  partial.add_problem(Message::of(1015, u"GC3"));
  // Filled in by hand to have a partial outcome with neither message nor problems. The line is
  // then made from the counts: {3, 1, 2, 0} reads as 3 stored, 1 skipped, 2 failed.
  Outcome silent_partial;
  silent_partial.status = OutcomeStatus::Partial;
  silent_partial.counts = {3, 1, 2, 0};
  Outcome shown = Outcome::shown_failure();
  struct Case {
    const char* name;
    Outcome outcome;
    int status;
    std::string err;
  } cases[] = {
      {"done", Outcome::done({5, 0, 0, 0}), 0, ""},
      {"done with a note",
       [] {
         // A message doesn't make a failure: the line is printed, but the status stays 0 because
         // the outcome is done.
         Outcome o = Outcome::done();
         o.message = Message::of(1087, u"2 image(s)");
         return o;
       }(),
       0, "Tovik: 1087 " + u16_to_utf8(Message::of(1087, u"2 image(s)").text()) + "\n"},
      {"failed", Outcome::failed(1015, u"/x/GC1.xml"), 1, "Tovik: 1015 File not found. [/x/GC1.xml]\n"},
      {"partial", partial, 1,
       "Tovik: 1013 " + u16_to_utf8(Message::of(1013, u"/d/Cache_DB/GC2/GC2.xml").text()) +
           "\nTovik: 1015 File not found. [GC3]\n"},
      {"partial without a message", silent_partial, 1,
       "tovik-cli: only part of the work was done: 3 stored, 1 skipped, 2 failed\n"},
      {"failure already shown", shown, 1, ""},
      {"usage", Outcome::usage(), 2, ""},
      // The command line's words for the window's.
      {"menu path", Outcome::failed(1052), 1,
       "Tovik: 1052 Please check Login ID/Password. (tovik-cli settings set REG_LOGIN_ID NAME; tovik-cli settings "
       "set REG_LOGIN_PW reads the password from standard input)\n"},
      {"question", Outcome::failed(1018, u"/d/GPX/walk.gpx"), 1,
       "Tovik: 1018 The title already exists. [/d/GPX/walk.gpx]; use --overwrite\n"},
      {"control characters", Outcome::failed(1015, u"a\x1b[2Jb\rc"), 1,
       "Tovik: 1015 File not found. [a\\x1b[2Jb\\rc]\n"},
  };
  // The command must offer --overwrite for message 1018 to end in "use --overwrite" in place of
  // its question.
  const cli::Option overwrite[] = {{"--overwrite", nullptr, "replace"}};
  const cli::Command export_command{"export", "", "", nullptr, overwrite};
  // This setting stays in force after the call and refers to a command local to this test, so it
  // is taken back at the end.
  cli::use_command_line_messages(&export_command);
  for (const Case& c : cases) {
    // exit_status both prints the lines and returns the status, so the capture encloses that one
    // call and gtest's own failure output stays out of it.
    testing::internal::CaptureStderr();
    int status = cli::exit_status(c.outcome);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(err, c.err) << c.name;
  }
  // A command without the option: the question is answered no, nothing to name.
  cli::use_command_line_messages(&kTestCommand);
  EXPECT_EQ(cli::command_line_text(1018, u"The title already exists. Overwrite? [Trip]"),
            "The title already exists. [Trip]");
  // Both settings are shared by the whole process; left in place they would change the messages of
  // tests that run later.
  cli::use_command_line_messages(nullptr);
  set_message_sink(nullptr);
}

TEST(CliText, ControlCharactersAreShownEscaped) {
  // Here a newline is escaped as well, but a tab stays. The length counts the bytes of the
  // literal, 12 with the final 0x7f.
  EXPECT_EQ(cli::escape_controls(std::string("a\nb\x1b[31mc\td\x7f", 12)), "a\\nb\\x1b[31mc\td\\x7f");
  // The explicit length keeps the NUL; built from the plain literal, the string would end after
  // "x".
  EXPECT_EQ(cli::escape_controls(std::string("x\0y", 3)), "x\\0y");
  // The bytes of UTF-8 letters are no control characters, and a backslash already in the text
  // isn't doubled.
  EXPECT_EQ(cli::escape_controls("東京 \\ ok"), "東京 \\ ok");

  // The text output's buffer: a NUL no longer ends the line, line ends stay.
  std::ostringstream out;
  // Wraps the buffer of another stream, so text written through it arrives there escaped. In
  // contrast to escape_controls it lets newlines through, since it handles whole lines of output.
  cli::EscapingBuffer escaping(out.rdbuf());
  std::ostream text(&escaping);
  // A block of 25 bytes and then single characters are written, as both ways into the buffer have
  // to escape.
  text << std::string("GC1\tTitle\0with NUL\x1b]0;x\x07\n", 25) << 'z' << '\x01' << "\n";
  EXPECT_EQ(out.str(), "GC1\tTitle\\0with NUL\\x1b]0;x\\x07\nz\\x01\n");
}

// ----------------------------------------------------------- the program

TEST(CliConventions, HelpUsageAndVersion) {
  test::CliRunner cli;
  // Run beforehand so that the row for "help search" can demand this whole text and not just its
  // first words.
  auto search_help = cli.run({"search", "--help"});
  // Standard output is compared by its start and standard error by a part of it, because the rest
  // of the help may grow. An empty string is strict: that stream must stay empty.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_starts;  // "" : nothing on standard output
    std::string err_has;     // "" : nothing on standard error
  } cases[] = {
      {{"--help"}, 0, "usage: tovik-cli [--data-root DIR]", ""},
      {{"-h"}, 0, "usage: tovik-cli [--data-root DIR]", ""},
      {{"help"}, 0, "usage: tovik-cli [--data-root DIR]", ""},
      {{"search", "--help"}, 0, "usage: tovik-cli search near LAT LON", ""},
      {{"help", "search"}, 0, search_help.out, ""},
      {{"search", "near", "35", "139", "--help"}, 0, "usage: tovik-cli search", ""},  // help before anything is done
      {{"-V"}, 0, "tovik-cli Ver ", ""},
      {{"--version"}, 0, "tovik-cli Ver ", ""},
      {{"search", "--max", "99", "near", "35", "139"},
       2,
       "",
       "tovik-cli search: --max: 99 is not one of 20, 40, 60, 80, 100, 200, 300, 400, 500\n"
       "usage: tovik-cli search near LAT LON"},
      {{"help", "nosuch"}, 2, "", "tovik-cli help: unknown command nosuch\n"},
  };
  // Together the rows fix the division: help that was asked for goes to standard output with
  // status 0, while help after a mistake goes to standard error with status 2.
  for (const Case& c : cases) {
    auto r = cli.run(c.args);
    std::string shown = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(r.exit_code, c.status) << shown << ": " << r.err;
    if (c.out_starts.empty())
      EXPECT_EQ(r.out, "") << shown;
    else
      EXPECT_EQ(r.out.rfind(c.out_starts, 0), 0u) << shown << ": " << r.out.substr(0, 200);
    if (c.err_has.empty())
      EXPECT_EQ(r.err, "") << shown;
    else
      EXPECT_NE(r.err.find(c.err_has), std::string::npos) << shown << ": " << r.err;
  }
  // The manual page lists each command's options and the exit statuses.
  auto man = cli.run({"--man"});
  ASSERT_EQ(man.exit_code, 0);
  // A manual page writes a hyphen as "\-", and C++ doubles the backslash, so the first text looks
  // for "search \-\-max N" in the page source.
  for (const char* text : {"search \\-\\-max N", "\\-\\-json", "EXIT STATUS", "only part of its work"})
    EXPECT_NE(man.out.find(text), std::string::npos) << text;
}

TEST(CliConventions, OptionFormsAndTheEndOfOptions) {
  test::CliRunner cli;
  // A fixed time makes the two outputs comparable; the second run puts the option first and joins
  // its value with "=".
  auto spaced = cli.run({"sun", "35", "139", "--at", "2025-06-21T12:00:00"});
  ASSERT_EQ(spaced.exit_code, 0) << spaced.err;
  EXPECT_EQ(cli.run({"sun", "--at=2025-06-21T12:00:00", "35", "139"}).out, spaced.out);
  // Negative coordinates after "--", and without it.
  auto ended = cli.run({"geo", "distance", "--", "-35", "139", "-35", "140"});
  ASSERT_EQ(ended.exit_code, 0) << ended.err;
  // One degree of longitude along 35 degrees south, about 91 km. The same number is expected from
  // each way of writing the four coordinates.
  EXPECT_EQ(ended.out, "91277\n");
  EXPECT_EQ(cli.run({"geo", "distance", "-35", "139", "-35", "140"}).out, "91277\n");
  // Coordinates in the forms people type, wherever a command takes one.
  EXPECT_EQ(cli.run({"geo", "distance", "S 35 00.000", "E 139", "-35", "140\u00B0 0' 0\""}).out, "91277\n");
  // 35 degrees 30 minutes are 35 + 30 / 60 = 35.5, and S makes the value negative.
  EXPECT_EQ(cli.run({"geo", "parse", "S 35 30.000"}).out, "-35.500000\n");
  // The comma is a decimal mark here, not a separator between two coordinates.
  EXPECT_EQ(cli.run({"geo", "parse", "35,5"}).out, "35.500000\n");
}

TEST(CliConventions, StandardInputForAFileAndControlCharactersEscaped) {
  test::CliRunner cli;
  const std::string gpx = test::read_text_file(test::source_path("tests/formats/golden/Golden.gpx"));
  // An unreadable sample would otherwise show up later as a puzzling import failure.
  ASSERT_FALSE(gpx.empty());
  auto r = cli.run({"import", "gpx", "-"}, gpx);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto list = cli.run({"list"});
  ASSERT_EQ(list.exit_code, 0) << list.err;
  // The tab after the code makes sure the whole code matched and not the start of a longer one.
  EXPECT_NE(list.out.find("GC3VWRT\t"), std::string::npos) << list.out;
  // Not a terminal: no progress lines, the summary only.
  EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;

  // An export to standard output, through a temporary folder that goes again.
  ASSERT_TRUE(std::filesystem::create_directories(cli.file("tmp")));
  // Points the program's temporary files at a folder the test can inspect. It has to be set before
  // the exports, and the check further down that the folder is empty relies on it.
  cli.extra_env = {"TMPDIR=" + cli.file("tmp")};
  auto ozi = cli.run({"export", "ozi", "Walk", "--output", "-"});
  ASSERT_EQ(ozi.exit_code, 0) << ozi.err;
  EXPECT_EQ(ozi.out.rfind("OziExplorer Waypoint File Version 1.1\r\n", 0), 0u) << ozi.out.substr(0, 80);
  auto gpx_out = cli.run({"export", "gpx", "Walk", "--output=-"});
  ASSERT_EQ(gpx_out.exit_code, 0) << gpx_out.err;
  EXPECT_EQ(gpx_out.out.rfind("<?xml", 0), 0u);
  EXPECT_TRUE(std::filesystem::is_empty(cli.file("tmp")));
  // Writing to standard output must not leave the usual file as well. It also prepares the
  // overwrite check: the next plain export has to find no file and succeed.
  EXPECT_FALSE(std::filesystem::exists(cli.data_root() + "/GPX/Walk.gpx"));
  // Written to a file this time, to be compared at the end with what the same export sent to
  // standard output.
  ASSERT_EQ(cli.run({"export", "ozi", "Walk", "--output", cli.file("walk.wpt")}).exit_code, 0);
  // The question of an existing file is answered by the option the message names.
  ASSERT_EQ(cli.run({"export", "gpx", "Walk"}).exit_code, 0);
  // Runs against the file that the export just before it made, so the order of these lines
  // matters.
  auto again = cli.run({"export", "gpx", "Walk"});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_EQ(again.err,
            "Tovik: 1018 The title already exists. [" + cli.data_root() + "/GPX/Walk.gpx]; use --overwrite\n");
  EXPECT_EQ(cli.run({"export", "gpx", "Walk", "--overwrite"}).exit_code, 0);
  EXPECT_EQ(test::read_text_file(cli.file("walk.wpt")), ozi.out);

  auto text = cli.run({"message", "1010", "a\x1b[2Jb\nc"});
  EXPECT_EQ(text.out, "File open failed. [a\\x1b[2Jb\nc]\n");
  auto json = cli.run({"--json", "message", "1010", "a\x1b[2Jb"});
  EXPECT_EQ(json.out, "{\"number\":1010,\"text\":\"File open failed. [a\\u001b[2Jb]\"}\n");
}

// Progress lines are for a person at a terminal: with standard error on a
// pseudo-terminal they come, each starting with a carriage return.
TEST(CliConventions, ProgressLinesOnlyOnATerminal) {
  // Starts the program by hand, because standard error has to be a real terminal device.
  test::TempDir home;
  const std::string gpx = test::source_path("tests/formats/golden/Golden.gpx");
  int master = -1, slave = -1;
  // The child writes to the slave side as its terminal, and the test reads what arrives from the
  // master side.
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child gets the terminal as standard error alone, so what the parent reads can't be mixed
  // with standard output.
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(slave, 2);
    // These strings stay in variables because argv and envp below hold pointers into them until
    // execve takes over.
    std::string config = "XDG_CONFIG_HOME=" + home.file("config"), data = "XDG_DATA_HOME=" + home.file("xdg");
    std::string root = home.file("data"), program = test::binary_path("tovik-cli");
    char* argv[] = {
        program.data(),           const_cast<char*>("--data-root"), root.data(), const_cast<char*>("import"),
        const_cast<char*>("gpx"), const_cast<char*>(gpx.c_str()),   nullptr};
    // This is the child's complete environment; nothing is inherited, and the configuration and
    // data folders lie in the temporary directory. If execve fails, the child ends with 127, which
    // the status check below reports.
    char* envp[] = {config.data(), data.data(), const_cast<char*>("TZ=UTC"), nullptr};
    ::execve(program.c_str(), argv, envp);
    ::_exit(127);
  }
  ::close(slave);
  // The parent has closed its slave side by now. Otherwise the read below would wait forever after
  // the child has gone, as a terminal with an open slave never reports its end.
  std::string err;
  char buffer[4096];
  // Ends at 0 or at an error; on Linux the master reports an error once the last slave is closed.
  // Reading comes before waitpid because a child that fills the terminal's buffer would block and
  // never exit.
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) err.append(buffer, static_cast<std::size_t>(n));
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // WEXITSTATUS has a meaning only for a child that exited by itself, not for one ended by a
  // signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << err;
  EXPECT_NE(err.find("\rImporting ("), std::string::npos) << err;
}

TEST(CliConventions, ReadOnlyCommandsMakeNoFile) {
  for (std::vector<std::string> args : {std::vector<std::string>{"paths"},
                                        {"settings", "get", "REG_LOGIN_ID"},
                                        {"settings", "list"},
                                        {"list"},
                                        {"favorites"},
                                        {"db"}}) {
    // A fresh runner for each command, so a folder made by one can't be blamed on the next.
    test::CliRunner cli;
    cli.run(args);
    // The check is for the folders themselves: even an empty one counts as something made.
    for (const char* folder : {"config", "data", "xdg"})
      EXPECT_FALSE(std::filesystem::exists(cli.file(folder))) << args.front() << " made " << folder;
  }
  // An empty favourites list is an empty result.
  test::CliRunner cli;
  auto r = cli.run({"favorites"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // No placeholder text is printed, so a script that reads the output sees zero lines.
  EXPECT_EQ(r.out, "");
}

TEST(CliConventions, ConfigurationErrorsAndItsCaFile) {
  test::CliRunner cli;
  // The first two lines are accepted and the third has no "=", so the expected message ends in
  // ":3", the number of that line after the file's name.
  test::write_text_file(cli.file("bad.conf"), "[device]\ncode_page = windows-1252\nnot a setting\n");
  auto r = cli.run({"--config", cli.file("bad.conf"), "paths"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "Tovik: 1012 File read failed. [" + cli.file("bad.conf") + ":3]\n");
}

// Common mistakes: each exits as it should and says what to do.
TEST(CliConventions, CommonMistakesSayWhatToDo) {
  test::CliRunner cli;
  // Each text in err_has must occur somewhere in standard error, in any order and with other text
  // around it. A row can thus ask for the reason and for the hint that follows it.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> err_has;
  } cases[] = {
      // Wrong commands and options.
      {{"serach", "near", "35", "139"}, 2, {"unknown command serach", "tovik-cli --help lists the commands"}},
      {{}, 2, {"no command given", "usage: tovik-cli"}},
      {{"--verbose", "paths"}, 2, {"unknown option --verbose"}},
      {{"list", "--sort", "name"}, 2, {"tovik-cli list: unknown option --sort", "usage: tovik-cli list [TITLE]"}},
      // Wrong arguments.
      {{"geo", "distance", "35", "139"}, 2, {"usage: tovik-cli geo distance", "tovik-cli geo --help tells more"}},
      {{"sun", "35", "139", "--at"}, 2, {"--at needs YYYY-MM-DDTHH:MM:SS"}},
      {{"download", "--all=yes"}, 2, {"--all takes no value"}},
      {{"settings", "get", "REG_NOPE"}, 2, {"no setting REG_NOPE (see settings list)"}},
      // Bad option values.
      {{"search", "near", "35", "139", "--max", "99"}, 2, {"--max: 99 is not one of 20, 40"}},
      {{"db", "--sort", "size"}, 2, {"--sort: size is not one of code, name, type, found, owner"}},
      {{"download", "--all", "--logs", "7"}, 2, {"--logs: 7 is not one of 5, 10, 15, 20, 25, 50, 100"}},
      {{"fieldnotes", "add", "GC1", "--type", "2", "--date", "yesterday"}, 2, {"--date: yesterday is not YYYY-MM-DD"}},
      // Bad coordinates.
      {{"geo", "parse", "N 95 00.000"}, 1, {"Tovik: 1042 Invalid location value. [N 95 00.000]"}},
      {{"search", "near", "35 75.000", "139"}, 1, {"Tovik: 1042 Invalid location value. [35 75.000]"}},
      // Missing files.
      {{"import", "gpx", cli.file("walk.gpx")}, 1, {"Tovik: 1010 File open failed. [" + cli.file("walk.gpx") + "]"}},
      {{"--config", cli.file("none.conf"), "paths"}, 1, {"Tovik: 1010 File open failed. [" + cli.file("none.conf")}},
  };
  // The status tells two kinds of mistake apart. A wrong command, option or option value gives 2;
  // a coordinate that can't be, such as 95 degrees north or 75 minutes, and a file that won't open
  // give 1.
  for (const Case& c : cases) {
    auto r = cli.run(c.args);
    // front() on an empty vector is undefined, and one row has no words at all, so that case gets
    // a label of its own.
    std::string shown = c.args.empty() ? "(nothing)" : c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(r.exit_code, c.status) << shown << ": " << r.err;
    for (const std::string& text : c.err_has) EXPECT_NE(r.err.find(text), std::string::npos) << shown << ": " << r.err;
    // Usage text after a mistake must not reach standard output, where a pipe would take it for a
    // result.
    EXPECT_EQ(r.out, "") << shown;
  }
}

// A step of the site, trackable or export work that refuses hands its message
// to the command, which exits 1 with it as its one line.
TEST(CliConventions, RefusedStepsExitOneWithTheirMessage) {
  test::CliRunner cli;
  const std::string gpx = test::read_text_file(test::source_path("tests/formats/golden/Golden.gpx"));
  // The rows about GC3VWRT need this cache in the store; without the import they would fail for
  // another reason than the one tested.
  ASSERT_EQ(cli.run({"import", "gpx", "-"}, gpx).exit_code, 0);
  // This file exists but holds no form, whereas none.html is never made, so the two log-form rows
  // reach different refusals.
  test::write_text_file(cli.file("noform.html"), "<p>no form</p>");
  // Here err is the whole of standard error, not a part of it, so a second line or a usage text
  // would fail the row.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"reparse-log-form", cli.file("none.html")}, "Tovik: 1010 File open failed. [" + cli.file("none.html") + "]\n"},
      {{"reparse-log-form", cli.file("noform.html")}, "Tovik: 1130 [LOG TYPE] not found.\n"},
      {{"export", "ozi", "../x"}, "Tovik: 1017 Please enter title. [../x]\n"},
      {{"export", "gpx", "a/b"}, "Tovik: 1017 Please enter title. [a/b]\n"},
      {{"map", "waypoints", "GC3VWRT", "9"}, "Tovik: 1170 No valid waypoint coordinate. [GC3VWRT]\n"},
      {{"map", "position", "0", "139"}, "Tovik: 1042 Invalid location value. [Target Location]\n"},
      {{"trackable", "log", "TB1", "--type", "4"}, "Tovik: 1152 Please input comment!\n"},
  };
  // The labels read args[1] without a check, so a row added here needs at least two words.
  for (const Case& c : cases) {
    auto r = cli.run(c.args);
    EXPECT_EQ(r.exit_code, 1) << c.args[0] << " " << c.args[1] << ": " << r.err;
    EXPECT_EQ(r.err, c.err) << c.args[0] << " " << c.args[1];
  }
  // Comes after the loop because the setting is kept in this runner's data and would hold for the
  // later runs too.
  ASSERT_EQ(cli.run({"settings", "set", "REG_OFFLINE_MODE", "1"}).exit_code, 0);
  auto offline = cli.run({"geocode", "Tokyo"});
  EXPECT_EQ(offline.exit_code, 1);
  // Just the start is compared, so the message may go on after this sentence.
  EXPECT_EQ(offline.err.rfind("Tovik: 1190 Internet access denied when Offline mode.", 0), 0u) << offline.err;
}

}  // namespace
}  // namespace tovik
