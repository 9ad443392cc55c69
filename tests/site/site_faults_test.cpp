// Every fault the test site can answer with, against every operation of
// tovik-cli that goes on line: each ends non-zero with a numbered message
// that names the cause, and leaves the data root as it was (outside HTTP_Log,
// the log of the replies).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "support/fake_site_runner.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

namespace fs = std::filesystem;

struct Operation {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  const char* path;         // where the fault is put
  const char* prefix = "";  // of the fault kind ("post:": the form's answer only)
};

struct FaultRow {
  const char* kind;
  // What the message says of the cause.
  const char* cause;
  // The same when the fault hits the answer of a form that was sent: the
  // form may have been taken, and the message says so before the cause.
  const char* cause_after_post;
};

// A silent or stalled reply ends within the transport's low-speed time-out
// (one second here, measured by the HTTP stack over its last seconds of
// transfer), before the site would go on.
const FaultRow kFaults[] = {
    {"close", "broke off", "1155"},      {"500", "[HTTP 500 ", "[HTTP 500 "}, {"404", "[HTTP 404 ", "[HTTP 404 "},
    {"empty", "1082 ", "1155"},          {"407", "[HTTP 407 ", "[HTTP 407 "}, {"429", "429", "[HTTP 429 "},
    {"403", "[HTTP 403 ", "[HTTP 403 "}, {"size=600000", "1083 ", "1155"},    {"slow=4000", "timed out", "1155"},
    {"stall=8000", "timed out", "1155"},
};

const Operation kOperations[] = {
    {"login", {"login"}, "", "/login/default.aspx"},
    {"search", {"search", "near", "35.69397", "139.82838", "--max", "20"}, "", "/seek/nearest.aspx"},
    {"download one", {"download", "GC3VWRT"}, "", "/seek/cache_details.aspx"},
    {"download all", {"download", "--all"}, "", "/seek/cache_details.aspx"},
    {"log form", {"log", "GC3VWRT", "--type", "4", "--date", "2026-03-14"}, "A note", "/seek/log.aspx"},
    {"log post", {"log", "GC3VWRT", "--type", "4", "--date", "2026-03-14"}, "A note", "/seek/log.aspx", "post:"},
    {"trackable lookup", {"trackable", "WEPNX4", "--reload"}, "", "/track/details.aspx"},
    {"geocoding", {"geocode", "Sumida"}, "", "/maps/geo"},
};

void PrintTo(const Operation& op, std::ostream* out) { *out << op.name; }

// Every file of the tree but HTTP_Log's, with its content.
std::map<std::string, std::string> snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it) {
    std::string rel = fs::relative(it->path(), root).string();
    if (rel == "HTTP_Log" || rel.rfind("HTTP_Log/", 0) == 0) continue;
    files[rel] = it->is_regular_file() ? test::read_text_file(it->path().string()) : "<folder>";
  }
  return files;
}

class SiteFaultsFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    site_ = new test::FakeSite();
    home_ = new test::TempDir();
    // The site's settings with a short low-speed time-out.
    std::string config = test::read_text_file(site_->config_path());
    auto at = config.find("low_speed_time = ");
    ASSERT_NE(at, std::string::npos);
    config.replace(at, config.find('\n', at) - at, "low_speed_time = 1");
    test::write_text_file(home_->file("tovik.conf"), config);
  }
  static void TearDownTestSuite() {
    delete home_;
    delete site_;
  }
  static test::ProcessResult cli(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"--config", home_->file("tovik.conf")});
    return test::run_program("tovik-cli", args, input,
                             {"XDG_CONFIG_HOME=" + home_->file("config"), "XDG_DATA_HOME=" + home_->file("data"),
                              "TZ=UTC", "no_proxy=127.0.0.1"});
  }
  static std::string data_root() { return home_->file("data/tovik"); }

  void SetUp() override {
    ASSERT_TRUE(site_->running());
    ASSERT_TRUE(site_->clear_faults());
    // An account, a list and one cache with its log form: what each operation starts from.
    ASSERT_EQ(cli({"settings", "set", "REG_LOGIN_ID", "tovik-demo"}).exit_code, 0);
    ASSERT_EQ(cli({"settings", "set", "REG_LOGIN_PW"}, "demo-pass-42\n").exit_code, 0);
    ASSERT_EQ(cli({"search", "near", "35.69397", "139.82838", "--max", "20"}).exit_code, 0);
    auto one = cli({"download", "GC3VWRT", "--skip-images", "--skip-description-images", "--skip-log-images"});
    ASSERT_EQ(one.exit_code, 0) << one.err;
  }

  static test::FakeSite* site_;
  static test::TempDir* home_;
};

test::FakeSite* SiteFaultsFixture::site_ = nullptr;
test::TempDir* SiteFaultsFixture::home_ = nullptr;

class SiteFaultsCli : public SiteFaultsFixture, public ::testing::WithParamInterface<Operation> {};

TEST_P(SiteFaultsCli, EveryFaultEndsWithItsMessageAndChangesNothing) {
  const Operation& op = GetParam();
  const bool post = std::string(op.prefix) == "post:";
  int tried = 0, held = 0;
  for (const FaultRow& f : kFaults) {
    SCOPED_TRACE(std::string(op.name) + " under " + f.kind);
    auto before = snapshot(data_root());
    ASSERT_TRUE(site_->set_fault(op.path, std::string(op.prefix) + f.kind));
    auto r = cli(op.args, op.input);
    ASSERT_TRUE(site_->clear_faults());
    ++tried;
    bool ok = true;
    ok &= r.exit_code == 1;
    ok &= r.err.find("Tovik: 1") != std::string::npos;
    const char* cause = post ? f.cause_after_post : f.cause;
    ok &= r.err.find(cause) != std::string::npos;
    // A refusal that came back is never taken for a lost answer.
    if (post && std::string(cause) != "1155") ok &= r.err.find("1155") == std::string::npos;
    ok &= snapshot(data_root()) == before;
    EXPECT_TRUE(ok) << "exit " << r.exit_code << "\n" << r.err;
    if (ok) ++held;
  }
  std::cout << op.name << ": " << held << "/" << tried << " held\n";
}

INSTANTIATE_TEST_SUITE_P(Operations, SiteFaultsCli, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<Operation>& operation) {
                           std::string name;
                           for (char c : std::string(operation.param.name)) name += c == ' ' ? '_' : c;
                           return name;
                         });

// A run that stops part way: the caches stored before the failure stay,
// the summary says how many, and the exit status says it was not all.
using DownloadAllStops = SiteFaultsFixture;

TEST_F(DownloadAllStops, AtTheFirstFailureKeepingWhatCameBefore) {
  // Only what this run stores is in the store.
  fs::remove_all(data_root() + "/Cache_DB");
  ASSERT_TRUE(site_->set_fault("/seek/cache_details.aspx", "500@2"));
  auto r = cli({"download", "--all", "--skip-images", "--skip-description-images", "--skip-log-images"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out.rfind("2 cache(s) / ", 0), 0u) << r.out;
  EXPECT_NE(r.err.find("Tovik: 1081 Internet URL open failed. [HTTP 500 09_CacheDetail.html]\n"), std::string::npos)
      << r.err;
  int records = 0;
  for (auto& e : fs::recursive_directory_iterator(data_root() + "/Cache_DB"))
    if (e.path().extension() == ".xml") ++records;
  EXPECT_EQ(records, 2) << "the two caches before the failure are in the store";
  // A run that fails at its first cache stores nothing and says so.
  ASSERT_TRUE(site_->set_fault("/seek/cache_details.aspx", "close"));
  r = cli({"download", "--all"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out.rfind("0 cache(s) / ", 0), 0u) << r.out;
  EXPECT_NE(r.err.find("Tovik: 1085 "), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tovik
