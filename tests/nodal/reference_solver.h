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

// On a zero pivot, *singularRow and *singularColumn (when given) name the unknown whose
// equation stood in the pivot's row and the unknown of its column (the pivot's row is then
// row *singularColumn of cell).
inline int PlainGaussJordan(double (*cell)[kMaxUnknowns + 2], int n, double& pivotThreshold,
                            int analysisIndex, MessageLog& log, int* singularRow = nullptr,
                            int* singularColumn = nullptr) {
  std::array<int, kMaxUnknowns + 1> equation{};  // the equation each row holds
  for (int r = 0; r <= n; ++r) equation[size_t(r)] = r;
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
    if (pivotRow != i) {
      for (int k = 1; k <= n + 1; ++k) std::swap(cell[i][k], cell[pivotRow][k]);
      std::swap(equation[size_t(i)], equation[size_t(pivotRow)]);
    }
    if (std::fabs(pivot) < pivotThreshold || pivot == 0.0) {
      log.log_message("Possível sistema singular. Pivot=%g na análise # %d", pivot, analysisIndex);
      if (pivot == 0.0) {
        log.log_message("Análise interrompida. Verifique se o circuito está correto.");
        if (singularRow != nullptr) *singularRow = equation[size_t(i)];
        if (singularColumn != nullptr) *singularColumn = i;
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
  int row = 0, column = 0;
  const int result =
      PlainGaussJordan(cell.get(), s.n, pivotThreshold, analysisIndex, log, &row, &column);
  for (int r = 1; r <= s.n; ++r) s.Rhs(r) = cell[r][s.n + 1];
  if (result != 0)
    s.NoteSingular(column, row, [&](int r, int k) { return cell[r][k]; });
  return result;
}
