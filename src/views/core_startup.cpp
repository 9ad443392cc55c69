/*
 * Brings the process-wide state up step by step and stops at the first failure. Settings must be
 * loaded before the cache list, whose size comes from them, and shutdown saves them before freeing
 * the arrays.
 */
#include "views/core_startup.hpp"

#include "gps/gps_fix.hpp"
#include "shell/settings.hpp"
#include "store/cache_list.hpp"

namespace tovik {

bool start_up_core(Owner owner, const RunOptions& options, bool with_cache_list) {
  if (!load_installation(owner, options)) return false;
  load_settings();
  reset_fix(true);
  if (with_cache_list && !allocate_cache_list(settings.REG_CACHE_LIST_MAX)) {
    show_message(owner, 1000, BoxStyle::Warning, u"[%s:%d]",
                 {u"REG_CACHE_LIST_MAX", static_cast<long long>(settings.REG_CACHE_LIST_MAX)});
    return false;
  }
  return true;
}

void shut_down_core() {
  save_settings(false);
  free_cache_list();
}

}  // namespace tovik
