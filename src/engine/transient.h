#pragma once

// The time loop of a run: the result table, the points 0..N solved by Newton-Raphson, the
// solution history and the statistics, as point functions of the sweep driver.

#include "engine/run_context.h"
#include "engine/sweep.h"

// Logs "Calculando...", runs the analysis and writes run.settings.Etabela. The monitor is
// ticked at every Newton-Raphson iteration; when it asks for a stop, the run ends after the
// point being solved: the table keeps its rows and is closed, and the log says so with the
// time and index of the last row.
RunOutcome RunTransient(const RunContext& run);
