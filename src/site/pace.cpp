/*
 * Limits how fast requests go out, with a separate token bucket for site and map addresses, and
 * holds back a kind once it has been stopped. pace_begin loads the rates and refills the buckets,
 * pace_wait takes a token before a request, and pace_stop blocks the kind until a later pace_begin
 * or pace_reset lifts it. One mutex guards the state of both kinds.
 */
#include "site/pace.hpp"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/install_config.hpp"
#include "platform/text.hpp"
#include "site/images.hpp"

namespace tovik {

namespace {

using Clock = std::chrono::steady_clock;

// A small bucket: a few requests may go at once (the parallel image
// fetches), the rest at the rate.
constexpr double kBurst = 4;

struct KindState {
  double per_minute = 0;  // 0: no limit
  double tokens = kBurst;
  Clock::time_point refilled = Clock::now();
  bool stopped = false;
  Clock::time_point stopped_until{};  // the Retry-After, when one came
  bool has_until = false;
  std::u16string report;  // not yet shown
};

struct PaceState {
  std::mutex mutex;
  KindState kinds[kPaceKinds];
} pace;

// The caller must hold the mutex, as the reference points into the shared state.
KindState& state_of(PaceKind kind) { return pace.kinds[kind == PaceKind::Site ? 0 : 1]; }

}  // namespace

PaceKind pace_kind_of(std::u16string_view address) {
  // An empty base would be a prefix of every address, so it is ruled out first.
  const std::u16string maps = static_map_base_address();
  if (!maps.empty() && address.substr(0, maps.size()) == maps && is_area_map_address(address)) return PaceKind::Map;
  return PaceKind::Site;
}

void pace_begin() {
  std::lock_guard lock(pace.mutex);
  const long long rates[kPaceKinds] = {install_setting_int("pace.site_per_minute", kDefaultSitePerMinute),
                                       install_setting_int("pace.map_per_minute", kDefaultMapPerMinute)};
  for (int k = 0; k < kPaceKinds; ++k) {
    KindState& s = pace.kinds[k];
    s.per_minute = static_cast<double>(std::max<long long>(rates[k], 0));
    s.tokens = kBurst;
    s.refilled = Clock::now();
    // A stop without a retry time ends here; one whose time is still running survives. Passing
    // time alone lifts nothing, since pace_try does not look at it.
    if (s.stopped && (!s.has_until || Clock::now() >= s.stopped_until)) {
      s.stopped = false;
      s.has_until = false;
    }
    s.report.clear();
  }
}

void pace_reset() {
  {
    // The inner block releases the mutex before pace_begin locks it again; std::mutex is not
    // recursive.
    std::lock_guard lock(pace.mutex);
    for (auto& s : pace.kinds) s = KindState{};
  }
  pace_begin();
}

// Returns 0 when a token was taken, -1 when the kind is stopped, else the milliseconds to wait.
// The stop is tested first, so it holds even without a rate limit.
long pace_try(PaceKind kind) {
  std::lock_guard lock(pace.mutex);
  KindState& s = state_of(kind);
  if (s.stopped) return -1;
  if (s.per_minute <= 0) return 0;
  auto now = Clock::now();
  double per_ms = s.per_minute / 60000.0;
  double elapsed = std::chrono::duration<double, std::milli>(now - s.refilled).count();
  s.tokens = std::min(kBurst, s.tokens + elapsed * per_ms);
  s.refilled = now;
  if (s.tokens >= 1) {
    s.tokens -= 1;
    return 0;
  }
  // At 30 per minute an empty bucket gives 1 / 0.0005 + 1 = 2001 ms. The result stays above 0,
  // which would mean "go".
  return std::max(1L, static_cast<long>((1 - s.tokens) / per_ms) + 1);
}

bool pace_wait(PaceKind kind, const std::atomic<bool>* abort) {
  for (;;) {
    long ms = pace_try(kind);
    if (ms == 0) return true;
    if (ms < 0) return false;
    if (abort && abort->load()) return false;
    // Short naps let an abort or a stop be noticed within about 100 ms. No token is reserved
    // meanwhile, so another thread may take it first.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 100L)));
  }
}

void pace_stop(PaceKind kind, long status, std::u16string_view what, long retry_after_s) {
  std::lock_guard lock(pace.mutex);
  KindState& s = state_of(kind);
  // The first stop wins: later replies neither replace its report nor extend its time.
  if (s.stopped) return;
  s.stopped = true;
  s.has_until = retry_after_s > 0;
  if (s.has_until) s.stopped_until = Clock::now() + std::chrono::seconds(retry_after_s);
  s.report = u"HTTP " + format_int16(status) + u" " + std::u16string(what);
  if (retry_after_s > 0) s.report += u", retry after " + format_int16(retry_after_s) + u" s";
}

bool pace_stopped(PaceKind kind) {
  std::lock_guard lock(pace.mutex);
  return state_of(kind).stopped;
}

std::u16string pace_take_report(PaceKind kind) {
  std::lock_guard lock(pace.mutex);
  return std::exchange(state_of(kind).report, std::u16string());
}

int pace_message(PaceKind kind) { return kind == PaceKind::Site ? 1088 : 1089; }

}  // namespace tovik
