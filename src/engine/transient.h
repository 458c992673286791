#pragma once

// The time loop of a run: the result table, the points 0..N solved by Newton-Raphson, the
// solution history and the statistics.

#include <string>

#include "circuit/circuit.h"
#include "circuit/run_settings.h"
#include "engine/engine_state.h"

class MessageLog;
class RunMonitor;
struct ParametersControls;

enum class RunOutcome {
  kNotStarted,  // ended before the result table was opened
  kFailed,      // table opened; ended by a zero pivot, non-convergence or a write error
  kSucceeded,   // "Terminado com sucesso ..."
  kInterrupted, // table opened; stopped on request after a whole point, rows so far kept
};

// False, after its message, when a resistor or gyrator has zero resistance (it has no
// conductance to stamp).
[[nodiscard]] bool CheckResistances(const Circuit& circuit, MessageLog& log);
// The engine's state at the start of a run, before the initial analysis #0 at t = 0.
void StartRun(const Circuit& circuit, Engine& engine, const RunSettings& settings);

// After a point's Newton-Raphson iterations: the most iterations (and their time) and the
// most restarts of the run so far.
void RecordPointStatistics(Engine& engine);
// The run's statistics lines, before its success line.
void LogStatistics(const Engine& engine, const RunSettings& settings, MessageLog& log);
// "Erro ao gravar a tabela …": a write to the table failed.
void LogWriteError(const std::string& tableName, MessageLog& log);

// Logs "Calculando...", runs the analysis and writes settings.Etabela. The monitor is ticked
// at every Newton-Raphson iteration; when it asks for a stop, the run ends after the point
// being solved: the table keeps its rows and is closed, and the log says so with the time
// and index of the last row.
RunOutcome RunTransient(Circuit& circuit, Engine& engine, const RunSettings& settings,
                        const ParametersControls& controls, MessageLog& log,
                        RunMonitor& monitor);
// The same with a monitor that never stops the run.
RunOutcome RunTransient(Circuit& circuit, Engine& engine, const RunSettings& settings,
                        const ParametersControls& controls, MessageLog& log);
