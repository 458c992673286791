#pragma once

// The time loop of a run: the result table, the points 0..N solved by Newton-Raphson, the
// solution history and the statistics, as point functions of the sweep driver.

#include "engine/run_context.h"
#include "engine/sweep.h"

// Logs "Calculando...", runs the analysis and writes run.settings.Etabela. The monitor is
// ticked at every Newton-Raphson iteration; when it asks for a stop, the run ends after the
// point being solved: the table keeps its rows and is closed, and the log says so with the
// time and index of the last row.
// `rows`, when given, is told of every listed row as it is written, at full precision (the
// comparison of methods measures errors far below the table's six digits).
class TransientRowSink {
 public:
  virtual void Row(double time, const double* solution) = 0;  // solution[1..n]

 protected:
  ~TransientRowSink() = default;
};
RunOutcome RunTransient(const RunContext& run, TransientRowSink* rows = nullptr);
