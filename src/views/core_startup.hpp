// Start-up and shutdown of the core, shared by tovik and tovik-cli: the
// installation settings, the settings record, the shared fix and the cache list
// arrays. It sits at the top of the toolkit-free code because it starts every
// subsystem's process-wide state.
#pragma once

#include "shell/lifecycle.hpp"

namespace tovik {

// Loads the settings and allocates the cache list arrays (message 1000 naming
// REG_CACHE_LIST_MAX and its value when they cannot be had). Without
// `cache_list`, for a command that only reads settings and paths, the arrays
// are left unallocated (empty).
bool start_up_core(Owner owner, const RunOptions& options, bool with_cache_list = true);

// Saves the settings (without history) and frees the arrays.
void shut_down_core();

}  // namespace tovik
