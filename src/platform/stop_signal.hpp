// A stop request that a blocked reader wakes up for: a flag and an event
// descriptor that poll() sees as readable once the request is made. It is made
// before the thread it stops, so a stop that comes while the thread is still
// opening its device is never lost.
#pragma once

#include <atomic>

namespace tovik {

class StopSignal {
 public:
  StopSignal();
  ~StopSignal();
  StopSignal(const StopSignal&) = delete;
  StopSignal& operator=(const StopSignal&) = delete;

  // False when the event descriptor could not be made (the flag still works,
  // waits then sleep in short steps).
  bool valid() const { return fd_ >= 0; }
  void request();
  bool requested() const { return flag_.load(std::memory_order_acquire); }
  // The descriptor to poll beside a device; -1 when not valid.
  int fd() const { return fd_; }
  // Sleeps up to timeout_ms or until the request; true when it was requested.
  bool wait(int timeout_ms) const;

 private:
  int fd_ = -1;
  std::atomic<bool> flag_{false};
};

// Waits until `fd` is readable, the stop is requested or timeout_ms passed
// (-1: no limit). 1 readable, 0 time-out or stop, -1 error.
int wait_readable(int fd, const StopSignal& stop, int timeout_ms);

}  // namespace tovik
