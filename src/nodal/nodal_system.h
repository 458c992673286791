#pragma once

// The dense system of modified nodal analysis and its solver.
//
// Rows and columns are numbered as the unknowns: 1..n, with 0 for ground. Stamps write into
// row or column 0 freely and the solver never reads them. For n unknowns the right-hand side
// is column n+1.
//
// Storage is by columns (the cells of one column lie next to each other), and the system
// keeps, for every column, the set of rows whose cell may hold anything but +0. Every write
// to the matrix part goes through At, which records the cell; the right-hand side is
// recorded whole from Clear on, so Rhs writes its cell only. SolveSystem skips work on
// cells known to be +0 without changing a single bit of the result. Clear zeroes the recorded cells (or, after a plain elimination, the block of the
// system's size).

#include <array>
#include <cstddef>
#include <cstdint>

#include "foundation/limits.h"

class MessageLog;

using UnknownVector = std::array<double, kMaxUnknowns + 1>;
using HistoryTable = std::array<UnknownVector, kHistoryRows>;

// A set of indexes 0..191 (rows 0..150 or columns 0..151).
struct IndexSet {
  std::array<std::uint64_t, 3> word{};
  void Set(int i) { word[std::size_t(i >> 6)] |= std::uint64_t(1) << (i & 63); }
  bool Has(int i) const { return (word[std::size_t(i >> 6)] >> (i & 63)) & 1; }
  bool Empty() const { return (word[0] | word[1] | word[2]) == 0; }
  void Reset() { word = {}; }
};

inline constexpr int kSystemRows = kMaxUnknowns + 1;     // rows 0..150
inline constexpr int kSystemColumns = kMaxUnknowns + 2;  // columns 0..151
inline constexpr int kColumnStride = 152;                // reals from one column to the next

class NodalSystem {
 public:
  int n = 0;  // unknowns in use; the right-hand side is column n+1

  // The cell of a row and column, for adding to it.
  double& At(int row, int column) {
    rowsOf_[std::size_t(column)].Set(row);
    return cells_[std::size_t(column)][std::size_t(row)];
  }
  double& Rhs(int row) { return cells_[std::size_t(n + 1)][std::size_t(row)]; }
  double Cell(int row, int column) const { return cells_[std::size_t(column)][std::size_t(row)]; }
  double Solution(int k) const { return Cell(k, n + 1); }

  // Zeroes rows 0..n and columns 0..n+1 (and what a larger system before left).
  void Clear();

  // Whether the last solve found the matrix part (columns 1..n) bit for bit as the kept
  // elimination's and reused it: a system known to have that very matrix part again may then
  // be given its right-hand side alone (ClearRightHandSide, stamps of the right-hand side,
  // SolveWithKeptMatrix).
  bool KeepsElimination() const { return replayValid_ && matrixZeroed_ && replayN_ == n; }
  // Zeroes the right-hand side only. Needs KeepsElimination(): the matrix part stays +0, as
  // the last solve left it.
  void ClearRightHandSide();

  // After a solve that met a zero pivot: the unknowns it involves, at most kSingularNames,
  // each once: the unknown of the pivot's column, the unknown whose equation stood in its
  // row (the row's index before the exchanges), the unknowns of the earlier pivots whose
  // cells in the column are not zero (the column is their combination: a loop of sources
  // shows its currents), then those whose cells in the row are not zero (the columns after
  // the pivot's: what that equation is left with), as the elimination left them.
  static constexpr int kSingularNames = 8;
  int SingularCount() const { return singularCount_; }
  int SingularUnknown(int k) const { return singularUnknowns_[std::size_t(k)]; }
  // Records them for a zero pivot in column i whose row held the equation of unknown
  // `equation`; cell(r, k) is the cell of row r, column k. Also for another solver of the
  // same system (the tests' plain elimination).
  template <typename Cell>
  void NoteSingular(int i, int equation, Cell cell) {
    singularCount_ = 0;
    AddSingular(i);
    AddSingular(equation);
    for (int j = 1; j < i; ++j)
      if (cell(j, i) != 0.0) AddSingular(j);
    for (int k = i + 1; k <= n; ++k)
      if (cell(i, k) != 0.0) AddSingular(k);
  }

 private:
  friend int SolveSystem(NodalSystem&, double&, int, MessageLog&);
  friend int SolveWithKeptMatrix(NodalSystem&, double&, int, MessageLog&);
  friend struct Elimination;
  alignas(64) std::array<std::array<double, kColumnStride>, kSystemColumns> cells_{};
  std::array<IndexSet, kSystemColumns> rowsOf_{};    // per column: rows that may be non-+0
  int extent_ = kMaxUnknowns;  // size of the system written since Clear
  bool blockWritten_ = true;   // cells outside the recorded ones may differ from +0
  bool matrixZeroed_ = false;  // rows and columns 1..n hold +0 (after a reused elimination)
  std::array<int, kSingularNames> singularUnknowns_{};
  int singularCount_ = 0;
  void AddSingular(int k) {
    if (singularCount_ == kSingularNames) return;
    for (int j = 0; j < singularCount_; ++j)
      if (singularUnknowns_[std::size_t(j)] == k) return;
    singularUnknowns_[std::size_t(singularCount_++)] = k;
  }
  // Notes the zero pivot of step i; pivotRow_[1..i−1] hold the exchanges of the steps before.
  void NoteZeroPivot(int i);

  // The last complete elimination, kept so that a system whose matrix part (columns 1..n)
  // comes back bit for bit the same needs only its right-hand side carried through the same
  // operations: the pivots, the row exchanges and the factors of every row depend on the
  // matrix part alone.
  static constexpr int kMaxCells = kMaxUnknowns * kMaxUnknowns;
  static constexpr int kMaxRuns = kMaxUnknowns * (kMaxUnknowns / 2 + 2);
  struct Run {
    int first, end;  // rows [first, end)
    int values;      // index of the factor of row `first` in factors_
  };
  bool replayValid_ = false;
  int replayN_ = 0;
  std::array<IndexSet, kSystemColumns> snapshotRows_{};  // matrix cells as they were stamped
  std::array<double, kMaxCells> snapshotValues_{};
  std::array<int, kMaxCells> snapshotCells_{};  // where each lies: column·stride + row
  int snapshotCount_ = 0;
  double smallestPivot_ = 0;  // the smallest pivot magnitude of the kept elimination
  std::array<int, kSystemRows> pivotRow_{};
  std::array<double, kSystemRows> pivotValue_{};
  std::array<int, kSystemRows + 1> stepRuns_{};  // runs of step i: stepRuns_[i]..stepRuns_[i+1]
  std::array<Run, kMaxRuns> runs_{};
  std::array<double, kMaxCells> factors_{};      // column i at step i, row by row of the runs

  // The factors of the rows above each pivot (where Gauss-Jordan fills the upper triangle)
  // once more, laid out for a replay that takes them last: panels of kPanelRows rows, each
  // the cells of its rows at every later step, +0 where a row holds no factor. Made at the
  // first quiet replay of an elimination whose upper triangle is mostly filled.
  static constexpr int kPanelRows = 16;
  static constexpr int kPanels = (kMaxUnknowns + kPanelRows - 1) / kPanelRows;
  static constexpr int kMaxUpperCells = [] {
    int cells = 0;
    for (int p = 0; p < kPanels; ++p) cells += kPanelRows * (kMaxUnknowns - p * kPanelRows);
    return cells;
  }();
  enum class Upper { kUnknown, kSparse, kPanels };
  Upper upper_ = Upper::kUnknown;
  std::array<int, kSystemRows + 1> firstRunBelow_{};  // of step i: the first run below row i
  std::array<int, kPanels + 1> panelStart_{};
  std::array<double, kMaxUpperCells> upperCells_{};
};
static_assert(sizeof(std::array<std::array<double, kColumnStride>, kSystemColumns>) ==
                  sizeof(double) * kColumnStride * kSystemColumns,
              "the cells are one block, column after column");

// The current g·(v_c − v_d) leaving node a and entering node b.
inline void StampConductance(NodalSystem& s, int a, int b, int c, int d, double g) {
  s.At(a, c) += g;
  s.At(b, d) += g;
  s.At(a, d) -= g;
  s.At(b, c) -= g;
}

// An independent current i flowing from node a through the element to node b.
inline void StampCurrent(NodalSystem& s, int a, int b, double i) {
  s.Rhs(a) -= i;
  s.Rhs(b) += i;
}

// SolveSystem for a system whose matrix part is the kept elimination's (KeepsElimination()
// held and only the right-hand side has been written since ClearRightHandSide): the same
// result, bit for bit, without comparing the matrix part.
[[nodiscard]] int SolveWithKeptMatrix(NodalSystem& s, double& pivotThreshold, int analysisIndex,
                                      MessageLog& log);

// Gauss-Jordan elimination with partial pivoting over rows and columns 1..n. Returns 0 with
// the solution of unknown k in row k of column n+1, or 1 when a pivot is exactly zero.
// Lowers pivotThreshold by 10 for each small pivot met, logging both messages.
[[nodiscard]] int SolveSystem(NodalSystem& s, double& pivotThreshold, int analysisIndex,
                              MessageLog& log);
