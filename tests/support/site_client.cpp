/*
 * Shares one site among the tests of a suite and resets the process-wide client state around each
 * of them. The suite hooks create and delete the site; SetUp points settings, paths and cookies at
 * a fresh start, and TearDown undoes the paths and settings.
 */
#include "support/site_client.hpp"

#include <cstdlib>

#include "platform/http_client.hpp"
#include "platform/install_config.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/cache_list.hpp"

namespace tovik::test {

FakeSite* SiteClientTest::site_ = nullptr;

void SiteClientTest::SetUpTestSuite() { start_site({}); }

void SiteClientTest::start_site(const std::vector<std::string>& site_args) {
  // A proxy of the machine's environment must never see loopback requests.
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  site_ = new FakeSite(site_args);
}

void SiteClientTest::TearDownTestSuite() {
  delete site_;
  site_ = nullptr;
}

void SiteClientTest::SetUp() {
  // A fatal failure here skips the test body, but gtest still calls TearDown.
  ASSERT_TRUE(site_->running()) << "tovik-test-site did not start";
  ASSERT_TRUE(site_->use_config());
  set_data_root_override(data_.upath());
  set_registry_file_path(data_.upath() + u"/registry");
  settings = Settings();
  settings.REG_LOGIN_ID = u"tovik-demo";
  settings.REG_LOGIN_PW = u"demo-pass-42";
  // Needs the defaults assigned above, as the size comes from them.
  ASSERT_TRUE(allocate_cache_list(settings.REG_CACHE_LIST_MAX));
  clear_http_cookies();  // each test starts logged out
  site_->clear_faults();
  site_->clear_requests();
}

void SiteClientTest::TearDown() {
  // data_ is deleted after this, so the process-wide paths must let go of it first.
  set_data_root_override(u"");
  set_registry_file_path(u"");
  settings = Settings();
  reset_install_config();
}

}  // namespace tovik::test
