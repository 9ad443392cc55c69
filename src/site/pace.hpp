// The pace of bulk requests: the download-all worker and the image fetches
// keep to a number of requests per minute to the listing site and to the
// static map service (installation settings pace.site_per_minute and
// pace.map_per_minute, 0 = no limit), so that a long run looks like a person
// browsing rather than a flood. A service that says "too many" (429 from
// either, or 403 from the map service) stops that kind of request for the
// rest of the operation, and until its Retry-After has passed.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace tovik {

enum class PaceKind { Site, Map };
inline constexpr int kPaceKinds = 2;

inline constexpr long long kDefaultSitePerMinute = 120;
inline constexpr long long kDefaultMapPerMinute = 30;

// The kind of an address: the static map service's, else the site's.
PaceKind pace_kind_of(std::u16string_view address);

// Starts an operation: the rates are read from the settings, and a stop whose
// Retry-After has passed (or that named none) is lifted.
void pace_begin();

// Forgets every stop and refills the slots (a new process starts so).
void pace_reset();

// Milliseconds until a request of this kind may go (0: it may go now, and the
// slot is taken), or -1 while the kind is stopped.
long pace_try(PaceKind kind);
// Waits for the slot (in steps, giving up when *abort becomes true). False
// when the kind is stopped or the wait was given up.
bool pace_wait(PaceKind kind, const std::atomic<bool>* abort);

// Stops the kind after a refusal: status 429 or 403, the response's name, the
// Retry-After in seconds (-1 none).
void pace_stop(PaceKind kind, long status, std::u16string_view what, long retry_after_s);
bool pace_stopped(PaceKind kind);
// The message argument of a stop not yet reported ("[HTTP 429
// 09_CacheDetail.html, retry after 120 s]"), once; "" when there is none.
std::u16string pace_take_report(PaceKind kind);
// The message number of a kind's stop: 1088 for the site, 1089 for maps.
int pace_message(PaceKind kind);

}  // namespace tovik
