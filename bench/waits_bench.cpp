// Waits on the window's message pump:
//   BM_Delay2s          the processor time a 2-second Delay takes, against the time it lasts. A
//                       wait that blocks in the event loop costs a few milliseconds; a busy one 2 s
//   BM_DelayNeverEarly  short Delays and Delayys started anywhere within a millisecond: the least
//                       time any of them lasted beyond its n ms (goal: never below 0)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/host.h"
#include "link/waits.h"
#include "ui/qt_pump.h"

using rfid::QtMessagePump;

namespace {

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_Delay2s(benchmark::State &state) {
  QtMessagePump pump;
  rfid::SteadyClock clock;
  rfid::Waits waits(pump, clock);
  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    const double cpuStart = processCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    waits.delay(2000);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    cpu += processCpuSeconds() - cpuStart;
  }
  state.counters["cpu_ms"] = cpu * 1000 / static_cast<double>(state.iterations());
  state.counters["cpu_over_wall"] = wall > 0 ? cpu / wall : 0;
  std::printf("Delay(2000): %.1f ms of processor time over %.0f ms, ratio %.5f\n",
              cpu * 1000 / static_cast<double>(state.iterations()),
              wall * 1000 / static_cast<double>(state.iterations()), wall > 0 ? cpu / wall : 0);
}
BENCHMARK(BM_Delay2s)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DelayNeverEarly(benchmark::State &state) {
  QtMessagePump pump;
  rfid::SteadyClock clock;
  rfid::Waits waits(pump, clock);
  constexpr int kWaits = 600;
  double least = 1e9;  // microseconds beyond n ms
  int early = 0;
  for (auto _ : state) {
    for (int i = 0; i < kWaits; ++i) {
      const int ms = 1 + i % 3;
      const auto start = std::chrono::steady_clock::now();
      i % 2 ? waits.delayy(ms) : waits.delay(ms);
      const double beyond =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count() -
          ms * 1000.0;
      least = std::min(least, beyond);
      if (beyond < 0) ++early;
    }
  }
  state.counters["least_beyond_us"] = least;
  state.counters["early"] = early;
  std::printf(
      "Delay(n)/Delayy(n), n = 1..3 ms, %d waits: %d ended early; the shortest lasted "
      "%+.1f us beyond n ms\n",
      kWaits, early, least);
  std::printf("ROW|Delay(n), at least n ms pass|never early|%d early of %d (least %+.0f us)|%s\n",
              early, kWaits, least, early == 0 ? "met" : "NOT met");
}
BENCHMARK(BM_DelayNeverEarly)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
