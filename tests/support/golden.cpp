/*
 * Checks bytes against a committed file through gtest, or rewrites that file when the environment
 * asks for it.
 */
#include "support/golden.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/test_support.hpp"

namespace tovik::test {

bool blessing() {
  const char* bless = std::getenv("TOVIK_BLESS");
  return bless && std::string(bless) == "1";
}

void expect_golden(const std::string& path, const std::string& bytes) {
  if (blessing()) {
    // Opening a file for writing does not create its folders.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    write_text_file(path, bytes);
    return;
  }
  // read_text_file gives "" for a missing file, so without this check an empty result would pass.
  if (!std::filesystem::exists(path)) {
    ADD_FAILURE() << path << " is missing (TOVIK_BLESS=1 writes it; review it before committing)";
    return;
  }
  EXPECT_EQ(bytes, read_text_file(path)) << "differs from " << path
                                         << " (TOVIK_BLESS=1 rewrites it after a deliberate change)";
}

}  // namespace tovik::test
