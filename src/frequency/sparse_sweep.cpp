#include "frequency/sparse_sweep.h"

#include "frequency/frequency_analysis.h"

namespace {

// The sparse LU is taken when its foreseen work is below 1/kDenseShare of n³. Measured with
// BM_BandSweep (bench/ac_bench.cpp, bands about the diagonal): the dense elimination, whose
// vector kernels also skip zero factors, is faster from about n³/10 (at 50 unknowns a band
// of half-width 32, n³/4, takes 30 µs sparse and 18 µs dense per frequency; at 150, a
// half-width of 32, n³/23, 130 µs sparse and 168 µs dense; of 64, n³/7, 383 and 258 µs).
constexpr long kDenseShare = 12;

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
                     int analysisIndex, MessageLog& log, std::span<const double> following) {
  ComplexSystem& s = state.system;
  if (!s.sparsePath) {
    AssembleSmallSignal(state, n, omega);
    return SolveComplexSystem(s, pivotThreshold, analysisIndex, log);
  }
  s.n = n;
  return s.sparse.Solve(omega, following, state.excitation.data(), pivotThreshold,
                        analysisIndex, log, &s.Re(0, n + 1), &s.Im(0, n + 1));
}
