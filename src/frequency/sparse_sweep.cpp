#include "frequency/sparse_sweep.h"

#include "frequency/frequency_analysis.h"

namespace {

// The sparse LU is taken when its foreseen work is below this share of the dense
// elimination's n³ complex operations (measured with bench/ac_bench.cpp: the dense kernels
// do several operations per cycle, the sparse ones fewer than one), and always from
// kSparseFrom unknowns on when the pattern is that of a ladder or sparser.
constexpr long kDenseShare = 8;

}  // namespace

bool StartSmallSignalSweep(FrequencyState& state, int n) {
  ComplexSystem& s = state.system;
  s.n = n;
  s.sparsePath = false;
  if (s.solver == ComplexSolver::kDense) return false;
  s.sparse.Analyse(state.G, state.C, state.hasGamma ? &state.Gamma : nullptr, n);
  s.sparsePath = s.solver == ComplexSolver::kSparse ||
                 s.sparse.PredictedWork() * kDenseShare < long(n) * n * n;
  return s.sparsePath;
}

int SolveSmallSignal(FrequencyState& state, int n, double omega, double& pivotThreshold,
                     int analysisIndex, MessageLog& log) {
  ComplexSystem& s = state.system;
  if (!s.sparsePath) {
    AssembleSmallSignal(state, n, omega);
    return SolveComplexSystem(s, pivotThreshold, analysisIndex, log);
  }
  s.n = n;
  return s.sparse.Solve(omega, state.excitation.data(), pivotThreshold, analysisIndex, log,
                        &s.Re(0, n + 1), &s.Im(0, n + 1));
}
