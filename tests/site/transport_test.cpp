// The transport against the test listing site on loopback: every failure of a
// GET and a POST with its message, the body limits and the chunk rule, the
// cookie store shared by every handle, redirects, proxies and TLS checks.
#include "site/transport.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/fs.hpp"
#include "platform/install_config.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "support/fake_site_runner.hpp"
#include "support/site_client.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

using test::FakeSite;

class TransportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A proxy of the machine's environment must never see loopback requests.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    site_ = new FakeSite();
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(site_->running()) << "tovik-test-site did not start";
    ASSERT_TRUE(site_->use_config());
    set_install_setting("network.low_speed_time", "2");
    set_data_root_override(data_.upath());
    ASSERT_TRUE(site_->clear_faults());
    site_->clear_requests();
    downloaded_bytes = 0;
    reopen();
  }

  void TearDown() override {
    internet_.reset();
    set_data_root_override(u"");
    reset_install_config();
  }

  void reopen() {
    session_ = SiteSession();
    ASSERT_TRUE(establish_connection(session_));
    internet_ = open_internet(session_);
    ASSERT_TRUE(internet_);
  }

  // Each request reports its failure as a window would, and the next one
  // starts without it.
  bool get(const std::string& url, const std::string& name = "page.html", bool count = false) {
    return shown(fetch_url(session_, internet_.get(), utf8_to_u16(url), kHttpLogFolder, utf8_to_u16(name), count));
  }
  bool post(const std::string& path, std::string_view body, const std::string& name = "post.html") {
    return shown(post_form(session_, internet_.get(), utf8_to_u16(path), body, utf8_to_u16(name)));
  }
  bool shown(bool ok) {
    if (session_.failure) report(console_owner(), Step(session_.failure));
    session_.failure = {};
    return ok;
  }
  std::string log_file(const std::string& name) const { return data_.path() + "/HTTP_Log/" + name; }
  std::string stored(const std::string& name) const { return test::read_text_file(log_file(name)); }
  bool exists(const std::string& name) const { return path_is_file(utf8_to_u16(log_file(name))); }

  // The one message shown, as "number text".
  std::string only_message() const {
    auto m = sink_.messages();
    if (m.size() != 1) return "expected one message, got " + std::to_string(m.size());
    return std::to_string(m[0].number) + " " + u16_to_utf8(m[0].text);
  }

  static FakeSite* site_;
  test::TempDir data_;
  test::RecordingSink sink_;
  SiteSession session_;
  InternetHandle internet_;
};

FakeSite* TransportTest::site_ = nullptr;

TEST_F(TransportTest, GetStoresTheBodyInTheFileAndBothBuffers) {
  ASSERT_TRUE(get(site_->https_url() + "/utf8", "01_Page.html", true));
  std::string body = stored("01_Page.html");
  EXPECT_NE(body.find("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"), std::string::npos);
  EXPECT_EQ(session_.page_bytes, body);
  EXPECT_NE(session_.page_text.find(u"a\u00E9\u20AC\U0001F600z"), std::u16string_view::npos);
  EXPECT_EQ(downloaded_bytes.load(), static_cast<double>(body.size()));
  EXPECT_TRUE(sink_.numbers().empty());

  auto requests = site_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/utf8");
  EXPECT_EQ(requests[0].header("User-Agent"), kUserAgent);
}

TEST_F(TransportTest, ResponseFolderAndFilesAreTheUsersAlone) {
  ASSERT_TRUE(get(site_->http_url() + "/", "a.html"));
  struct stat folder, file;
  ASSERT_EQ(::stat((data_.path() + "/HTTP_Log").c_str(), &folder), 0);
  ASSERT_EQ(::stat(log_file("a.html").c_str(), &file), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
}

// Each fault of the site against a GET: the result, the message, and what was
// left in the response file.
TEST_F(TransportTest, GetFailureTable) {
  struct Case {
    const char* fault;
    bool ok;
    int message;  // 0: none
    bool file_path_argument;
  } cases[] = {
      {"empty", false, 1082, true},        // an empty body, though the status was 200
      {"size=500000", false, 1083, true},  // one byte over the largest body
      {"size=499999", true, 0, false},     // the largest body accepted
      {"500", true, 0, false},             // an error page is stored for the parser
      {"404", true, 0, false},             //
      {"407", true, 0, false},             // no proxy: the 407 page is the answer
      {"close", false, 1085, false},       // broke off mid-body: InternetReadFile
      // A body that stops moving: the transfer speed is an average over the last
      // seconds, so the stall must outlast that window as well as the time-out.
      {"stall=12000", false, 1085, false},
      {"slow=1000", true, 0, false},  // slow, but moving within the time-out
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.fault);
    sink_.clear();
    ASSERT_TRUE(site_->set_fault("/f", c.fault));
    std::string name = std::string("f_") + c.fault + ".html";
    EXPECT_EQ(get(site_->https_url() + "/f", name), c.ok);
    if (c.message == 0) {
      EXPECT_TRUE(sink_.numbers().empty());
      EXPECT_TRUE(exists(name));
      continue;
    }
    std::string arg = c.file_path_argument ? "[" + log_file(name) + "]" : "[InternetReadFile: ";
    EXPECT_NE(only_message().find(arg), std::string::npos) << only_message();
    EXPECT_EQ(sink_.numbers(), std::vector<int>{c.message});
    EXPECT_FALSE(exists(name)) << "a failed transfer leaves no new file";
  }
  EXPECT_EQ(stored("f_size=499999.html").size(), 499999u);
  EXPECT_NE(stored("f_500.html").find("Server Error"), std::string::npos);
  EXPECT_NE(stored("f_407.html").find("Proxy Authentication Required"), std::string::npos);
}

TEST_F(TransportTest, AFailedTransferKeepsTheOlderFile) {
  ASSERT_TRUE(get(site_->https_url() + "/utf8", "19_Overview.html"));
  std::string before = stored("19_Overview.html");
  for (const char* fault : {"empty", "close", "size=600000"}) {
    ASSERT_TRUE(site_->set_fault("/utf8", fault));
    EXPECT_FALSE(get(site_->https_url() + "/utf8", "19_Overview.html")) << fault;
    EXPECT_EQ(stored("19_Overview.html"), before) << fault;
  }
}

TEST_F(TransportTest, GetThatCannotBeOpenedNamesTheFile) {
  const std::string https_port = site_->https_url().substr(site_->https_url().rfind(':'));
  // The argument names the file and the cause, with the host it concerns.
  struct Case {
    const char* why;
    std::string url;
    std::string cause;
  } cases[] = {
      {"nobody listens", "http://127.0.0.1:1/", "connection refused 127.0.0.1"},
      {"a file address", "file:///etc/passwd", "address refused file:///etc/passwd"},
      {"another protocol", "ftp://127.0.0.1:1/x", "address refused 127.0.0.1"},
      {"host name not in the certificate", "https://localhost" + https_port + "/", "certificate not trusted localhost"},
      {"secure redirect down to plain HTTP", site_->https_url() + "/redirect?to=" + site_->http_url() + "/utf8",
       "address refused 127.0.0.1"},
      {"redirect to a file", site_->http_url() + "/redirect?to=file:///etc/passwd",
       "address refused file:///etc/passwd"},
      {"not an address", "no address at all", "bad address"},
      {"a name that does not resolve", "https://nowhere.invalid/", "name not resolved nowhere.invalid"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.why);
    sink_.clear();
    EXPECT_FALSE(get(c.url, "09_Detail.html"));
    EXPECT_EQ(only_message(), "1081 Internet URL open failed. [09_Detail.html: " + c.cause + "]");
  }
  EXPECT_FALSE(exists("09_Detail.html"));
}

TEST_F(TransportTest, UntrustedCertificateIsRefused) {
  set_install_setting("site.ca_file", "");  // the system store knows nothing of the test authority
  reopen();
  EXPECT_FALSE(get(site_->https_url() + "/utf8", "a.html"));
  EXPECT_EQ(only_message(), "1081 Internet URL open failed. [a.html: certificate not trusted 127.0.0.1]");
  sink_.clear();
  EXPECT_FALSE(post("/echo", "a=1", "b.html"));
  EXPECT_EQ(only_message(), "1085 Internet connection [InternetConnect: certificate not trusted 127.0.0.1] failed.");
  EXPECT_TRUE(site_->requests().empty());
}

TEST_F(TransportTest, RedirectsAreFollowedUpToHttps) {
  ASSERT_TRUE(get(site_->http_url() + "/redirect?to=" + site_->https_url() + "/utf8", "a.html"));
  EXPECT_NE(stored("a.html").find("UTF-8"), std::string::npos);
  // A form posted to a page that redirects: the browser fetches the target.
  ASSERT_TRUE(post("/redirect?to=/echo&status=302", "x=1", "b.html"));
  EXPECT_EQ(stored("b.html").rfind("GET /echo", 0), 0u) << stored("b.html");
}

TEST_F(TransportTest, ChunksKeepOnlyTheBytesBeforeTheirFirstNul) {
  // NUL bytes at 5 (first chunk) and 4,200 (second chunk): 5 + 104 + 1,808 kept.
  ASSERT_TRUE(get(site_->https_url() + "/bytes?n=10000&nul=5,4200", "a.bin", true));
  EXPECT_EQ(stored("a.bin").size(), 1917u);
  EXPECT_EQ(session_.page_bytes.size(), 1917u);
  EXPECT_EQ(session_.page_text.size(), 1917u);
  EXPECT_EQ(downloaded_bytes.load(), 10000.0) << "every byte received is counted";
  // Dropped bytes still count toward the limit.
  EXPECT_FALSE(get(site_->https_url() + "/bytes?n=500000&nul=0,4096,8192", "b.bin"));
  EXPECT_EQ(sink_.numbers(), std::vector<int>{1083});
}

TEST_F(TransportTest, OnlyCountedFetchesAddToTheDownloadTotal) {
  ASSERT_TRUE(get(site_->https_url() + "/bytes?n=3000", "a", false));
  EXPECT_EQ(downloaded_bytes.load(), 0.0);
  ASSERT_TRUE(get(site_->https_url() + "/bytes?n=3000", "a", true));
  ASSERT_TRUE(get(site_->https_url() + "/bytes?n=5000", "a", true));
  EXPECT_EQ(downloaded_bytes.load(), 8000.0);
  ASSERT_TRUE(post("/echo", "x=1", "p"));
  EXPECT_EQ(downloaded_bytes.load(), 8000.0);
}

TEST_F(TransportTest, CookiesOfOneHandleAreSentByTheNext) {
  clear_http_cookies();  // the store lives for the process: start from an empty one
  ASSERT_TRUE(get(site_->https_url() + "/cookie/set?session=abc123", "a.html"));
  reopen();  // a new internet handle, as the next operation makes
  ASSERT_TRUE(get(site_->https_url() + "/echo", "b.html"));
  ASSERT_TRUE(post("/echo", "x=1", "c.html"));
  auto requests = site_->requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_FALSE(requests[0].has_header("Cookie"));
  EXPECT_EQ(requests[1].header("Cookie"), "session=abc123");
  EXPECT_EQ(requests[2].header("Cookie"), "session=abc123");
  // Held in memory only: nothing of it reaches the data folders.
  EXPECT_EQ(stored("a.html").find("abc123"), std::string::npos);
  clear_http_cookies();
}

TEST_F(TransportTest, PostSendsTheFormToTheSecureAddress) {
  std::string body = "__VIEWSTATE=dDw%2BLz4%3D&ctl00$SiteContent$tbUsername=%61%62";
  ASSERT_TRUE(post("/login/default.aspx?x=1", body, "02_LoginResult.html"));
  auto requests = site_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/login/default.aspx?x=1");
  EXPECT_EQ(requests[0].body, body);
  EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[0].header("Host"), site_->https_url().substr(8));
  EXPECT_TRUE(exists("02_LoginResult.html")) << "a 404 page is stored too";

  // The body ends at its first NUL byte.
  site_->clear_requests();
  ASSERT_TRUE(post("/echo", std::string_view("a=1&b=2\0\0\0\0\0", 12), "c.html"));
  EXPECT_EQ(site_->requests().at(0).body, "a=1&b=2");
}

TEST_F(TransportTest, PostFailureTable) {
  const std::string secure = site_->https_url();
  struct Case {
    const char* why;
    std::string secure_url;
    const char* fault;
    std::string message;
  } cases[] = {
      {"plain base address", site_->http_url(), nullptr, "1085 Internet connection [InternetConnect] failed."},
      {"nobody listens", "https://127.0.0.1:1", nullptr,
       "1085 Internet connection [InternetConnect: connection refused 127.0.0.1] failed."},
      {"no reply in time", secure, "slow=5000",
       "1086 Internet send request failed. [HttpSendRequest: timed out 127.0.0.1]"},
      {"broke off mid-body", secure, "close",
       "1085 Internet connection [InternetReadFile: reply broke off 127.0.0.1] failed."},
      {"empty body", secure, "empty", "1082 HTTP buffer is empty. [" + log_file("11_Submit.html") + "]"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.why);
    sink_.clear();
    site_->clear_requests();
    set_install_setting("site.secure_url", c.secure_url);
    if (c.fault) {
      ASSERT_TRUE(site_->set_fault("/log.aspx", c.fault));
    }
    EXPECT_FALSE(post("/log.aspx", "a=1", "11_Submit.html"));
    EXPECT_EQ(only_message(), c.message);
    if (c.secure_url == site_->http_url()) {
      EXPECT_TRUE(site_->requests().empty()) << "nothing sent in clear";
    }
  }
}

TEST_F(TransportTest, ProxyRetryOnGetOnly) {
  // The site is its own proxy here: a request in absolute form to its plain
  // address reaches the same pages.
  set_install_setting("network.proxy", site_->http_url());
  set_install_setting("network.proxy_user", "puser");
  set_install_setting("network.proxy_password", "ppass");
  reopen();
  EXPECT_EQ(u16_to_utf8(session_.proxy.server), site_->http_url());
  ASSERT_TRUE(site_->set_fault("/p", "407"));
  ASSERT_TRUE(get(site_->http_url() + "/p", "a.html"));
  auto requests = site_->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0].has_header("Proxy-Authorization"));
  EXPECT_EQ(requests[1].header("Proxy-Authorization"), "Basic cHVzZXI6cHBhc3M=");  // puser:ppass
  EXPECT_NE(stored("a.html").find("Not Found"), std::string::npos) << "the page behind the proxy";

  // Without a password the 407 page is the answer.
  set_install_setting("network.proxy_password", "");
  reopen();
  site_->clear_requests();
  ASSERT_TRUE(get(site_->http_url() + "/p", "b.html"));
  EXPECT_EQ(site_->requests().size(), 1u);
  EXPECT_NE(stored("b.html").find("Proxy Authentication Required"), std::string::npos);
}

TEST_F(TransportTest, NoProxyNoRetry) {
  // Credentials alone do not make a proxy: a 407 from the site is stored.
  set_install_setting("network.proxy_user", "puser");
  set_install_setting("network.proxy_password", "ppass");
  reopen();
  ASSERT_TRUE(site_->set_fault("/p", "407"));
  ASSERT_TRUE(get(site_->https_url() + "/p", "a.html"));
  // A form the site refused is a failure with its status; its page is kept.
  EXPECT_FALSE(post("/p", "a=1", "b.html"));
  EXPECT_EQ(only_message(), "1081 Internet URL open failed. [HTTP 407 b.html]");
  EXPECT_NE(stored("b.html").find("Proxy Authentication Required"), std::string::npos);
  auto requests = site_->requests();
  ASSERT_EQ(requests.size(), 2u);
  for (auto& r : requests) EXPECT_FALSE(r.has_header("Proxy-Authorization"));
}

TEST_F(TransportTest, EstablishConnectionStartsFromEmptyProxyValues) {
  set_install_setting("network.proxy", "http://proxy.invalid:3128");
  set_install_setting("network.proxy_user", std::string(40, 'u'));
  set_install_setting("network.proxy_password", "secret");
  SiteSession site;
  ASSERT_TRUE(establish_connection(site));
  EXPECT_EQ(site.proxy.server, u"http://proxy.invalid:3128");
  EXPECT_EQ(site.proxy.user.size(), 31u);
  EXPECT_EQ(site.proxy.password, u"secret");

  set_install_setting("network.proxy", "");
  ::setenv("https_proxy", "http://env-proxy.invalid:8080", 1);
  ASSERT_TRUE(establish_connection(site));
  ::unsetenv("https_proxy");
  EXPECT_EQ(site.proxy.server, u"http://env-proxy.invalid:8080");
  EXPECT_TRUE(site.proxy.user.empty());
  EXPECT_TRUE(site.proxy.password.empty());
}

TEST_F(TransportTest, FolderAndFileFailures) {
  // The response file's name is taken by a folder.
  ASSERT_TRUE(make_folders(utf8_to_u16(log_file("taken.html")), 0700));
  EXPECT_FALSE(get(site_->https_url() + "/utf8", "taken.html"));
  EXPECT_EQ(only_message(), "1010 File open failed. [" + log_file("taken.html") + "]");

  // The data root is a file, so no response folder can be made.
  sink_.clear();
  test::TempDir other;
  test::write_text_file(other.file("root"), "x");
  set_data_root_override(utf8_to_u16(other.file("root")));
  EXPECT_FALSE(get(site_->https_url() + "/utf8", "a.html"));
  EXPECT_EQ(only_message(), "1016 Directory create failed. [" + other.file("root") + "/HTTP_Log]");
}

TEST_F(TransportTest, TheSessionKeepsItsFirstFailure) {
  ASSERT_TRUE(site_->set_fault("/f", "empty"));
  SiteSession quiet;
  EXPECT_FALSE(
      fetch_url(quiet, internet_.get(), utf8_to_u16(site_->https_url() + "/f"), kHttpLogFolder, u"a.html", true));
  EXPECT_FALSE(fetch_url(quiet, internet_.get(), u"http://127.0.0.1:1/", kHttpLogFolder, u"a.html", true));
  // Nothing is shown on the way; the first failure is kept for the caller to report.
  EXPECT_TRUE(sink_.numbers().empty());
  EXPECT_EQ(quiet.failure.number, 1082);
}

// tovik-cli fetch, the handle scripts use.
TEST_F(TransportTest, CliFetch) {
  auto run = [&](std::vector<std::string> args, const std::string& shell_prefix = "") {
    std::vector<std::string> full{"--config", site_->config_path(), "--data-root", data_.path(), "fetch"};
    full.insert(full.end(), args.begin(), args.end());
    if (shell_prefix.empty()) return test::run_program("tovik-cli", full);
    std::string command = shell_prefix + " exec \"$0\" \"$@\"";
    full.insert(full.begin(), test::binary_path("tovik-cli"));
    full.insert(full.begin(), command);
    full.insert(full.begin(), "-c");
    return test::run_program("/bin/sh", full);
  };
  auto ok = run({site_->https_url() + "/bytes?n=12345", "03_CacheList.html"});
  EXPECT_EQ(ok.exit_code, 0) << ok.err;
  EXPECT_EQ(ok.out, "12345\n");
  EXPECT_EQ(stored("03_CacheList.html").size(), 12345u);

  auto bad = run({"http://127.0.0.1:1/", "x.html"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(bad.err, "Tovik: 1081 Internet URL open failed. [x.html: connection refused 127.0.0.1]\n");

  EXPECT_EQ(run({site_->https_url() + "/", "../escape.html"}).exit_code, 2);
  EXPECT_EQ(run({site_->https_url() + "/"}).exit_code, 2);

  // A disk that takes no more: the write fails and the old file stays.
  auto full_disk = run({site_->https_url() + "/bytes?n=20000", "03_CacheList.html"}, "trap '' XFSZ; ulimit -f 8;");
  EXPECT_EQ(full_disk.exit_code, 1);
  EXPECT_EQ(full_disk.err, "Tovik: 1084 HTTP log file write failed. [" + log_file("03_CacheList.html") + "]\n");
  EXPECT_EQ(stored("03_CacheList.html").size(), 12345u);
}

}  // namespace
}  // namespace tovik

namespace tovik {
namespace {

// The test site's request log is JSON that any reader takes as it stands:
// UTF-8 text stays text (not one escape per byte), and bytes that are not
// UTF-8 still come back whole.
class RequestLog : public test::SiteClientTest {};

TEST_F(RequestLog, KeepsTextAndEveryByte) {
  SiteSession site;
  ASSERT_TRUE(establish_connection(site));
  InternetHandle internet = open_internet(site);
  ASSERT_TRUE(internet);
  const std::string text = "note=Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC \xE2\x98\x95";
  const std::string bytes =
      "raw=\xFF\xFE\x80"
      "end";
  post_form(site, internet.get(), u"/seek/nearest.aspx", text, u"a.html");
  post_form(site, internet.get(), u"/seek/nearest.aspx", bytes, u"b.html");
  std::string log = test::read_text_file(site_->state_dir() + "/requests.jsonl");
  EXPECT_NE(log.find("\"body\":\"" + text + "\""), std::string::npos) << log;
  std::vector<std::string> bodies;
  for (auto& r : site_->requests())
    if (r.method == "POST") bodies.push_back(r.body);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0], text);
  EXPECT_EQ(bodies[1], bytes);
}

}  // namespace
}  // namespace tovik
