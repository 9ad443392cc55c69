// The shared test kit: the one rule for rewriting committed expectations.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/golden.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

// Only TOVIK_BLESS=1 rewrites; any other value (0, empty) compares, and a
// difference fails without touching the file.
TEST(TestKit, OnlyBlessOneRewritesAnExpectation) {
  const char* before = std::getenv("TOVIK_BLESS");
  const std::string saved = before ? before : "";
  test::TempDir dir;
  const std::string path = dir.file("expected.txt");
  test::write_text_file(path, "old\n");
  for (const char* value : {"0", "", "yes"}) {
    ::setenv("TOVIK_BLESS", value, 1);
    EXPECT_NONFATAL_FAILURE(test::expect_golden(path, "new\n"), "differs from");
    EXPECT_EQ(test::read_text_file(path), "old\n") << "TOVIK_BLESS=" << value;
  }
  ::setenv("TOVIK_BLESS", "1", 1);
  test::expect_golden(path, "new\n");
  EXPECT_EQ(test::read_text_file(path), "new\n");
  ::unsetenv("TOVIK_BLESS");
  EXPECT_NONFATAL_FAILURE(test::expect_golden(dir.file("missing.txt"), "x"), "TOVIK_BLESS=1 writes it");
  if (before) ::setenv("TOVIK_BLESS", saved.c_str(), 1);
}

}  // namespace
}  // namespace tovik
