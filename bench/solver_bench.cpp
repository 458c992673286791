// SolveSystem on the two shapes that bound its cost: a dense system of the largest size the
// tables allow, and the nodal system of a resistor ladder, which is tridiagonal, so that
// the skip of zero factors leaves little work.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "foundation/message_log.h"
#include "nodal/nodal_system.h"

namespace {

// Dense, diagonally dominant, rows in reverse order so that every column exchanges rows.
void FillDense(NodalSystem& s, int n) {
  s.n = n;
  s.Clear();
  for (int r = 1; r <= n; ++r) {
    const int row = n + 1 - r;
    for (int c = 1; c <= n; ++c) s.At(row, c) = r == c ? 2.0 * n : 1.0 / (1 + r + 2 * c);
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

// The system of the RC ladder of 148 sections driven by a voltage source, as a run stamps it:
// nodes n0..n148, then the source current (150 unknowns); 1 kΩ between neighbours and the
// backward-Euler companion of 1 pF at a 1 ns step (1 mS and a current) from each node to
// ground.
void FillRcLadder(NodalSystem& s, int sections) {
  const int n = sections + 2;
  s.n = n;
  s.Clear();
  const int source = n;
  for (int k = 1; k <= sections; ++k) {
    StampConductance(s, k, k + 1, k, k + 1, 1e-3);
    StampConductance(s, k + 1, 0, k + 1, 0, 1e-3);
    StampCurrent(s, 0, k + 1, 1e-3 * 0.25);
  }
  s.At(1, source) += 1;
  s.At(0, source) -= 1;
  s.At(source, 1) += 1;
  s.At(source, 0) -= 1;
  s.Rhs(source) += 1;
}

// Only the solve is timed: the system is refilled outside the measured interval. With
// `fresh`, one matrix cell changes a little every time, so every solve is a complete
// elimination; without it the matrix comes back the same (a linear circuit at a fixed step)
// and the solver reuses its last elimination for the new right-hand side.
template <void (*Fill)(NodalSystem&, int), bool fresh>
void BM_SolveSystem(benchmark::State& state) {
  const int n = int(state.range(0));
  auto s = std::make_unique<NodalSystem>();
  MessageLog log;
  int round = 0;
  for (auto _ : state) {
    Fill(*s, n);
    if (fresh) s->At(1, 1) += (++round % 2) * 1e-9;
    double threshold = 1e-15;
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(SolveSystem(*s, threshold, 0, log));
    benchmark::ClobberMemory();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["n"] = s->n;
}

// The RC ladder at a fixed step as a run solves it from the third point on: the elimination
// is kept, only the right-hand side is zeroed and stamped again, and the solve replays the
// kept elimination for it without comparing the matrix part. Only the solve is timed.
void BM_KeptMatrixRcLadder(benchmark::State& state) {
  const int sections = int(state.range(0));
  auto s = std::make_unique<NodalSystem>();
  MessageLog log;
  double threshold = 1e-15;
  for (int k = 0; k < 2; ++k) {
    FillRcLadder(*s, sections);
    benchmark::DoNotOptimize(SolveSystem(*s, threshold, 0, log));
  }
  if (!s->KeepsElimination()) {
    state.SkipWithError("the elimination was not kept");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    s->ClearRightHandSide();
    const double current = 1e-3 * (0.25 + 1e-3 * (++round % 7));
    for (int k = 1; k <= sections; ++k) StampCurrent(*s, 0, k + 1, current);
    s->Rhs(s->n) += 1;
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(SolveWithKeptMatrix(*s, threshold, 0, log));
    benchmark::ClobberMemory();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["n"] = s->n;
}

}  // namespace

BENCHMARK(BM_KeptMatrixRcLadder)->Name("SolveWithKeptMatrix/rc_ladder_sections")->Arg(50)
    ->Arg(148)->UseManualTime()->Unit(benchmark::kMicrosecond);

#define VORN_SOLVER_BENCH(fill, name, ...)                                                    \
  BENCHMARK(BM_SolveSystem<fill, true>)->Name("SolveSystem/" name)->__VA_ARGS__               \
      ->UseManualTime()->Unit(benchmark::kMicrosecond);                                      \
  BENCHMARK(BM_SolveSystem<fill, false>)->Name("SolveSystem/" name "/same_matrix")->__VA_ARGS__ \
      ->UseManualTime()->Unit(benchmark::kMicrosecond)

VORN_SOLVER_BENCH(FillDense, "dense", Arg(10)->Arg(50)->Arg(150));
VORN_SOLVER_BENCH(FillLadder, "ladder", Arg(10)->Arg(50)->Arg(150));
VORN_SOLVER_BENCH(FillRcLadder, "rc_ladder_sections", Arg(50)->Arg(148));
