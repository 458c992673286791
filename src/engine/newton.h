#pragma once

// Newton-Raphson iteration of one time point.

#include "circuit/circuit.h"
#include "circuit/run_settings.h"
#include "engine/engine_state.h"
#include "engine/run_context.h"
#include "nodal/stamp_context.h"

enum class PointOutcome {
  kConverged,  // the accepted solution is in the Approximation
  kZeroPivot,  // SolveSystem met a zero pivot (its messages logged)
  kGaveUp,     // the convergence aid gave up (its message logged)
  kDiverged,   // the solution overflowed to infinity or NaN (its message logged)
};

// The system and the stamp inputs of the engine's current iteration.
StampContext PointStampContext(const RunContext& run);

// Clears the nodal system and lets every element add its stamp, in table order.
void StampCircuit(const RunContext& run);

// Compares the new solution (right-hand-side column) with the Approximation and copies it
// there. The error of unknown k is |old − new|, divided by |new| when |new| > 1; sets
// MaxError, WorstVariable and NotConverged[k] (error above tolerance). A NaN error (an
// infinite or undefined solution) counts as an infinite one.
void MeasureConvergence(Engine& engine, double tolerance);

// The Newton-Raphson iterations of the current point with the aid chosen by CBusargmin
// (random restarts or gmin stepping), as SolvePoint without the further aids.
[[nodiscard]] PointOutcome IteratePoint(const RunContext& run);

// Solves the current point. The caller has reset IterationCount, RestartCount and set
// FirstIteration. A circuit without nonlinear elements takes exactly one iteration. A point
// whose solution holds an infinite or NaN value never converges; when it ends so, a message
// names the time point and the first such unknown. The run's monitor is ticked at every
// iteration (it may service the windows there; the point itself goes on). Where the aid
// gives up and CBoutrosauxilios was checked, the further aids (TryOtherAids) take the point
// over; with it checked, a zero pivot adds a line naming the unknowns it involves.
[[nodiscard]] PointOutcome SolvePoint(const RunContext& run);
