// A throw-away data root for the targets whose reader takes a file: in
// /dev/shm where there is one, so that a run's writes and flushes stay in
// memory (on a disk the flushes cost many times the reading), and removed
// when the fuzzer exits.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/text.hpp"
#include "shell/paths.hpp"

namespace tovik::fuzz {

// Makes the folder, installs it as the data root and gives its path.
inline std::u16string scratch_data_root(const std::string& name) {
  static std::string made;
  for (const char* base : {"/dev/shm", "/tmp"}) {
    if (::access(base, W_OK) != 0) continue;
    std::string folder = std::string(base) + "/tovik-fuzz-" + name + "-XXXXXX";
    if (!::mkdtemp(folder.data())) continue;
    made = folder;
    break;
  }
  if (made.empty()) std::abort();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  });
  std::u16string root = utf8_to_u16(made);
  set_data_root_override(root);
  return root;
}

}  // namespace tovik::fuzz
