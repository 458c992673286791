#pragma once

// A sparse LU of the small-signal matrix A = G + j(ωC − Γ/ω), for a sweep over ω.
//
// The pattern of A (the cells where G, C or Γ is not zero, and the diagonal) is the same at
// every frequency. Analyse takes it once per sweep and orders the columns by minimum degree
// on the pattern of A + Aᵀ. The first Solve factors with partial pivoting (left-looking: each
// column is solved against the L found so far over the rows it reaches) and keeps the pivot
// rows and the patterns of L and U; every later Solve refactors numerically along them, and
// factors afresh only when a kept pivot has become small beside its column (below
// kKeepRatio of the largest candidate) or below the pivot threshold. The refactorizations
// take the sweep's frequencies kLanes at a time, one in each lane of vectors, so that the
// chains of dependent operations (a division per pivot) of kLanes frequencies overlap.
//
// Every table has a fixed size (kMaxUnknowns), so nothing is allocated. Indices of rows and
// columns are those of the system, 1..n; steps are numbered 0..n−1.

#include <array>
#include <cstdint>
#include <span>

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

  // Frequencies refactored at once, side by side in the lanes of vectors.
  static constexpr int kLanes = 8;

  // Factors A at angular frequency omega and solves A·x = b for the real excitation b[1..n]:
  // x into re[1..n], im[1..n]. The pivot rule's messages and return value are those of
  // SolveComplexSystem: a pivot below pivotThreshold logs "Possível sistema singular..."
  // and divides the threshold by 10; a zero pivot also logs "Análise interrompida..." and
  // returns 1. following holds the sweep's next angular frequencies (any number; up to
  // kLanes − 1 are used): a refactorization along the kept pivots takes them with omega in
  // one pass, each frequency in a lane of its own, and keeps their solutions for the calls
  // that ask for them in that order. Each lane sees exactly the operations of a pass of
  // its own, so those are the very bits a call of its own would give.
  [[nodiscard]] int Solve(double omega, std::span<const double> following, const double* b,
                          double& pivotThreshold, int analysisIndex, MessageLog& log,
                          double* re, double* im);
  [[nodiscard]] int Solve(double omega, const double* b, double& pivotThreshold,
                          int analysisIndex, MessageLog& log, double* re, double* im) {
    return Solve(omega, {}, b, pivotThreshold, analysisIndex, log, re, im);
  }

  // The lanes are taken four at a time where the processor has AVX, otherwise two at a
  // time (every x86-64 processor); both give the same bits. True keeps to two from the
  // next Analyse on (tests compare them).
  void UsePortableVectors(bool portable) { portable_ = portable; }
  bool WideVectors() const { return wide_; }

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
  // kLanes values, one per frequency of a pass (a complete factor uses the first lane),
  // read in place by the vectors of the lane kernels (src/frequency/sparse_lu_lanes.inc).
  struct alignas(64) Lanes {
    double re[kLanes], im[kLanes];
    Complex Get(int q) const { return Complex{re[q], im[q]}; }
    void Set(int q, Complex value) {
      re[q] = value.re;
      im[q] = value.im;
    }
  };
  void Order();
  Complex Entry(int k, double omega, double inverse) const;
  // Refactors along the kept pivots at the kLanes frequencies omega[]: a bit set of the
  // lanes whose pivots were unfit (the pass stops at once when the first lane's is); then
  // the back substitution in every lane. Vectors is the width of the processor's vectors.
  template <class Vectors>
  unsigned RefactorWith(const double* omega, double pivotThreshold, const double* b);
  template <class Vectors>
  void BackWith();
  void Forward(const double* b);
  void BackFirst(double* re, double* im);
  int Factor(double omega, double& pivotThreshold, int analysisIndex, MessageLog& log);
  bool CheckPivot(double magnitude, double& pivotThreshold, int analysisIndex,
                  MessageLog& log) const;
  static Complex Inverse(Complex pivot);

  int n_ = 0;
  bool hasGamma_ = false;
  bool portable_ = false;
  bool wide_ = false;      // the lanes are taken four at a time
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

  // U by steps: the earlier steps of column k (and their pivot rows), in an order where
  // each comes after every step whose L reaches its pivot row; L by steps: rows (of the
  // system) below the pivot.
  std::array<int, kMaxUnknowns + 1> uStart_;
  std::array<std::uint8_t, kMaxEntries> uStep_, uRow_;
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
  std::array<Lanes, kSystemRows> solution_;  // the pass's solutions, by unknowns
  // The lanes of the last pass still to be given: aheadOmega_[aheadNext_..aheadEnd_).
  std::array<double, kLanes> aheadOmega_;
  int aheadNext_ = 0, aheadEnd_ = 0;
  int markGeneration_ = 0;
};
