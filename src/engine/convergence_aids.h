#pragma once

// The aids that take over when a time point does not converge within 50 Newton-Raphson
// iterations: random restarts, or gmin stepping (chosen per run by CBusargmin).

#include "circuit/circuit.h"
#include "circuit/run_settings.h"
#include "engine/engine_state.h"
#include "engine/newton.h"
#include "engine/run_context.h"

enum class AidResult { kContinue, kGiveUp };

// Called after each convergence measure. May change MaxError, IterationCount, RestartCount,
// the Approximation and the gmin state; kGiveUp ends the run (its message already logged).
[[nodiscard]] AidResult ApplyConvergenceAid(const RunContext& run);

// The gmin conductances stamped after the element stamps while GminActive.
void StampGminTerms(Engine& engine, const Circuit& circuit, const RunSettings& settings);

// After the convergence measure, while junction voltages are limited: an iteration that
// limited any of them has not converged, whatever its error (MaxError is raised to twice
// the tolerance then).
void RefuseLimitedConvergence(Engine& engine, const RunSettings& settings);

// Where the aid above has given up at the current point (CBoutrosauxilios checked): junction
// limiting, and at the initial analysis source stepping, each logging what it tries and
// how it went. Returns kConverged with the solution in the Approximation, or how the last
// attempt ended (kGaveUp: the run ends; its message logged).
[[nodiscard]] PointOutcome TryOtherAids(const RunContext& run);
