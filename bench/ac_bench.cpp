// The frequency analysis: 1,000 frequencies of a dense system of 150 unknowns (assembly,
// complex elimination and table row, exactly the per-frequency path of a run), and whole
// runs of the 148-section RC ladder with ".AC" read and analysed inside the process.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>

#include "foundation/message_log.h"
#include "frequency/frequency_analysis.h"
#include "frequency/frequency_state.h"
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

void BM_DenseSweep(benchmark::State& bench) {
  const int n = int(bench.range(0));
  auto state = std::make_unique<FrequencyState>();
  FillDense(*state, n);
  MessageLog log;
  const std::string table = "/tmp/vorn_ac_bench.ac.tab";
  for (auto _ : bench) {
    if (!state->table.Open(table)) bench.SkipWithError("no table");
    double threshold = 1e-15;
    for (int i = 0; i < kFrequencies; ++i) {
      const double f = 10.0 * std::pow(10.0, i / 200.0);  // 10 Hz to 1 MHz
      AssembleSmallSignal(*state, n, 2 * std::numbers::pi * f);
      benchmark::DoNotOptimize(SolveComplexSystem(state->system, threshold, i + 1, log));
      state->table.WriteRow(f, state->system.ColumnRe(n + 1), state->system.ColumnIm(n + 1), n);
    }
    benchmark::DoNotOptimize(state->table.Close());
  }
  std::remove(table.c_str());
  bench.counters["n"] = n;
  bench.counters["frequencies"] = kFrequencies;
}
BENCHMARK(BM_DenseSweep)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);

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
