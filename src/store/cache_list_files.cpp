#include "store/cache_list_files.hpp"

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/fs.hpp"
#include "platform/keep_awake.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "store/cache_paths.hpp"
#include "store/cache_record.hpp"
#include "store/tagged_record.hpp"

namespace tovik {

namespace {

using S = CacheSummary;
constexpr SummaryField kSummaryFields[] = {
    {u"compass", nullptr, &S::compass, 0},
    {u"compass_str", &S::compass_str, nullptr, 32},
    {u"distance", &S::distance, nullptr, 32},
    {u"myCache", nullptr, &S::myCache, 0},
    {u"cache_type", nullptr, &S::cache_type, 0},
    {u"cache_type_str", &S::cache_type_str, nullptr, 32},
    {u"member_only", nullptr, &S::member_only, 0},
    {u"cache_size", nullptr, &S::cache_size, 0},
    {u"placed", &S::placed, nullptr, 32},
    {u"placed_new", nullptr, &S::placed_new, 0},
    {u"guid", &S::guid, nullptr, 128},
    {u"cache_title", &S::cache_title, nullptr, 128},
    {u"cache_code", &S::cache_code, nullptr, 256},
    {u"byWhom", &S::byWhom, nullptr, 128},
    {u"region", &S::region, nullptr, 128},
    {u"last_found", &S::last_found, nullptr, 32},
    {u"cid", &S::cid, nullptr, 32},
    {u"latitude", &S::latitude, nullptr, 32},
    {u"longitude", &S::longitude, nullptr, 32},
    {u"difficulty", &S::difficulty, nullptr, 32},
    {u"terrain", &S::terrain, nullptr, 32},
    {u"owner_id", &S::owner_id, nullptr, 32},
};

std::u16string list_target_path() { return cache_list.showing_favourites ? favourites_path() : previous_list_path(); }

std::u16string_view list_target_folder() { return cache_list.showing_favourites ? kCacheListFolder : kHttpLogFolder; }

// A whole list is composed in one text and stored through one byte buffer,
// both kept from one write or read to the next: a sort of a full list writes
// and reads back a few megabytes each time.
struct ListBuffers {
  std::u16string text;
  std::string bytes;
};

ListBuffers& list_buffers() {
  thread_local ListBuffers buffers;
  return buffers;
}

std::u16string& list_text_buffer() {
  std::u16string& text = list_buffers().text;
  text.clear();
  return text;
}

void append_list_block(std::u16string& out, const CacheSummary& s, int n) {
  append_block(out, u"cache_list", n, s, summary_fields());
  out += u"\r\n";
}

// The paging of a list read anew: no entry is new, and with reset_pages the
// search's page counters start again.
void start_paging_anew(bool reset_pages) {
  cache_list.paging.first_new_entry = 0;
  if (reset_pages) {
    cache_list.paging.total_pages = 0;
    cache_list.paging.pages_turned = 0;
  }
}

// Puts the entries in the order of the sort keys' `entry`, as reading the
// list file written in that order gives them, without reading it: the entries
// are moved along the permutation's cycles. False (and nothing moved) when the
// keys are not a permutation of the entries (a stale key), or the list is
// empty, for which the file is read back instead.
bool put_in_key_order() {
  const int count = std::min<int>(cache_list.cache_count, static_cast<int>(cache_list.capacity()));
  if (count == 0 || static_cast<int>(cache_list.sort_keys.size()) < count) return false;
  std::vector<bool> placed(static_cast<std::size_t>(count), false);
  for (int k = 0; k < count; ++k) {
    const int entry = cache_list.sort_keys[k].entry;
    if (entry < 0 || entry >= count || placed[entry]) return false;
    placed[entry] = true;
  }
  // Position k takes the entry named by key k.
  std::fill(placed.begin(), placed.end(), false);
  for (int start = 0; start < count; ++start) {
    if (placed[start]) continue;
    CacheSummary held = std::move(cache_list.summaries[start]);
    int k = start;
    while (true) {
      placed[k] = true;
      const int from = cache_list.sort_keys[k].entry;
      if (from == start) {
        cache_list.summaries[k] = std::move(held);
        break;
      }
      cache_list.summaries[k] = std::move(cache_list.summaries[from]);
      k = from;
    }
  }
  // What a read of the file would leave besides the order.
  for (int k = 0; k < count; ++k) {
    cache_list.summaries[k].marked = 0;
    normalise_summary(cache_list.summaries[k]);
  }
  start_paging_anew(cache_list.list_from_file);
  cache_list.cache_count = count;
  return true;
}

Step write_list_text(const std::u16string& path, std::u16string_view folder, std::u16string_view text) {
  if (Step made = create_data_folder(folder); !made) return made;
  // The stored form is UTF-16LE: on a little-endian machine the text's own
  // bytes, written without a copy.
  std::string_view bytes;
  if constexpr (std::endian::native == std::endian::little) {
    bytes = std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
  } else {
    to_store_bytes(text, list_buffers().bytes);
    bytes = list_buffers().bytes;
  }
  if (!write_file_atomic(path, bytes)) return Step::refused(1013, path);
  return {};
}

}  // namespace

std::u16string previous_list_path() { return data_file_path(kHttpLogFolder, kPreviousListFile); }
std::u16string favourites_path() { return data_file_path(kCacheListFolder, kFavouritesFile); }

std::span<const SummaryField> summary_fields() { return kSummaryFields; }

void normalise_summary(CacheSummary& s) {
  for (const auto& f : kSummaryFields)
    if (f.text && (s.*f.text).size() > f.capacity - 1) (s.*f.text).resize(f.capacity - 1);
  if (s.difficulty.empty()) s.difficulty = u"0";
  if (s.terrain.empty()) s.terrain = u"0";
  if (s.owner_id.empty()) s.owner_id = u"000000";
}

void refresh_summary_from_record(CacheSummary& s) {
  s.latitude = current_cache.latitude_decimal;
  s.longitude = current_cache.longitude_decimal;
  s.difficulty = std::u16string(rating_text(current_cache.difficulty));
  s.terrain = std::u16string(rating_text(current_cache.terrain));
  s.cache_size = current_cache.cache_size;
  normalise_summary(s);
}

std::u16string compose_list_block(const CacheSummary& s, int n) {
  std::u16string out;
  append_list_block(out, s, n);
  return out;
}

void parse_list_block(std::u16string_view content, CacheSummary& s) {
  read_fields(content, s, summary_fields(), 256);
  s.marked = 0;
  normalise_summary(s);
}

void clear_cache_list(bool reset_paging) {
  cache_list.cache_count = 0;
  start_paging_anew(reset_paging);
  for (auto& s : cache_list.summaries) {
    s.latitude.clear();
    s.longitude.clear();
  }
}

Step write_cache_list(std::u16string_view folder, std::u16string_view file, bool in_sort_order) {
  std::u16string path = data_file_path(folder, file);
  std::u16string& text = list_text_buffer();
  int count = std::min<int>(cache_list.cache_count, static_cast<int>(cache_list.capacity()));
  int n = 0;
  for (int k = 0; k < count; ++k) {
    int entry = in_sort_order ? cache_list.sort_keys[k].entry : k;
    if (entry < 0 || entry >= count) continue;  // a stale key names no entry
    append_list_block(text, cache_list.summaries[entry], ++n);
  }
  return write_list_text(path, folder, text);
}

Step read_cache_list(std::u16string_view path, bool report_empty, bool reset_paging) {
  clear_cache_list(reset_paging);
  ListBuffers& buffers = list_buffers();
  switch (read_file(path, buffers.bytes)) {
    case ReadResult::NotFound: return Step::refused(1010, path);
    case ReadResult::Failed: return Step::refused(1012, path);
    case ReadResult::Ok: break;
  }
  from_store_bytes(buffers.bytes, buffers.text);
  std::u16string_view text = buffers.text;
  std::size_t limit = cache_list.capacity();
  std::size_t i = 0, from = 0;
  while (i < limit) {
    auto block = next_block(text, u"cache_list", from);
    if (!block) break;
    // A block longer than the work buffer is read from its first part.
    std::u16string_view content =
        text.substr(block->begin, std::min(block->end - block->begin, kListBlockCapacity - 1));
    parse_list_block(content, cache_list.summaries[i++]);
    from = block->next;
  }
  if (i == 0) return report_empty ? Step::refused(1130, u"Cache") : Step::quiet_failure();
  cache_list.cache_count = static_cast<int>(i);
  return {};
}

Step load_previous_list() {
  if (!path_is_file(previous_list_path())) return Step::refused(1136, previous_list_path());
  Step read = read_cache_list(previous_list_path(), true, true);
  cache_list.list_title = u"Previous";
  cache_list.showing_favourites = cache_list.showing_saved_list = cache_list.named_list = false;
  cache_list.list_from_file = true;
  return read;
}

Step load_favourites_list() {
  if (!path_is_file(favourites_path())) return Step::refused(1136, favourites_path());
  Step read = read_cache_list(favourites_path(), true, true);
  cache_list.list_title = u"Favorites";
  cache_list.showing_favourites = cache_list.named_list = true;
  cache_list.showing_saved_list = false;
  cache_list.list_from_file = true;
  return read;
}

Step load_saved_list(std::u16string_view title) {
  auto path = saved_list_path(title);
  if (!path) return path.step();
  if (!path_is_file(*path)) return Step::refused(1136, *path);
  if (Step read = read_cache_list(*path, true, true); !read) return read;
  cache_list.list_title = cut_to_capacity(title, 256);
  cache_list.showing_favourites = false;
  cache_list.showing_saved_list = cache_list.named_list = true;
  cache_list.list_from_file = true;
  return write_cache_list(kHttpLogFolder, kPreviousListFile, false);
}

Step save_current_list_as(std::u16string_view title, Questions& questions) {
  if (title.empty()) return Step::refused(1017, title);
  auto path = saved_list_path(title);
  if (!path) return path.step();
  if (path_is_file(*path) && !questions.confirm(Message::of(1018, title))) return Step::quiet_failure();
  return write_cache_list(kCacheListFolder, std::u16string(title) + u".xml", false);
}

Step remove_marked_entries() {
  std::u16string path = list_target_path();
  std::u16string& text = list_text_buffer();
  int count = std::min<int>(cache_list.cache_count, static_cast<int>(cache_list.capacity()));
  int n = 0;
  for (int k = 0; k < count; ++k)
    if (cache_list.summaries[k].marked != 1) append_list_block(text, cache_list.summaries[k], ++n);
  if (Step written = write_list_text(path, list_target_folder(), text); !written) return written;
  if (!path_is_file(path)) return Step::refused(1136, path);
  // A list whose every entry went reads as empty, which is no failure here.
  if (Step read = read_cache_list(path, false, cache_list.list_from_file); !read && read.why()) return read;
  if (cache_list.cache_count == 0) remove_file(path);
  return copy_back();
}

Step rewrite_in_display_order() {
  std::u16string path = list_target_path();
  std::u16string_view folder = list_target_folder();
  std::u16string_view file = cache_list.showing_favourites ? kFavouritesFile : kPreviousListFile;
  // A failed write leaves the old file and the list as they were.
  if (Step written = write_cache_list(folder, file, true); !written) return written;
  if (!path_is_file(path)) return Step::refused(1136, path);
  // The file now holds the list in the keys' order; the list in memory takes
  // that order from the keys rather than from a read of the file.
  if (!put_in_key_order())
    if (Step read = read_cache_list(path, true, cache_list.list_from_file); !read) return read;
  return copy_back();
}

Step copy_back() {
  if (!cache_list.showing_saved_list) return {};
  auto target = saved_list_path(cache_list.list_title);
  if (!target) return target.step();
  if (cache_list.cache_count == 0) {
    remove_file(*target);
    return {};
  }
  std::string bytes;
  if (read_file(previous_list_path(), bytes) != ReadResult::Ok) return Step::refused(1010, *target);
  if (Step made = create_data_folder(kCacheListFolder); !made) return made;
  if (!write_file_atomic(*target, bytes)) return Step::refused(1010, *target);
  return {};
}

Step save_summary_index_files(bool all) {
  if (Step made = create_data_folder(kCacheDbFolder); !made) return made;
  int count = std::min<int>(cache_list.cache_count, static_cast<int>(cache_list.capacity()));
  int first = all ? 0 : std::max(0, count - 20);
  for (int k = first; k < count; ++k) {
    keep_device_awake();
    std::u16string code = cache_list.summaries[k].cache_code;
    make_file_name_safe(code);
    if (!cache_path(code, u"idx")) continue;  // a code that names no file is skipped
    auto into = cache_folder_for_write(code);
    if (!into) return into.step();
    std::u16string file = u"/" + code + u".idx";
    std::string bytes = to_store_bytes(compose_list_block(cache_list.summaries[k], 1));
    std::u16string folder = *cache_folder_path(code);
    bool building = *into != folder;
    if (!(building ? write_file_unseen(*into + file, bytes) : write_file_atomic(*into + file, bytes)))
      return Step::refused(1013, folder + file);
    if (Step published = publish_cache_folder(code, *into); !published) return published;
  }
  return {};
}

}  // namespace tovik
