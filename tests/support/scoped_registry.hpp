// The registry of a test: the process-wide settings record read from and
// saved to a file in a temporary folder of its own, starting from the
// defaults. The registry path and the record go back as they were when it
// ends, whether the test passed or stopped at a failed assertion.
#pragma once

#include <string>

#include "shell/settings.hpp"
#include "support/test_support.hpp"

namespace tovik::test {

class ScopedRegistry {
 public:
  ScopedRegistry() : old_path_(registry_file_path()), old_settings_(settings) {
    set_registry_file_path(dir_.upath() + u"/registry");
    settings = Settings();
  }
  ~ScopedRegistry() {
    set_registry_file_path(old_path_);
    settings = old_settings_;
  }
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;

  std::u16string path() const { return dir_.upath() + u"/registry"; }
  std::string file(const std::string& name) const { return dir_.file(name); }

 private:
  TempDir dir_;
  std::u16string old_path_;
  Settings old_settings_;
};

}  // namespace tovik::test
