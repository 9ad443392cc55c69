/*
 * Lets one thread end another's blocking wait through a flag and an eventfd. request() sets the
 * flag, then makes the descriptor readable; wait_readable() polls that descriptor beside the
 * caller's own. StopSignal::wait() is the same loop without a device.
 */
#include "platform/stop_signal.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

namespace tovik {

StopSignal::StopSignal() { fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

StopSignal::~StopSignal() {
  if (fd_ >= 0) ::close(fd_);
}

void StopSignal::request() {
  // Set before the write, so a waiter woken by the descriptor already finds the flag true.
  flag_.store(true, std::memory_order_release);
  if (fd_ >= 0) {
    std::uint64_t one = 1;
    (void)!::write(fd_, &one, sizeof one);
  }
}

int wait_readable(int fd, const StopSignal& stop, int timeout_ms) {
  using clock = std::chrono::steady_clock;
  auto end = clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    if (stop.requested()) return 0;
    pollfd p[2];
    int n = 0;
    if (fd >= 0) p[n++] = {fd, POLLIN, 0};
    if (stop.valid()) p[n++] = {stop.fd(), POLLIN, 0};
    int wait_ms = timeout_ms;
    if (timeout_ms >= 0) {
      // Worked out anew each round, so an interrupted poll does not restart the full time-out.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now()).count();
      wait_ms = left > 0 ? static_cast<int>(left) : 0;
    }
    // Without an event descriptor the stop flag is looked at every 50 ms.
    if (!stop.valid() && (wait_ms < 0 || wait_ms > 50)) wait_ms = 50;
    int r = ::poll(p, static_cast<nfds_t>(n), wait_ms);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // A stop wins over data that became readable in the same poll.
    if (stop.requested()) return 0;
    if (fd >= 0 && r > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) return 1;
    if (timeout_ms >= 0 && clock::now() >= end) return 0;
  }
}

bool StopSignal::wait(int timeout_ms) const {
  wait_readable(-1, *this, timeout_ms);
  return requested();
}

}  // namespace tovik
