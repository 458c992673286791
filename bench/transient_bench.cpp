// Whole transient runs: a ladder of 100 nodes (1 kΩ in series, 10 kΩ to ground at every
// node) driven by a 1 kHz SIN source, 200,000 internal steps, with a table row every m-th
// step; and the circuits of bench/circuits as the program runs them (reader, settings from
// their .TRAN line, time loop and table), inside this process. Reports the time per
// internal step.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "circuit/circuit.h"
#include "circuit/parameters_model.h"
#include "circuit/run_settings.h"
#include "engine/engine_state.h"
#include "engine/newton.h"
#include "engine/transient.h"
#include "foundation/message_log.h"
#include "foundation/run_monitor.h"
#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/batch_host.h"

namespace {

constexpr int kLadderNodes = 100;
constexpr long kSteps = 200000;

// Fills the circuit tables directly, so it has to keep their rules itself: elements start at index
// 1, nodes come from FindOrAddNode, and the extra currents are assigned last. The result is 200
// elements: the source, 99 series resistors and 100 shunts.
void BuildLadder(Circuit& circuit, MessageLog& log) {
  circuit.Reset();
  auto add = [&](const std::string& name) -> Element& {
    Element& e = circuit.ElementTable[++circuit.elementCount];
    e = Element{};
    e.name.Set(name);
    return e;
  };
  // The source and the shunts set a alone; b keeps its value from Element{}, which is the ground
  // side.
  Element& source = add("V1");
  source.a = FindOrAddNode(circuit, log, "1");
  source.y = 'S';
  source.value = {0, 1, 1e3, 0, 0, 0, 1e9, 0};
  // Node k already exists when its series resistor adds node k + 1, so the node named k gets index
  // k. The last pass adds just a shunt, as there is no node 101 to lead to.
  for (int k = 1; k <= kLadderNodes; ++k) {
    if (k < kLadderNodes) {
      Element& series = add("Rs" + std::to_string(k));
      series.a = FindOrAddNode(circuit, log, std::to_string(k));
      series.b = FindOrAddNode(circuit, log, std::to_string(k + 1));
      series.value[0] = 1e3;
    }
    Element& shunt = add("Rp" + std::to_string(k));
    shunt.a = FindOrAddNode(circuit, log, std::to_string(k));
    shunt.value[0] = 1e4;
  }
  // Has to follow the last FindOrAddNode: it takes the variables counted so far as the nodes and
  // numbers the currents after them.
  if (!AssignExtraCurrents(circuit, log)) std::abort();
}

void BM_LadderRun(benchmark::State& state) {
  auto circuit = std::make_unique<Circuit>();
  auto engine = std::make_unique<Engine>();
  auto controls = std::make_unique<ParametersControls>();
  MessageLog log;
  log.SetKeepLines(false);
  BuildLadder(*circuit, log);
  RunSettings settings;
  settings.Einterno = state.range(0);
  settings.totalSteps = kSteps;
  // The source has a period of 1 ms, so steps of 1 µs give 1,000 steps a period, and the whole run
  // covers 0.2 s, or 200 periods.
  settings.internalStep = 1e-6;
  // For m = 100 a row is due every 1e-4 s, for m = 1 at every internal step. The number of steps
  // stays the same, so the two cases differ in the table work.
  settings.Epasso = settings.internalStep * double(settings.Einterno);
  settings.Etempo = settings.internalStep * double(kSteps);
  settings.Etabela = "/tmp/vorn_transient_bench.tab";
  for (auto _ : state) {
    RunMonitor quiet;
    if (RunTransient(MakeRunContext(*circuit, *engine, settings, *controls, log, quiet)) !=
        RunOutcome::kSucceeded)
      state.SkipWithError("run failed");
  }
  // A run has totalSteps + 1 points, as t = 0 counts too. The rate flag multiplies by the
  // iterations and divides by the time; kInvert then turns points per second into seconds per
  // point.
  state.counters["per_step"] =
      benchmark::Counter(double(kSteps + 1), benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
  std::remove(settings.Etabela.c_str());
}
BENCHMARK(BM_LadderRun)
    ->ArgName("m")
    ->Arg(1)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The share of one iteration that is not the solver: clearing the system and stamping.
void BM_LadderClearAndStamp(benchmark::State& state) {
  auto circuit = std::make_unique<Circuit>();
  auto engine = std::make_unique<Engine>();
  auto controls = std::make_unique<ParametersControls>();
  MessageLog log;
  log.SetKeepLines(false);
  BuildLadder(*circuit, log);
  RunSettings settings;
  settings.internalStep = 1e-6;
  RunMonitor quiet;
  const RunContext run = MakeRunContext(*circuit, *engine, settings, *controls, log, quiet);
  for (auto _ : state) {
    StampCircuit(run);
    // Reading a cell makes the stamped system count as used, so the compiler cannot drop the work
    // being timed.
    benchmark::DoNotOptimize(engine->system.Cell(1, 1));
    engine->CurrentTime += settings.internalStep;
  }
}
BENCHMARK(BM_LadderClearAndStamp);

// One run of bench/circuits/NAME.net from a scratch copy, gate capacitors of MOS off.
void BM_BenchCircuit(benchmark::State& state, const char* name) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorn_bench";
  std::filesystem::create_directories(dir);
  const std::filesystem::path netlist = dir / (std::string(name) + ".net");
  // Without overwrite_existing, a copy left behind by an interrupted run would make copy_file
  // throw.
  std::filesystem::copy_file(
      std::filesystem::path(VORN_SOURCE_DIR) / "bench" / "circuits" / (std::string(name) + ".net"),
      netlist, std::filesystem::copy_options::overwrite_existing);
  BatchHost host;
  std::unique_ptr<App> app = MakeApp(host);
  app->log.SetKeepLines(false);
  app->form2.CBcmos.SetChecked(false);
  app->form1.OpenDialog1.SetFileName(netlist.string());
  for (auto _ : state) {
    if (AnalyzeNetlist(*app) != RunOutcome::kSucceeded) state.SkipWithError("run failed");
  }
  // Read after the loop, because the step count comes from the netlist's .TRAN line and is known
  // once AnalyzeNetlist has run.
  state.counters["per_step"] = benchmark::Counter(
      double(app->settings.totalSteps + 1),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_BenchCircuit, rc_ladder50, "rc_ladder50")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_BenchCircuit, bridge, "bridge")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BenchCircuit, cmos_chain10, "cmos_chain10")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_BenchCircuit, rc_ladder148, "rc_ladder148")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
