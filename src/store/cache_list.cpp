/*
 * Defines the one shared list and resizes or releases its two arrays together, so a valid index in
 * one is valid in the other.
 */
#include "store/cache_list.hpp"

#include <new>
#include <stdexcept>

namespace tovik {

CacheListState cache_list;

bool allocate_cache_list(std::size_t capacity) {
  free_cache_list();
  try {
    cache_list.sort_keys.resize(capacity);
    cache_list.summaries.resize(capacity);
  } catch (const std::bad_alloc&) {
    // The first resize may already have succeeded, so both arrays are emptied.
    free_cache_list();
    return false;
  } catch (const std::length_error&) {
    free_cache_list();
    return false;
  }
  return true;
}

void free_cache_list() {
  // Swapping with an empty temporary gives the storage back; clear() would keep it.
  std::vector<SortKey>().swap(cache_list.sort_keys);
  std::vector<CacheSummary>().swap(cache_list.summaries);
  cache_list.cache_count = 0;
}

}  // namespace tovik
