#pragma once

// The plain Gauss-Jordan elimination, row by row and column by column exactly as the program's
// method is stated, on a row-major copy of the system. The fast SolveSystem must give the very
// same bits.

#include <array>
#include <cmath>
#include <memory>
#include <utility>

#include "foundation/message_log.h"
#include "nodal/nodal_system.h"

inline int PlainGaussJordan(double (*cell)[kMaxUnknowns + 2], int n, double& pivotThreshold,
                            int analysisIndex, MessageLog& log) {
  for (int i = 1; i <= n; ++i) {
    double largest = 0.0;
    double pivot = 0.0;
    int pivotRow = i;
    for (int j = i; j <= n; ++j) {
      const double magnitude = std::fabs(cell[j][i]);
      if (magnitude > largest) {
        largest = magnitude;
        pivot = cell[j][i];
        pivotRow = j;
      }
    }
    if (pivotRow != i)
      for (int k = 1; k <= n + 1; ++k) std::swap(cell[i][k], cell[pivotRow][k]);
    if (std::fabs(pivot) < pivotThreshold || pivot == 0.0) {
      log.log_message("Possível sistema singular. Pivot=%g na análise # %d", pivot, analysisIndex);
      if (pivot == 0.0) {
        log.log_message("Análise interrompida. Verifique se o circuito está correto.");
        return 1;
      }
      pivotThreshold *= 0.1;
      log.log_message("Continuando a análise com tolerância=%g...", pivotThreshold);
    }
    for (int k = n + 1; k > i; --k) {
      cell[i][k] /= pivot;
      const double f = cell[i][k];
      if (f == 0.0) continue;
      for (int j = 1; j <= n; ++j)
        if (j != i) cell[j][k] -= cell[j][i] * f;
    }
  }
  return 0;
}

// Solves s with the plain elimination and leaves the solution where SolveSystem leaves it.
inline int ReferenceSolveSystem(NodalSystem& s, double& pivotThreshold, int analysisIndex,
                                MessageLog& log) {
  auto cell = std::make_unique<double[][kMaxUnknowns + 2]>(kMaxUnknowns + 1);
  for (int r = 0; r <= s.n; ++r)
    for (int c = 0; c <= s.n + 1; ++c) cell[r][c] = s.Cell(r, c);
  const int result = PlainGaussJordan(cell.get(), s.n, pivotThreshold, analysisIndex, log);
  for (int r = 1; r <= s.n; ++r) s.Rhs(r) = cell[r][s.n + 1];
  return result;
}
