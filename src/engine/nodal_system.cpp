#include "engine/nodal_system.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "shell/message_log.h"

void NodalSystem::Clear() {
  assert(n >= 0 && n <= kMaxUnknowns);
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n + 1; ++j) cell[i][j] = 0.0;
}

// Gauss-Jordan: for each column i the pivot row is divided through and column i is cleared in
// every other row at once, so no back substitution follows. Columns up to i are not updated
// (never read again), and a zero factor in the pivot row skips the whole column, which keeps
// sparse circuits cheap.
int SolveSystem(NodalSystem& s, double& pivotThreshold, int analysisIndex, MessageLog& log) {
  const int n = s.n;
  assert(n >= 0 && n <= kMaxUnknowns);
  for (int i = 1; i <= n; ++i) {
    // Largest magnitude in rows i..n; the first of equal magnitudes wins, and a NaN never does.
    double largest = 0.0;
    double pivot = 0.0;
    int pivotRow = i;
    for (int j = i; j <= n; ++j) {
      const double magnitude = std::fabs(s.cell[j][i]);
      if (magnitude > largest) {
        largest = magnitude;
        pivot = s.cell[j][i];
        pivotRow = j;
      }
    }
    if (pivotRow != i)
      for (int k = 1; k <= n + 1; ++k) std::swap(s.cell[i][k], s.cell[pivotRow][k]);
    // A zero pivot stops the run even when the threshold has been set to 0 or below.
    if (std::fabs(pivot) < pivotThreshold || pivot == 0.0) {
      log.log_message("Possível sistema singular. Pivot=%g na análise # %d", pivot, analysisIndex);
      if (pivot == 0.0) {
        log.log_message("Análise interrompida. Verifique se o circuito está correto.");
        return 1;
      }
      pivotThreshold *= 0.1;
      log.log_message("Continuando a análise com tolerância=%g...", pivotThreshold);
    }
    NodalRow& row = s.cell[i];
    for (int k = n + 1; k > i; --k) {
      row[k] /= pivot;
      const double f = row[k];
      if (f == 0.0) continue;
      for (int j = 1; j <= n; ++j)
        if (j != i) s.cell[j][k] -= s.cell[j][i] * f;
    }
  }
  return 0;
}
