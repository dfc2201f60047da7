// A 2-second Delay on the window's message pump: the processor time it takes, against the time
// it lasts. A wait that blocks in the event loop costs a few milliseconds; a busy one 2 s.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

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

}  // namespace
