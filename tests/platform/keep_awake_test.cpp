#include "platform/keep_awake.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {
std::atomic<int> calls{0};
void count_call() { ++calls; }
}  // namespace

// A loop over thousands of files, on several threads at once, reaches the
// desktop once, not thousands of times; without a function nothing happens.
TEST(KeepAwake, TheDesktopHearsOfItAtMostEveryFewSeconds) {
  tovik::keep_device_awake();  // nothing installed yet
  tovik::set_keep_awake_function(count_call);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 3000; ++i) tovik::keep_device_awake();
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(calls.load(), 1);
  tovik::set_keep_awake_function(nullptr);
}
