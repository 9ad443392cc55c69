// Adding to the favourites: the favourites file is rewritten block by block
// into a work file with the blocks renumbered, the oldest dropped when the
// list would outgrow REG_CACHE_LIST_MAX, and the chosen rows appended; the
// work file then replaces Favorites.xml in one rename, so the old favourites
// stay whole until the new ones are.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "store/cache_list_files.hpp"
#include "store/tagged_record.hpp"

namespace tovik {

namespace {

int chosen_row_count() {
  int count = std::min<int>(cache_list.cache_count, static_cast<int>(cache_list.capacity()));
  int n = 0;
  for (int k = 0; k < count; ++k)
    if (cache_list.sort_keys[k].entry == 1) ++n;
  return n;
}

// Appends the chosen rows numbered on from `written`, up to `limit` blocks.
void append_chosen(std::u16string& out, int& written, int limit) {
  int count = std::min<int>(cache_list.cache_count, static_cast<int>(cache_list.capacity()));
  for (int k = 0; k < count && written < limit; ++k)
    if (cache_list.sort_keys[k].entry == 1) out += compose_list_block(cache_list.summaries[k], ++written);
}

// The lines of a text, each with its line feed.
template <typename F>
void for_each_line(std::u16string_view text, F&& f) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t lf = text.find(u'\n', pos);
    std::size_t end = lf == std::u16string_view::npos ? text.size() : lf + 1;
    f(text.substr(pos, end - pos));
    pos = end;
  }
}

int complete_blocks(std::u16string_view text) {
  int n = 0;
  bool open = false;
  for_each_line(text, [&](std::u16string_view line) {
    if (line.find(u"<Tvk_cache_list>") != std::u16string_view::npos) open = true;
    if (open && line.find(u"</Tvk_cache_list>") != std::u16string_view::npos) {
      ++n;
      open = false;
    }
  });
  return n;
}

}  // namespace

Step add_chosen_to_favourites() {
  if (Step made = create_data_folder(kCacheListFolder); !made) return made;
  // A link in Cache_List's place would take the moved work file outside.
  if (path_kind(data_path(kCacheListFolder)) != PathKind::Folder)
    return Step::refused(1016, data_path(kCacheListFolder));
  // Two programs adding favourites at once each keep the other's.
  FolderLock lock(data_path(kCacheListFolder));
  const int limit = static_cast<int>(std::max<uint32_t>(settings.REG_CACHE_LIST_MAX, 1));
  std::u16string favourites = favourites_path();

  std::string bytes;
  ReadResult read = read_file(favourites, bytes);
  if (read == ReadResult::Failed) return Step::refused(1010, favourites);
  std::u16string out;
  int written = 0;
  if (read == ReadResult::NotFound || bytes.size() < 2) {
    append_chosen(out, written, limit);
    if (!write_file_atomic(favourites, to_store_bytes(out))) return Step::refused(1013, favourites);
    return {};
  }

  std::u16string text = from_store_bytes(bytes);
  int chosen = chosen_row_count();
  int old_blocks = complete_blocks(text);
  int drop = std::max(0, old_blocks + chosen - limit);

  int seen = 0;
  bool in_block = false;
  std::u16string block;
  for_each_line(text, [&](std::u16string_view line) {
    if (written >= limit) return;
    bool opens = line.find(u"<Tvk_cache_list>") != std::u16string_view::npos;
    bool closes = line.find(u"</Tvk_cache_list>") != std::u16string_view::npos;
    if (opens) {
      in_block = true;
      block.assign(line);
    } else if (!in_block) {
      return;  // lines outside blocks are dropped
    } else if (!closes && line.find(u"<Tvk_idx>") != std::u16string_view::npos) {
      block += u"\t<Tvk_idx>" + format_int16(written + 1) + u"</Tvk_idx>\r\n";
    } else {
      block += line;
    }
    if (!closes) return;
    in_block = false;
    if (seen++ < drop) return;  // the oldest favourites make room
    out += block;
    out += u"\r\n";
    ++written;
  });
  append_chosen(out, written, limit);

  std::u16string work = data_file_path(kHttpLogFolder, kFavouritesWorkFile);
  if (Step made = create_data_folder(kHttpLogFolder); !made) return made;
  std::string new_bytes = to_store_bytes(out);
  if (!write_file_atomic(work, new_bytes)) return Step::refused(1013, work);
  std::error_code ec;
  std::filesystem::rename(native_path(work), native_path(favourites), ec);
  if (ec) {
    // The work file lies on another file system: replace the favourites
    // through a temporary file beside them instead.
    remove_file(work);
    if (!write_file_atomic(favourites, new_bytes)) return Step::refused(1013, favourites);
  }
  return {};
}

}  // namespace tovik
