#pragma once

// The solver of a sweep: at its start the pattern of the small-signal matrix decides
// between the sparse LU (ordered and analysed once for the sweep, refactored at each
// frequency) and the dense elimination; then each frequency is assembled and solved by the
// one chosen, the solution in column n+1 of the complex system.

#include <span>

#include "frequency/frequency_state.h"

class MessageLog;

// Takes the matrices of the operating point in state (G, C, Γ of n unknowns) for the sweep
// that follows. True when it solves with the sparse LU.
bool StartSmallSignalSweep(FrequencyState& state, int n);

// Assembles and solves the system at angular frequency omega: 0, or 1 after a zero pivot,
// with the messages and the threshold rule of SolveComplexSystem. following holds the
// sweep's next angular frequencies (up to kSolvedAhead of them are used): the sparse LU
// may solve them with this one (the same bits) and keep them for the calls that follow.
inline constexpr int kSolvedAhead = SparseComplexLu::kLanes - 1;
[[nodiscard]] int SolveSmallSignal(FrequencyState& state, int n, double omega,
                                   double& pivotThreshold, int analysisIndex, MessageLog& log,
                                   std::span<const double> following = {});
