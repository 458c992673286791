// The frequency analysis: 1,000 frequencies of a dense system and of an RC ladder (assembly,
// complex solution and table row, exactly the per-frequency path of a run, the solver
// chosen as a run chooses it or forced), and whole runs of the 148-section RC ladder with
// ".AC" read and analysed inside the process.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <span>
#include <string>
#include <vector>

#include "foundation/message_log.h"
#include "frequency/frequency_analysis.h"
#include "frequency/frequency_state.h"
#include "frequency/sparse_sweep.h"
#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/batch_host.h"

namespace {

constexpr int kFrequencies = 1000;

// Dense G and C of n unknowns, every cell in use, rows in reverse order so that every
// column exchanges rows at low frequencies; the excitation on every row.
void FillDense(FrequencyState& state, int n) {
  for (int r = 1; r <= n; ++r) {
    const int row = n + 1 - r;
    for (int c = 1; c <= n; ++c) {
      state.G[size_t(c)][size_t(row)] = r == c ? 2.0 * n : 1.0 / (1 + r + 2 * c);
      state.C[size_t(c)][size_t(row)] = (r == c ? 1e-6 : 1e-9) / (1 + r + c);
    }
    state.excitation[size_t(row)] = r;
  }
  state.hasGamma = false;
}

// The RC ladder of bench/circuits (1 kΩ, 1 pF) as the analysis stamps it: unknowns 1..n−1
// the nodes n0.. (n0 driven by the voltage source), unknown n the source's current.
void FillLadder(FrequencyState& state, int n) {
  const double g = 1e-3, c = 1e-12;
  for (int k = 1; k < n; ++k) {
    if (k > 1) {
      state.G[size_t(k)][size_t(k)] += g;
      state.G[size_t(k - 1)][size_t(k - 1)] += g;
      state.G[size_t(k)][size_t(k - 1)] -= g;
      state.G[size_t(k - 1)][size_t(k)] -= g;
      state.C[size_t(k)][size_t(k)] += c;
    }
    state.excitation[size_t(k)] = 0;
  }
  state.G[size_t(n)][1] = 1;  // the source's current leaves n0
  state.G[1][size_t(n)] = 1;  // and its row holds v(n0)
  state.excitation[size_t(n)] = 1;
  state.hasGamma = false;
}

// A band of half-width w (the third argument) about the diagonal, every cell in it in use:
// between the ladder and the dense system, where the choice of solver changes.
void FillBand(FrequencyState& state, int n, int w) {
  for (int c = 1; c <= n; ++c)
    for (int r = 1; r <= n; ++r) {
      const bool in = r - c <= w && c - r <= w;
      state.G[size_t(c)][size_t(r)] = !in ? 0.0 : r == c ? 2.0 * w + 1 : 1.0 / (1 + r + 2 * c);
      state.C[size_t(c)][size_t(r)] = !in ? 0.0 : (r == c ? 1e-6 : 1e-9) / (1 + r + c);
    }
  for (int r = 1; r <= n; ++r) state.excitation[size_t(r)] = r;
  state.hasGamma = false;
}

// 1,000 frequencies from 10 Hz to 1 MHz through the solver a run uses (the choice forced
// by the second argument: 0 as a run chooses, 1 dense, 2 sparse); with rows false, the
// solutions only (no table row), which times the solver alone.
template <typename Fill>
void Sweep(benchmark::State& bench, Fill fill, bool rows = true) {
  const int n = int(bench.range(0));
  auto state = std::make_unique<FrequencyState>();
  fill(*state, n);
  state->system.solver = bench.range(1) == 1   ? ComplexSolver::kDense
                         : bench.range(1) == 2 ? ComplexSolver::kSparse
                                               : ComplexSolver::kChoose;
  MessageLog log;
  const std::string table = "/tmp/vorn_ac_bench.ac.tab";
  bool sparse = false;
  std::vector<double> omegas;  // 10 Hz to 1 MHz
  for (int i = 0; i < kFrequencies; ++i)
    omegas.push_back(2 * std::numbers::pi * 10.0 * std::pow(10.0, i / 200.0));
  for (auto _ : bench) {
    if (!state->table.Open(table)) bench.SkipWithError("no table");
    double threshold = 1e-15;
    sparse = StartSmallSignalSweep(*state, n);
    for (int i = 0; i < kFrequencies; ++i) {
      const double f = omegas[size_t(i)] / (2 * std::numbers::pi);
      const size_t ahead = std::min<size_t>(kSolvedAhead, size_t(kFrequencies - 1 - i));
      benchmark::DoNotOptimize(SolveSmallSignal(*state, n, omegas[size_t(i)], threshold, i + 1,
                                                log, std::span(omegas.data() + i + 1, ahead)));
      if (rows)
        state->table.WriteRow(f, state->system.ColumnRe(n + 1), state->system.ColumnIm(n + 1),
                              n);
      else
        benchmark::DoNotOptimize(state->system.SolutionRe(n));
    }
    benchmark::DoNotOptimize(state->table.Close());
  }
  std::remove(table.c_str());
  bench.counters["n"] = n;
  bench.counters["sparse"] = sparse;
  bench.counters["work_per_n3"] = double(state->system.sparse.PredictedWork()) / n / n / n;
  bench.counters["factors"] = double(state->system.sparse.Factorizations());
  bench.counters["per_frequency_us"] = benchmark::Counter(
      double(kFrequencies) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                       benchmark::Counter::kInvert);
}

void BM_DenseSweep(benchmark::State& bench) { Sweep(bench, FillDense); }
BENCHMARK(BM_DenseSweep)
    ->Args({50, 0})->Args({150, 0})->Args({50, 2})->Args({150, 2})
    ->Unit(benchmark::kMillisecond);

void BM_BandSweep(benchmark::State& bench) {
  Sweep(bench, [&](FrequencyState& state, int n) { FillBand(state, n, int(bench.range(2))); });
}
BENCHMARK(BM_BandSweep)
    ->ArgsProduct({{50, 150}, {1, 2}, {2, 8, 16, 32, 64}})
    ->Unit(benchmark::kMillisecond);

void BM_LadderSweep(benchmark::State& bench) { Sweep(bench, FillLadder); }
BENCHMARK(BM_LadderSweep)
    ->Args({52, 0})->Args({150, 0})->Args({52, 1})->Args({150, 1})
    ->Unit(benchmark::kMillisecond);

// The same sweep without the table rows: the assembly and the solution alone; with a third
// argument of 1, the sparse LU's lanes two at a time (the vectors of every x86-64
// processor) even where the processor has wider ones.
void BM_LadderSolve(benchmark::State& bench) {
  Sweep(
      bench,
      [&](FrequencyState& state, int n) {
        FillLadder(state, n);
        state.system.sparse.UsePortableVectors(bench.range(2) == 1);
      },
      false);
}
BENCHMARK(BM_LadderSolve)
    ->Args({52, 0, 0})->Args({150, 0, 0})->Args({52, 0, 1})->Args({150, 0, 1})
    ->Unit(benchmark::kMillisecond);

// A whole run: the netlist read, the operating point, 1,000 frequencies, the table.
void BM_RcLadderRun(benchmark::State& bench) {
  std::ifstream in(VORN_SOURCE_DIR "/bench/circuits/rc_ladder148.net");
  std::stringstream text;
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(".TRAN", 0) != 0) text << line << '\n';
  text << ".AC V1 DEC 200 1e3 1.0e8\n";  // 1,001 frequencies
  const std::string netlist = "/tmp/vorn_ac_bench_ladder.net";
  std::ofstream(netlist) << text.str();
  BatchHost host;
  std::unique_ptr<App> app = MakeApp(host);
  app->log.SetKeepLines(false);
  app->form1.OpenDialog1.SetFileName(netlist);
  for (auto _ : bench) {
    if (AnalyzeNetlist(*app) != RunOutcome::kSucceeded) bench.SkipWithError("run failed");
  }
  std::remove(netlist.c_str());
  std::remove("/tmp/vorn_ac_bench_ladder.ac.tab");
  bench.counters["n"] = app->circuit.variableCount;
}
BENCHMARK(BM_RcLadderRun)->Unit(benchmark::kMillisecond);

}  // namespace
