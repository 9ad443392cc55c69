// Libraries opened on first use: a missing one is reported as missing, and a
// command that never reaches the network or the GPS starts without loading
// libcurl or libgps, while one that does loads them.
#include "platform/shared_library.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.hpp"

namespace tovik {
namespace {

using test::ProcessResult;
using test::TempDir;
using test::run_program;

TEST(SharedLibrary, FindsFunctionsAndReportsWhatIsMissing) {
  EXPECT_NE(shared_library_function("libc.so.6", "getpid"), nullptr);
  EXPECT_EQ(shared_library_function("libc.so.6", "no_such_function_here"), nullptr);
  EXPECT_EQ(shared_library_function("libtovik-no-such-library.so.1", "f"), nullptr);
}

// The dynamic loader names every library it opens (LD_DEBUG=libs).
std::string libraries_loaded_by(const std::vector<std::string>& args) {
  TempDir home;
  ProcessResult r = run_program("tovik-cli", args, "",
                                {"LD_DEBUG=libs", "XDG_CONFIG_HOME=" + home.file("config"),
                                 "XDG_DATA_HOME=" + home.file("data")});
  return r.err;
}

TEST(SharedLibrary, LoadedOnlyByTheCommandsThatUseThem) {
  std::string paths = libraries_loaded_by({"paths"});
  ASSERT_NE(paths.find("libnettle"), std::string::npos) << "LD_DEBUG gave no list of libraries:\n" << paths;
  EXPECT_EQ(paths.find("libcurl"), std::string::npos);
  EXPECT_EQ(paths.find("libgps"), std::string::npos);
  // A fetch from a closed port still opens the HTTP library before it fails.
  std::string fetch = libraries_loaded_by({"fetch", "http://127.0.0.1:1/", "page.html"});
  EXPECT_NE(fetch.find("libcurl"), std::string::npos);
}

}  // namespace
}  // namespace tovik
