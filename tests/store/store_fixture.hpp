// A throw-away data root with the list arrays allocated, a fresh current
// cache, and the messages recorded.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/fs.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/cache_list.hpp"
#include "store/cache_record.hpp"
#include "support/test_support.hpp"

namespace tovik::test {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { use_list_capacity(50); }
  void TearDown() override {
    set_data_root_override(u"");
    free_cache_list();
    current_cache = CacheRecord{};
  }
  // Leaves an empty list with room for n entries and no current cache, so a test may call it again
  // for another size. The assertion returns from this helper alone: when the allocation fails, the
  // resets and the data root below it are skipped.
  void use_list_capacity(uint32_t n) {
    settings.REG_CACHE_LIST_MAX = n;
    ASSERT_TRUE(allocate_cache_list(n));
    cache_list.cache_count = 0;
    cache_list.showing_favourites = cache_list.showing_saved_list = cache_list.named_list = false;
    cache_list.list_from_file = false;
    cache_list.list_title.clear();
    current_cache = CacheRecord{};
    set_data_root_override(root.upath() + u"/data");
  }
  std::string data(const std::string& rel) const { return root.path() + "/data/" + rel; }
  // Low byte first and no byte order mark: U+65E5 becomes E5 65. A surrogate pair stays two units,
  // so it takes four bytes.
  static std::string utf16le(std::u16string_view text) {
    std::string b;
    for (char16_t c : text) {
      b.push_back(static_cast<char>(c & 0xFF));
      b.push_back(static_cast<char>(c >> 8));
    }
    return b;
  }
  // A file that cannot be opened gives the same empty string as an empty one; exists() tells the
  // two apart.
  static std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool exists(const std::string& path) { return path_is_file(utf8_to_u16(path)); }

  TempDir root;
  RecordingSink sink;
};

}  // namespace tovik::test
