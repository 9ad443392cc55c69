// A test suite that talks to the test listing site: one site for the whole
// suite, and before each test a client that starts afresh — the site's
// installation settings, a temporary data root and registry, the demo account
// in the settings, the cache list allocated, no cookies and an empty request
// log. Suites derive from it and call its SetUp and TearDown first and last;
// a suite that needs the site started otherwise (more caches, say) defines
// its own SetUpTestSuite that calls start_site with the site's arguments.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_site_runner.hpp"
#include "support/test_support.hpp"

namespace tovik::test {

class SiteClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void start_site(const std::vector<std::string>& site_args);
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  static FakeSite* site_;
  TempDir data_;
};

}  // namespace tovik::test
