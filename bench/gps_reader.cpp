// The GPS reader on a pseudo-terminal: the time from the last byte of a
// sentence leaving the "receiver" to the fix holding it, with the sentence
// sent at 4800 and 115200 baud; and the processor time the reader takes with
// the GPS on and no data arriving (it must sleep in poll(), not spin).
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "gps/gps_fix.hpp"
#include "gps/gps_reader.hpp"
#include "gps/nmea_synthesis.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Pty {
  int master = -1, slave = -1;
  std::string path;
  Pty() {
    char name[256];
    if (openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
};

bool start_on(const Pty& pty, int baud) {
  tovik::reset_fix(true);
  tovik::GpsReaderConfig c;
  c.device = pty.path;
  c.baud = baud;
  return tovik::start_reader(tovik::kNoOwner, c);
}

void BM_SentenceToFix(benchmark::State& state) {
  const int baud = static_cast<int>(state.range(0));
  Pty pty;
  if (pty.path.empty() || !start_on(pty, baud)) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  std::string gga = tovik::nmea_with_checksum("GPGGA,120000,3541.638,N,13949.703,E,1,08,0.9,5.0,M,39.0,M,,");
  const auto byte_time = std::chrono::nanoseconds(10'000'000'000LL / baud);
  for (auto _ : state) {
    long long before = tovik::gps_sentences_applied();
    // The bytes leave at the line's rate; the clock runs from the last one.
    for (std::size_t i = 0; i + 1 < gga.size(); ++i) {
      auto next = Clock::now() + byte_time;
      (void)!write(pty.master, &gga[i], 1);
      while (Clock::now() < next) {
      }
    }
    auto t0 = Clock::now();
    (void)!write(pty.master, &gga[gga.size() - 1], 1);
    while (tovik::gps_sentences_applied() == before) std::this_thread::yield();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  tovik::stop_reader(tovik::kNoOwner);
}
BENCHMARK(BM_SentenceToFix)->Arg(4800)->Arg(115200)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

double process_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Two seconds of an idle receiver; the counter is the share of one core.
void BM_IdleReaderCpu(benchmark::State& state) {
  Pty pty;
  if (pty.path.empty() || !start_on(pty, 4800)) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  double share = 0;
  for (auto _ : state) {
    double c0 = process_cpu_seconds();
    auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    share = (process_cpu_seconds() - c0) / std::chrono::duration<double>(Clock::now() - t0).count();
  }
  state.counters["core_percent"] = share * 100;
  tovik::stop_reader(tovik::kNoOwner);
}
BENCHMARK(BM_IdleReaderCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
