#pragma once

// The time loop of a run: the result table, the points 0..N solved by Newton-Raphson, the
// solution history and the statistics.

#include "circuit/circuit.h"
#include "circuit/run_settings.h"
#include "engine/engine_state.h"

class MessageLog;
struct ParametersControls;

enum class RunOutcome {
  kNotStarted,  // ended before the result table was opened
  kFailed,      // table opened; ended by a zero pivot, non-convergence or a write error
  kSucceeded,   // "Terminado com sucesso ..."
};

// Logs "Calculando...", runs the analysis and writes settings.Etabela.
RunOutcome RunTransient(Circuit& circuit, Engine& engine, const RunSettings& settings,
                        const ParametersControls& controls, MessageLog& log);
