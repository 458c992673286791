#pragma once

// The small-signal frequency analysis of ".AC": the operating point (the initial analysis
// without initial conditions), every element's tangent there taken from its stamp, the
// reactive elements as jωC and jωL, one complex solution per frequency, and its table.

#include <string>

#include "circuit/circuit.h"
#include "circuit/netlist_reader.h"
#include "circuit/run_settings.h"
#include "engine/engine_state.h"
#include "engine/run_context.h"
#include "frequency/frequency_state.h"

struct ParametersControls;

// The settings of the operating point as the parameters window holds them, without waiting
// for "Aplicar" (a netlist with ".AC" and no ".TRAN"). The caller checks the gmin group as
// for a transient run.
void ReadFrequencySettings(const ParametersControls& controls, RunSettings& settings);

// G, C and Γ of the circuit linearised at the engine's Approximation (the operating point, or
// the last point of a run), from the elements' own stamps; fills every history row with it.
void BuildSmallSignalMatrices(const RunContext& run, FrequencyState& state);

// The system of angular frequency omega from the matrices of the operating point:
// G + jω·C + Γ/(jω), with the excitation on the right.
void AssembleSmallSignal(FrequencyState& state, int n, double omega);

// Runs the analysis of the command with the run's settings (initial conditions are never
// used) and writes tableName. kNotStarted when it ended before the table was opened (an
// unknown or dependent source, a resistance of zero, a table that cannot be created). The
// monitor is ticked at every frequency (and Newton-Raphson iteration of the operating
// point): a stop asked for meanwhile ends the sweep after a whole row, with kInterrupted.
RunOutcome RunFrequencyAnalysis(const RunContext& run, FrequencyState& state,
                                const FrequencyCommand& ac, const std::string& tableName);
