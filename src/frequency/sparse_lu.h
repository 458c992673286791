#pragma once

// A sparse LU of the small-signal matrix A = G + j(ωC − Γ/ω), for a sweep over ω.
//
// The pattern of A (the cells where G, C or Γ is not zero, and the diagonal) is the same at
// every frequency. Analyse takes it once per sweep and orders the columns by minimum degree
// on the pattern of A + Aᵀ. The first Solve factors with partial pivoting (left-looking: each
// column is solved against the L found so far over the rows it reaches) and keeps the pivot
// rows and the patterns of L and U; every later Solve refactors numerically along them, and
// factors afresh only when a kept pivot has become small beside its column (below
// kKeepRatio of the largest candidate) or below the pivot threshold.
//
// Every table has a fixed size (kMaxUnknowns), so nothing is allocated. Indices of rows and
// columns are those of the system, 1..n; steps are numbered 0..n−1.

#include <array>
#include <cstdint>

#include "nodal/nodal_system.h"

class MessageLog;

class SparseComplexLu {
 public:
  using Cells = std::array<std::array<double, kColumnStride>, kSystemColumns>;
  static_assert(kMaxUnknowns < 256, "rows and steps are kept in bytes");
  static constexpr int kMaxEntries = kMaxUnknowns * kMaxUnknowns;

  // A new pivot is the diagonal cell when it is at least kPickRatio of the column's largest
  // candidate, otherwise the first row of the largest; a kept pivot stays while it is at
  // least kKeepRatio of the largest.
  static constexpr double kPickRatio = 0.1;
  static constexpr double kKeepRatio = 0.01;

  // Takes the pattern and the values of G, C and (when gamma is not null) Γ over rows and
  // columns 1..n, stored by columns, and orders the columns. The matrices are copied.
  void Analyse(const Cells& g, const Cells& c, const Cells* gamma, int n);

  // The complex operations of a refactorization of the ordered pattern with diagonal pivots,
  // as the ordering foresees them: what decides between this solver and the dense one.
  long PredictedWork() const { return predictedWork_; }
  int Unknowns() const { return n_; }

  // Factors A at angular frequency omega and solves A·x = b for the real excitation b[1..n]:
  // x into re[1..n], im[1..n]. The pivot rule's messages and return value are those of
  // SolveComplexSystem: a pivot below pivotThreshold logs "Possível sistema singular..."
  // and divides the threshold by 10; a zero pivot also logs "Análise interrompida..." and
  // returns 1. With nextOmega > 0 (the sweep's next frequency), a refactorization along the
  // kept pivots takes both frequencies at once, their chains of dependent operations
  // overlapping, and keeps the next one's solution for the call that asks for it: the very
  // bits a call of its own would give, since each frequency sees the same operations.
  [[nodiscard]] int Solve(double omega, double nextOmega, const double* b,
                          double& pivotThreshold, int analysisIndex, MessageLog& log,
                          double* re, double* im);
  [[nodiscard]] int Solve(double omega, const double* b, double& pivotThreshold,
                          int analysisIndex, MessageLog& log, double* re, double* im) {
    return Solve(omega, 0.0, b, pivotThreshold, analysisIndex, log, re, im);
  }

  // Counts since Analyse, for tests and benchmarks: complete factorizations and
  // refactorizations along kept pivots.
  long Factorizations() const { return factorizations_; }
  long Refactorizations() const { return refactorizations_; }
  // Entries of L and U (without the diagonal) of the last factorization.
  int FactorEntries() const { return uStart_[std::size_t(n_)] + lStart_[std::size_t(n_)]; }

 private:
  struct Complex {
    double re, im;
  };
  // The values of the factor for each of the frequencies refactored at once (a complete
  // factor and a single refactorization use the first).
  static constexpr int kLanes = 2;
  using Lanes = std::array<Complex, kLanes>;
  void Order();
  Complex Entry(int k, double omega, double inverse) const;
  template <int kCount>
  bool Refactor(const double* omega, double pivotThreshold, const double* b);
  void Forward(const double* b);
  template <int kCount>
  void Back(double* const* re, double* const* im);
  int Factor(double omega, double& pivotThreshold, int analysisIndex, MessageLog& log);
  bool CheckPivot(double magnitude, double& pivotThreshold, int analysisIndex,
                  MessageLog& log) const;
  static Complex Inverse(Complex pivot);

  int n_ = 0;
  bool hasGamma_ = false;
  bool factored_ = false;  // the kept pivots and patterns are those of a complete factor
  long predictedWork_ = 0;
  long factorizations_ = 0;
  long refactorizations_ = 0;

  // A by columns of the system: entries aStart_[c]..aStart_[c+1]−1.
  std::array<int, kSystemColumns> aStart_;
  std::array<std::uint8_t, kMaxEntries> aRow_;
  std::array<double, kMaxEntries> aG_, aC_, aGamma_;

  // The column of each step, and the step and pivot row of each.
  std::array<std::uint8_t, kMaxUnknowns> column_;
  std::array<std::uint8_t, kMaxUnknowns> pivotRow_;
  std::array<int, kSystemRows> stepOfRow_;  // −1 for a row not yet pivoted
  std::array<Lanes, kMaxUnknowns> inverse_;  // 1/pivot of each step

  // U by steps: the earlier steps of column k, in an order where each comes after every
  // step whose L reaches its pivot row; L by steps: rows (of the system) below the pivot.
  std::array<int, kMaxUnknowns + 1> uStart_;
  std::array<std::uint8_t, kMaxEntries> uStep_;
  std::array<Lanes, kMaxEntries> u_;
  std::array<int, kMaxUnknowns + 1> lStart_;
  std::array<std::uint8_t, kMaxEntries> lRow_;
  std::array<Lanes, kMaxEntries> l_;

  // Work: one column by rows of the system (zero between columns), and for the complete
  // factor the marks and stacks of the search over L.
  std::array<Complex, kSystemRows> x_;
  std::array<int, kSystemRows> mark_;
  std::array<std::uint8_t, kSystemRows> stack_, candidates_;
  std::array<int, kSystemRows> next_;  // per depth of the search: the next entry of its L column
  std::array<std::uint8_t, kMaxUnknowns> order_;
  std::array<Lanes, kSystemRows> xl_, wl_;  // the refactorization's column and right-hand side
  std::array<Lanes, kMaxUnknowns> z_;        // L⁻¹·P·b by steps
  // The solution of the next frequency, found with this one.
  bool ahead_ = false;
  double aheadOmega_ = 0;
  std::array<double, kSystemRows> aheadRe_, aheadIm_;
  int markGeneration_ = 0;
};
