#pragma once

// The small-signal system of one frequency, A·x = b with complex A and b, and its solver.
//
// Rows and columns are numbered as the unknowns, 1..n (0 is ground and never read); the
// right-hand side is column n+1. The real and imaginary parts are kept apart, column by
// column, so that the elimination's one operation runs over contiguous rows of both.
//
// A sweep solves either with the dense elimination below or with the sparse LU it holds
// (src/frequency/sparse_sweep.h chooses); both leave the solution in column n+1.

// Which solver a sweep uses: the one the pattern of its matrix calls for, or one forced
// (tests and benchmarks compare them).
enum class ComplexSolver { kChoose, kDense, kSparse };

#include <array>

#include "frequency/sparse_lu.h"
#include "nodal/nodal_system.h"

class MessageLog;

class ComplexSystem {
 public:
  using Cells = std::array<std::array<double, kColumnStride>, kSystemColumns>;
  int n = 0;  // unknowns in use; the right-hand side is column n+1
  ComplexSolver solver = ComplexSolver::kChoose;
  bool sparsePath = false;  // the sweep under way solves with `sparse`
  SparseComplexLu sparse;

  double& Re(int row, int column) { return re_[std::size_t(column)][std::size_t(row)]; }
  double& Im(int row, int column) { return im_[std::size_t(column)][std::size_t(row)]; }
  double Re(int row, int column) const { return re_[std::size_t(column)][std::size_t(row)]; }
  double Im(int row, int column) const { return im_[std::size_t(column)][std::size_t(row)]; }
  // Unknown k after a successful solution.
  double SolutionRe(int k) const { return Re(k, n + 1); }
  double SolutionIm(int k) const { return Im(k, n + 1); }
  // Rows 0..n of a column, for reading the solution at once.
  const double* ColumnRe(int column) const { return re_[std::size_t(column)].data(); }
  const double* ColumnIm(int column) const { return im_[std::size_t(column)].data(); }

 private:
  friend int SolveComplexSystem(ComplexSystem&, double&, int, MessageLog&);
  alignas(64) Cells re_{};
  alignas(64) Cells im_{};
};

// Gauss-Jordan elimination with partial pivoting over rows and columns 1..n, the rule of the
// real solver with magnitudes of complex numbers: the pivot is the first row of the largest
// magnitude; a pivot of magnitude below pivotThreshold logs "Possível sistema singular.
// Pivot=%g na análise # %d" (the magnitude and analysisIndex) and divides the threshold by 10
// ("Continuando a análise com tolerância=%g..."); a zero pivot logs that line and "Análise
// interrompida. Verifique se o circuito está correto." and returns 1. Returns 0 with unknown
// k in row k of column n+1. Every pivot row is divided through and its column cleared in
// every other row, so there is no back substitution; a zero factor skips its column.
[[nodiscard]] int SolveComplexSystem(ComplexSystem& s, double& pivotThreshold, int analysisIndex,
                                     MessageLog& log);
