// The current cache list: the summaries of the caches shown as a list and their
// sort keys, in arrays allocated once at start-up at REG_CACHE_LIST_MAX
// entries, so searches, imports and list loads never allocate per cache.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovik {

// One entry of a list, fields in the order of their tags in list files.
// Texts keep at most capacity-1 characters (capacities in comments).
struct CacheSummary {
  int compass = 0;              // 0 none, 1..8 N NE E SE S SW W NW
  std::u16string compass_str;   // 32
  std::u16string distance;      // 32
  int myCache = 0;
  int cache_type = 0;
  std::u16string cache_type_str;  // 32
  int member_only = 0;
  int cache_size = 0;
  std::u16string placed;       // 32
  int placed_new = 0;
  std::u16string guid;         // 128
  std::u16string cache_title;  // 128
  std::u16string cache_code;   // 256
  std::u16string byWhom;       // 128
  std::u16string region;       // 128
  std::u16string last_found;   // 32
  std::u16string cid;          // 32
  std::u16string latitude;     // 32, signed decimal degrees
  std::u16string longitude;    // 32
  std::u16string difficulty = u"0";  // 32
  std::u16string terrain = u"0";     // 32
  std::u16string owner_id = u"000000";  // 32
  int marked = 0;  // set by the list view on entries to remove; never stored
};

struct SortKey {
  int entry = 0;
  int distance_m = 0;
  int bearing = 0;
  std::u16string key_text;  // 16
};

// Paging of the search that made the current list: the first entry the latest
// result page added, how many result pages the site has, how many were turned.
struct SearchPaging {
  int first_new_entry = 0;
  int total_pages = 0;
  int pages_turned = 0;
};

// Where the current list came from and what it holds.
struct CacheListState {
  std::vector<SortKey> sort_keys;
  std::vector<CacheSummary> summaries;
  int cache_count = 0;
  std::u16string list_title;  // 256
  bool showing_favourites = false;
  bool showing_saved_list = false;
  bool named_list = false;
  bool list_from_file = false;
  SearchPaging paging;

  std::size_t capacity() const { return summaries.size(); }
};

extern CacheListState cache_list;

// Allocates both arrays zero-filled with `capacity` entries. False when the
// memory cannot be had (the arrays stay empty).
bool allocate_cache_list(std::size_t capacity);
void free_cache_list();

}  // namespace tovik
