/*
 * Passes the keep-awake request to the installed function, at most once per minimum gap across all
 * threads, using two atomics instead of a lock.
 */
#include "platform/keep_awake.hpp"

#include <atomic>
#include <chrono>

namespace tovik {

namespace {
std::atomic<KeepAwakeFunction> installed{nullptr};
std::atomic<long long> last_call_ms{-1000000};
constexpr long long kMinimumGapMs = 5000;
}  // namespace

void set_keep_awake_function(KeepAwakeFunction function) { installed.store(function); }

void keep_device_awake() {
  KeepAwakeFunction f = installed.load();
  if (!f) return;
  long long now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
  long long last = last_call_ms.load();
  // When several threads have read the same last time, the exchange lets one through and the
  // others return.
  if (now - last < kMinimumGapMs || !last_call_ms.compare_exchange_strong(last, now)) return;
  f();
}

}  // namespace tovik
