#pragma once

// The operating point of ".OP": the initial analysis #0 at t = 0 by Newton-Raphson and its
// aids, without initial conditions, as the frequency analysis takes it; its report in the log
// and its table of one row.

#include <string>

#include "engine/run_context.h"

// Runs the operating point with the run's settings (UIC never used) and writes tableName:
// the unknowns' names and one row of their values. After "Calculando..." the log holds
// "Ponto de operação:", each unknown with its value and unit, and one line for each diode,
// bipolar and MOS transistor.
RunOutcome RunOperatingPoint(const RunContext& run, const std::string& tableName);

// The report of the converged solution in the engine's Approximation (logged by
// RunOperatingPoint; each point of a DC sweep could log the same).
void LogOperatingPoint(const RunContext& run);

// The regions the report names.
enum class BipolarRegion { kActive, kSaturation, kCutOff, kReverseActive };
enum class MosRegion { kCutOff, kTriode, kSaturation };
// A bipolar transistor's region from its junctions: a junction conducts from 0.5 V of
// forward bias on (vbe, vbc of an NPN; veb, vcb of a PNP).
BipolarRegion BipolarRegionOf(double vbeForward, double vbcForward);
const char* RegionName(BipolarRegion region);
const char* RegionName(MosRegion region);

// The device lines of the report for one element (D and the ideal d, Q, M), or nothing for another kind.
// Its currents come from its own stamp at the solution: the current into terminal k is
// Σ M(k, j)·x(j) − rhs(k) of the element stamped alone.
void LogDeviceOperatingPoint(const RunContext& run, const Element& e);
