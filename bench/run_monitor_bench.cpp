// The cost of the run monitor's checks: one Tick per Newton-Raphson iteration (an inline
// count-down; the clock is read only every so many ticks), to set against the time of one
// iteration in transient_bench.

#include <benchmark/benchmark.h>

#include "foundation/run_monitor.h"

namespace {

void BM_MonitorTick(benchmark::State& state) {
  RunMonitor monitor;
  monitor.Begin(1L << 40, 1);
  long point = 0;
  for (auto _ : state) {
    monitor.Tick(point, double(point));
    ++point;
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(monitor.StopRequested());
}
BENCHMARK(BM_MonitorTick);

// The same loop without the monitor, for the loop's own cost.
void BM_NoTick(benchmark::State& state) {
  long point = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(point);
    ++point;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_NoTick);

}  // namespace
