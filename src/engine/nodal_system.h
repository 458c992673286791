#pragma once

// The dense system of modified nodal analysis and its solver.
// Rows and columns 0 belong to ground: stamps write there freely and the solver never reads
// them. For n unknowns the right-hand side is column n+1.

#include <array>

#include "shell/limits.h"

class MessageLog;

using NodalRow = std::array<double, kMaxUnknowns + 2>;
using NodalMatrix = std::array<NodalRow, kMaxUnknowns + 1>;
using UnknownVector = std::array<double, kMaxUnknowns + 1>;
using HistoryTable = std::array<UnknownVector, kHistoryRows>;

struct NodalSystem {
  NodalMatrix cell{};  // cell[row][column]
  int n = 0;           // unknowns in use; the right-hand side is column n+1

  double& Rhs(int row) { return cell[row][n + 1]; }
  double Solution(int k) const { return cell[k][n + 1]; }
  // Zeroes rows 0..n, columns 0..n+1.
  void Clear();
};

// The current g·(v_c − v_d) leaving node a and entering node b.
inline void StampConductance(NodalSystem& s, int a, int b, int c, int d, double g) {
  s.cell[a][c] += g;
  s.cell[b][d] += g;
  s.cell[a][d] -= g;
  s.cell[b][c] -= g;
}

// An independent current i flowing from node a through the element to node b.
inline void StampCurrent(NodalSystem& s, int a, int b, double i) {
  s.Rhs(a) -= i;
  s.Rhs(b) += i;
}

// Gauss-Jordan elimination with partial pivoting over rows and columns 1..n. Returns 0 with
// the solution of unknown k in row k of column n+1, or 1 when a pivot is exactly zero.
// Lowers pivotThreshold by 10 for each small pivot met, logging both messages.
[[nodiscard]] int SolveSystem(NodalSystem& s, double& pivotThreshold, int analysisIndex,
                              MessageLog& log);
