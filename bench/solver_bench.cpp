// SolveSystem on the two shapes that bound its cost: a dense system of the largest size the
// tables allow, and the nodal system of a resistor ladder, which is tridiagonal, so that
// the skip of zero factors leaves little work.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/nodal_system.h"
#include "shell/message_log.h"

namespace {

// Dense, diagonally dominant, rows in reverse order so that every column exchanges rows.
void FillDense(NodalSystem& s, int n) {
  s.n = n;
  s.Clear();
  for (int r = 1; r <= n; ++r) {
    const int row = n + 1 - r;
    for (int c = 1; c <= n; ++c) s.cell[row][c] = r == c ? 2.0 * n : 1.0 / (1 + r + 2 * c);
    s.Rhs(row) = r;
  }
}

// A ladder of n nodes: 1 Ω between neighbours, 1 kΩ from each node to ground, 1 A into node 1.
void FillLadder(NodalSystem& s, int n) {
  s.n = n;
  s.Clear();
  for (int k = 1; k < n; ++k) StampConductance(s, k, k + 1, k, k + 1, 1.0);
  for (int k = 1; k <= n; ++k) StampConductance(s, k, 0, k, 0, 1e-3);
  StampCurrent(s, 0, 1, 1.0);
}

template <void (*Fill)(NodalSystem&, int)>
void BM_SolveSystem(benchmark::State& state) {
  const int n = int(state.range(0));
  auto s = std::make_unique<NodalSystem>();
  MessageLog log;
  for (auto _ : state) {
    state.PauseTiming();
    Fill(*s, n);
    double threshold = 1e-15;
    state.ResumeTiming();
    benchmark::DoNotOptimize(SolveSystem(*s, threshold, 0, log));
    benchmark::ClobberMemory();
  }
  state.counters["n"] = n;
}

}  // namespace

BENCHMARK(BM_SolveSystem<FillDense>)
    ->Name("SolveSystem/dense")
    ->Arg(10)
    ->Arg(50)
    ->Arg(150)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolveSystem<FillLadder>)
    ->Name("SolveSystem/ladder")
    ->Arg(10)
    ->Arg(50)
    ->Arg(150)
    ->Unit(benchmark::kMicrosecond);
