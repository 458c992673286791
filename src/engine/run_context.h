#pragma once

// What one run of an analysis works with, bundled once: the circuit, the engine, the run
// settings, the few live controls the run reads while it runs, the log and the monitor.
// Every analysis, the Newton-Raphson loop and the convergence aids take it in place of
// those six parameters; a StampContext is made from it (PointStampContext, engine/newton.h).

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/run_settings.h"
#include "engine/engine_state.h"
#include "foundation/run_monitor.h"
#include "nodal/stamp_context.h"

class MessageLog;
struct ParametersControls;

enum class RunOutcome {
  kNotStarted,  // ended before the result table was opened
  kFailed,      // table opened; ended by a zero pivot, non-convergence or a write error
  kSucceeded,   // "Terminado com sucesso ..."
  kInterrupted, // table opened; stopped on request after a whole point, rows so far kept
};

// The analyses a netlist may ask for, in the order a run takes them.
enum class AnalysisKind { kOperatingPoint, kDcSweep, kTransient, kFrequency };
inline constexpr int kAnalysisKinds = 4;

// How one analysis of the run ended and the table it wrote (empty when it opened none).
struct AnalysisResult {
  AnalysisKind kind = AnalysisKind::kTransient;
  RunOutcome outcome = RunOutcome::kNotStarted;
  std::string table;
};

// A file a run writes besides its log, with what it holds ("a tabela da análise no tempo").
struct RunOutput {
  std::string what;
  std::string file;
};

// The analyses of the last run, in the order they ran; `finished`, when set, is told of
// each one as it ends (before the next starts).
struct RunResults {
  std::array<AnalysisResult, kAnalysisKinds> results;
  int count = 0;
  std::function<void(const AnalysisResult&)> finished;
  // Every analysis succeeded and only measures (.MEAS, .FOUR) were not made: the run ends
  // as a failure, but its tables are whole.
  bool onlyMeasuresFailed = false;
  // Every file the run was to write (each step's tables, NAME.meas, NAME.four), listed
  // before its analyses started; empty for a run that stopped before that. Not cleared by
  // Clear, which each step of a series calls.
  std::vector<RunOutput> outputs;

  void Clear() {
    count = 0;
    onlyMeasuresFailed = false;
  }
  void Add(AnalysisKind kind, RunOutcome outcome, const std::string& table) {
    if (count >= kAnalysisKinds) return;
    AnalysisResult& r = results[size_t(count++)];
    r.kind = kind;
    r.outcome = outcome;
    r.table = outcome == RunOutcome::kNotStarted ? std::string() : table;
    if (finished) finished(r);
  }
  // The table of the last analysis that opened one, or nullptr.
  const std::string* LastTable() const {
    for (int i = count - 1; i >= 0; --i)
      if (!results[size_t(i)].table.empty()) return &results[size_t(i)].table;
    return nullptr;
  }
};

// Where a sweep whose points are not times stands, for the monitor's ticks (the point and
// the swept value in place of the analysis index and the time).
struct SweepPosition {
  long point = 0;
  double value = 0;
};

struct RunContext {
  Circuit& circuit;
  Engine& engine;
  const RunSettings& settings;
  LiveControls controls;
  MessageLog& log;
  RunMonitor& monitor;
  const SweepPosition* position = nullptr;  // null: the ticks give the index and the time

  // The same run with other settings (an operating point takes a copy without UIC).
  RunContext With(const RunSettings& other) const {
    return RunContext{circuit, engine, other, controls, log, monitor, position};
  }
};

inline RunContext MakeRunContext(Circuit& circuit, Engine& engine, const RunSettings& settings,
                                 const ParametersControls& controls, MessageLog& log,
                                 RunMonitor& monitor) {
  return RunContext{circuit, engine, settings, LiveControlsOf(controls), log, monitor};
}
