// The list file reader on arbitrary file bytes, then the favourites rewrite on
// the same bytes as the favourites file: no entry beyond the arrays, no field
// beyond its capacity, and the rewritten favourites hold at most
// REG_CACHE_LIST_MAX blocks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/cache_list_files.hpp"
#include "store/tagged_record.hpp"

#include "scratch_root.hpp"

using namespace tovik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::u16string root = [] {
    std::u16string r = fuzz::scratch_data_root("list");
    make_folders(r + u"/Cache_List");
    make_folders(r + u"/HTTP_Log");
    settings.REG_CACHE_LIST_MAX = 8;
    allocate_cache_list(8);
    return r;
  }();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!write_file_atomic(previous_list_path(), bytes)) return 0;
  read_cache_list(previous_list_path(), false, true);
  if (cache_list.cache_count < 0 || cache_list.cache_count > 8) std::abort();
  for (int i = 0; i < cache_list.cache_count; ++i) {
    const CacheSummary& s = cache_list.summaries[i];
    if (s.cache_code.size() > 255 || s.cache_title.size() > 127 || s.difficulty.empty()) std::abort();
    cache_list.sort_keys[i].entry = i % 2;
  }
  if (!write_file_atomic(favourites_path(), bytes)) return 0;
  add_chosen_to_favourites();
  std::string after;
  read_file(favourites_path(), after);
  std::u16string text;
  for (std::size_t i = 0; i + 1 < after.size(); i += 2)
    text.push_back(
        static_cast<char16_t>(static_cast<unsigned char>(after[i]) | (static_cast<unsigned char>(after[i + 1]) << 8)));
  // Blocks as the list reader finds them: a block's line may hold a stray
  // closing tag, which the rewrite copies with the line and no reader takes
  // for a block.
  std::size_t blocks = 0;
  for (auto block = next_block(text, u"cache_list", 0); block; block = next_block(text, u"cache_list", block->next))
    ++blocks;
  if (blocks > 8) std::abort();
  return 0;
}
