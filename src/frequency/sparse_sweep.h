#pragma once

// The solver of a sweep: at its start the pattern of the small-signal matrix decides
// between the sparse LU (ordered and analysed once for the sweep, refactored at each
// frequency) and the dense elimination; then each frequency is assembled and solved by the
// one chosen, the solution in column n+1 of the complex system.

#include "frequency/frequency_state.h"

class MessageLog;

// Takes the matrices of the operating point in state (G, C, Γ of n unknowns) for the sweep
// that follows. True when it solves with the sparse LU.
bool StartSmallSignalSweep(FrequencyState& state, int n);

// Assembles and solves the system at angular frequency omega: 0, or 1 after a zero pivot,
// with the messages and the threshold rule of SolveComplexSystem. nextOmega, when above 0,
// is the sweep's next angular frequency: the sparse LU may solve it with this one (the same
// bits) and keep it for the next call.
[[nodiscard]] int SolveSmallSignal(FrequencyState& state, int n, double omega,
                                   double& pivotThreshold, int analysisIndex, MessageLog& log,
                                   double nextOmega = 0);
