#include "nodal/nodal_system.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <utility>

#include "foundation/message_log.h"

namespace {

// The bits of x (word w of a set) at index first or above.
std::uint64_t WordFromBits(std::uint64_t x, int w, int first) {
  const int lo = w << 6;
  if (first <= lo) return x;
  if (first >= lo + 64) return 0;
  return x & (~std::uint64_t(0) << (first - lo));
}

std::uint64_t WordFrom(const IndexSet& s, int w, int first) {
  return WordFromBits(s.word[size_t(w)], w, first);
}

// Calls f(index) for every index of the set from first on, in increasing order.
template <typename F>
void ForEachFrom(const IndexSet& s, int first, F&& f) {
  for (int w = first >> 6; w < 3; ++w) {
    std::uint64_t x = WordFrom(s, w, first);
    while (x != 0) {
      f((w << 6) + __builtin_ctzll(x));
      x &= x - 1;
    }
  }
}

// Calls f(begin, end) for every run of consecutive indexes [begin, end) in word x, whose
// first bit stands for index base.
template <typename F>
void ForEachRun(std::uint64_t x, int base, F&& f) {
  while (x != 0) {
    const int lo = __builtin_ctzll(x);
    const std::uint64_t carried = x + (std::uint64_t(1) << lo);  // clears the run
    const int hi = carried != 0 ? __builtin_ctzll(carried) : 64;
    x = carried != 0 ? (x & carried) : 0;
    f(base + lo, base + hi);
  }
}

// Adds the indexes 0..last to the set.
void SetUpTo(IndexSet& s, int last) {
  for (int w = 0; w < 3; ++w) {
    const int count = last + 1 - (w << 6);  // indexes of this word in 0..last
    if (count >= 64)
      s.word[size_t(w)] = ~std::uint64_t(0);
    else if (count > 0)
      s.word[size_t(w)] |= (std::uint64_t(1) << count) - 1;
  }
}

using Double4 = double __attribute__((vector_size(32)));
using Long4 = long long __attribute__((vector_size(32)));

// Sixteen consecutive reals as four vectors.
inline void LoadFour(const double* p, Double4& v0, Double4& v1, Double4& v2, Double4& v3) {
  std::memcpy(&v0, p, sizeof v0);
  std::memcpy(&v1, p + 4, sizeof v1);
  std::memcpy(&v2, p + 8, sizeof v2);
  std::memcpy(&v3, p + 12, sizeof v3);
}

// y[j] −= x[j]·f for j in [0, length), inline: inside each target clone it takes that
// clone's vector width.
inline void SubtractRun(double* __restrict y, const double* __restrict x, double f, int length) {
  int j = 0;
  for (; j + 4 <= length; j += 4) {
    Double4 yv, xv;
    std::memcpy(&yv, y + j, sizeof yv);
    std::memcpy(&xv, x + j, sizeof xv);
    yv -= xv * f;
    std::memcpy(y + j, &yv, sizeof yv);
  }
  for (; j < length; ++j) y[j] -= x[j] * f;
}

// y[j] −= x[j]·f for j in [lo, hi): the one operation of the elimination. No fused
// multiply-add (the build forbids contraction), so every cell gets exactly the rounding of
// a product followed by a difference. Written with explicit four-wide vectors so that it is
// vectorised at any optimisation level; the AVX2 clone does four cells an instruction, the
// default one two. Short runs stay inline.
__attribute__((target_clones("avx2", "default"))) void SubtractMultipleWide(
    double* __restrict y, const double* __restrict x, double f, int lo, int hi) {
  SubtractRun(y + lo, x + lo, f, hi - lo);
}

// The same for two columns y1, y2 with their factors, reading x once.
__attribute__((target_clones("avx2", "default"))) void SubtractMultiplesWide(
    double* __restrict y1, double* __restrict y2, const double* __restrict x, double f1,
    double f2, int lo, int hi) {
  int j = lo;
  for (; j + 4 <= hi; j += 4) {
    Double4 a, b, xv;
    std::memcpy(&xv, x + j, sizeof xv);
    std::memcpy(&a, y1 + j, sizeof a);
    std::memcpy(&b, y2 + j, sizeof b);
    a -= xv * f1;
    b -= xv * f2;
    std::memcpy(y1 + j, &a, sizeof a);
    std::memcpy(y2 + j, &b, sizeof b);
  }
  for (; j < hi; ++j) {
    y1[j] -= x[j] * f1;
    y2[j] -= x[j] * f2;
  }
}

// The same for four columns, reading x once.
__attribute__((target_clones("avx2", "default"))) void SubtractMultiplesFourWide(
    double* __restrict y1, double* __restrict y2, double* __restrict y3, double* __restrict y4,
    const double* __restrict x, double f1, double f2, double f3, double f4, int lo, int hi) {
  int j = lo;
  for (; j + 4 <= hi; j += 4) {
    Double4 xv, a, b, c, d;
    std::memcpy(&xv, x + j, sizeof xv);
    std::memcpy(&a, y1 + j, sizeof a);
    std::memcpy(&b, y2 + j, sizeof b);
    std::memcpy(&c, y3 + j, sizeof c);
    std::memcpy(&d, y4 + j, sizeof d);
    a -= xv * f1;
    b -= xv * f2;
    c -= xv * f3;
    d -= xv * f4;
    std::memcpy(y1 + j, &a, sizeof a);
    std::memcpy(y2 + j, &b, sizeof b);
    std::memcpy(y3 + j, &c, sizeof c);
    std::memcpy(y4 + j, &d, sizeof d);
  }
  for (; j < hi; ++j) {
    y1[j] -= x[j] * f1;
    y2[j] -= x[j] * f2;
    y3[j] -= x[j] * f3;
    y4[j] -= x[j] * f4;
  }
}

constexpr int kShortRun = 6;

inline void SubtractMultiple(double* y, const double* x, double f, int lo, int hi) {
  if (hi - lo < kShortRun) {
    for (int j = lo; j < hi; ++j) y[j] -= x[j] * f;
  } else {
    SubtractMultipleWide(y, x, f, lo, hi);
  }
}

inline void SubtractMultiples(double* y1, double* y2, const double* x, double f1, double f2,
                              int lo, int hi) {
  if (hi - lo < kShortRun) {
    for (int j = lo; j < hi; ++j) {
      y1[j] -= x[j] * f1;
      y2[j] -= x[j] * f2;
    }
  } else {
    SubtractMultiplesWide(y1, y2, x, f1, f2, lo, hi);
  }
}

// A pivot below the threshold is reported and lowers the threshold by 10 for the rest of the
// run; a zero one (also when the threshold has been set to 0 or below) stops the run.
bool PivotStopsTheRun(double pivot, double& pivotThreshold, int analysisIndex, MessageLog& log) {
  if (!(std::fabs(pivot) < pivotThreshold || pivot == 0.0)) return false;
  log.log_message("Possível sistema singular. Pivot=%g na análise # %d", pivot, analysisIndex);
  if (pivot == 0.0) {
    log.log_message("Análise interrompida. Verifique se o circuito está correto.");
    return true;
  }
  pivotThreshold *= 0.1;
  log.log_message("Continuando a análise com tolerância=%g...", pivotThreshold);
  return false;
}

}  // namespace

void NodalSystem::Clear() {
  assert(n >= 0 && n <= kMaxUnknowns);
  if (blockWritten_ || n != extent_) {
    // The plain elimination writes cells it does not record, and a system of another size
    // may have left cells outside this one: zero the whole block (rows 0..e, columns 0..e+1,
    // e the larger size).
    const int e = n > extent_ ? n : extent_;
    for (int c = 0; c <= e + 1; ++c)
      std::memset(cells_[size_t(c)].data(), 0, sizeof(double) * size_t(e + 1));
  } else if (matrixZeroed_) {
    // A reused elimination left rows and columns 1..n zeroed: the ground row and column and
    // the right-hand side remain.
    std::memset(cells_[0].data(), 0, sizeof(double) * size_t(n + 1));
    std::memset(cells_[size_t(n + 1)].data(), 0, sizeof(double) * size_t(n + 1));
    for (int c = 1; c <= n; ++c) cells_[size_t(c)][0] = 0.0;
  } else {
    // Only recorded cells can differ from +0.
    for (int c = 0; c <= n + 1; ++c) {
      double* const cells = cells_[size_t(c)].data();
      for (int w = 0; w < 3; ++w)
        ForEachRun(rowsOf_[size_t(c)].word[size_t(w)], w << 6, [&](int begin, int end) {
          for (int j = begin; j < end; ++j) cells[j] = 0.0;
        });
    }
  }
  // Marks lie in columns 0..e+1 only (stamps write no column beyond the right-hand side).
  const int e = n > extent_ ? n : extent_;
  std::fill_n(rowsOf_.begin(), e + 2 < kSystemColumns ? e + 2 : kSystemColumns, IndexSet{});
  SetUpTo(rowsOf_[size_t(n + 1)], n);
  blockWritten_ = false;
  matrixZeroed_ = false;
  extent_ = n;
}

void NodalSystem::NoteZeroPivot(int i) {
  // The row now at position i, followed back through the exchanges of steps i−1 … 1 (step j
  // exchanged rows j and pivotRow_[j]).
  int row = i;
  for (int j = i - 1; j >= 1; --j) {
    if (row == j)
      row = pivotRow_[size_t(j)];
    else if (row == pivotRow_[size_t(j)])
      row = j;
  }
  NoteSingular(i, row, [this](int r, int k) { return cells_[size_t(k)][size_t(r)]; });
}

void NodalSystem::ClearRightHandSide() {
  assert(KeepsElimination());
  std::memset(cells_[size_t(n + 1)].data(), 0, sizeof(double) * size_t(n + 1));
}

// Gauss-Jordan: for each column i the pivot row is divided through and column i is cleared in
// every other row at once, so no back substitution follows. Columns up to i are not updated
// (never read again), and a zero factor in the pivot row skips the whole column.
//
// Every cell receives exactly the operations, in the same order, of the plain algorithm that
// updates every row j ≠ i of every column k with a non-zero factor f: cell(j,k) −= cell(j,i)·f.
// Work is skipped only where that operation cannot change a bit: a row whose cell(j,i) is +0
// (not recorded in column i), when f is finite and the row holds no −0. A −0 can only appear
// in a pivot row divided by a negative pivot (+0/negative); such a row is divided through in
// every column and recorded there, so it is never skipped afterwards. Rows below i have never
// been pivot rows, so they hold no −0 at all.
constexpr int kPlainSize = 24;

// The steps of SolveSystem that need the system's inside.
struct Elimination {
  static int Plain(NodalSystem& s, double& pivotThreshold, int analysisIndex, MessageLog& log);
  static bool MatrixAsBefore(NodalSystem& s);
  static void TakeSnapshot(NodalSystem& s);
  static int Full(NodalSystem& s, double& pivotThreshold, int analysisIndex, MessageLog& log);
  static int RightHandSideOnly(NodalSystem& s, double& pivotThreshold, int analysisIndex,
                               MessageLog& log);
  static void ReplayQuietly(NodalSystem& s);
  static void MakeUpperPanels(NodalSystem& s);
  static void ReplayAboveLast(NodalSystem& s);
  static void NonFiniteReplayStep(const NodalSystem::Run* runs, int firstRun, int endRun,
                                  const double* factors, double* b, int i, int n, double f);
};

int SolveSystem(NodalSystem& s, double& pivotThreshold, int analysisIndex, MessageLog& log) {
  assert(s.n >= 0 && s.n <= kMaxUnknowns);
  // Small systems cost less plainly than their bookkeeping would.
  if (s.n <= kPlainSize) return Elimination::Plain(s, pivotThreshold, analysisIndex, log);
  if (s.replayValid_ && s.replayN_ == s.n && Elimination::MatrixAsBefore(s))
    return Elimination::RightHandSideOnly(s, pivotThreshold, analysisIndex, log);
  Elimination::TakeSnapshot(s);
  const int result = Elimination::Full(s, pivotThreshold, analysisIndex, log);
  s.replayValid_ = result == 0;
  s.upper_ = NodalSystem::Upper::kUnknown;
  if (result == 0) {
    double smallest = HUGE_VAL;
    for (int i = 1; i <= s.n; ++i) smallest = std::fmin(smallest, std::fabs(s.pivotValue_[size_t(i)]));
    s.smallestPivot_ = smallest;
  }
  s.replayN_ = s.n;
  return result;
}

int SolveWithKeptMatrix(NodalSystem& s, double& pivotThreshold, int analysisIndex,
                        MessageLog& log) {
  assert(s.KeepsElimination());
  return Elimination::RightHandSideOnly(s, pivotThreshold, analysisIndex, log);
}

int Elimination::Full(NodalSystem& s, double& pivotThreshold, int analysisIndex,
                      MessageLog& log) {
  const int n = s.n;
  const int rhs = n + 1;
  int runsKept = 0, factorsKept = 0;
  auto& cells = s.cells_;
  auto& rowsOf = s.rowsOf_;

  for (int i = 1; i <= n; ++i) {
    double* const ci = cells[size_t(i)].data();

    // Largest magnitude in rows i..n; the first of equal magnitudes wins, and a NaN never does.
    // Rows not recorded in column i hold +0 and can never be chosen.
    double largest = 0.0;
    double pivot = 0.0;
    int pivotRow = i;
    // Only rows 1..n are ever recorded, so rows from i on are the candidates.
    ForEachFrom(rowsOf[size_t(i)], i, [&](int j) {
      const double magnitude = std::fabs(ci[j]);
      if (magnitude > largest) {
        largest = magnitude;
        pivot = ci[j];
        pivotRow = j;
      }
    });

    // Row exchange in columns 1..n+1 (column 0 stays: it is never read). Only recorded cells
    // can differ from +0; a cell recorded in one of the two rows moves its mark along.
    if (pivotRow != i) {
      for (int k = 1; k <= rhs; ++k) {
        IndexSet& recorded = rowsOf[size_t(k)];
        const bool inI = recorded.Has(i), inPivotRow = recorded.Has(pivotRow);
        if (!inI && !inPivotRow) continue;
        std::swap(cells[size_t(k)][size_t(i)], cells[size_t(k)][size_t(pivotRow)]);
        if (inI != inPivotRow) {
          recorded.word[size_t(i >> 6)] ^= std::uint64_t(1) << (i & 63);
          recorded.word[size_t(pivotRow >> 6)] ^= std::uint64_t(1) << (pivotRow & 63);
        }
      }
    }

    if (PivotStopsTheRun(pivot, pivotThreshold, analysisIndex, log)) {
      s.NoteZeroPivot(i);
      return 1;
    }

    s.pivotRow_[size_t(i)] = pivotRow;
    s.pivotValue_[size_t(i)] = pivot;

    // The pivot row divided through, and the columns whose factor is not zero.
    int factorColumns[kSystemColumns];
    int factorCount = 0;
    if (pivot < 0) {
      // +0 divided by a negative pivot is −0: every cell of the row takes part.
      for (int k = rhs; k > i; --k) {
        double& cell = cells[size_t(k)][size_t(i)];
        cell /= pivot;
        rowsOf[size_t(k)].Set(i);
        if (cell != 0.0) factorColumns[factorCount++] = k;
      }
    } else {
      for (int k = rhs; k > i; --k) {
        if (!rowsOf[size_t(k)].Has(i)) continue;
        double& cell = cells[size_t(k)][size_t(i)];
        cell /= pivot;
        if (cell != 0.0) factorColumns[factorCount++] = k;
      }
    }

    // Rows to update: those recorded in column i, except the pivot row and ground. They are
    // walked as runs of consecutive rows; short gaps are bridged, since the rows there hold
    // +0 in column i and no −0, so the operation leaves them as they are.
    IndexSet rows = rowsOf[size_t(i)];
    rows.word[0] &= ~std::uint64_t(1);
    rows.word[size_t(i >> 6)] &= ~(std::uint64_t(1) << (i & 63));
    int runFirst[kSystemRows], runEnd[kSystemRows];
    int runCount = 0;
    constexpr int kBridge = 4;
    for (int w = 0; w < 3; ++w)
      ForEachRun(rows.word[size_t(w)], w << 6, [&](int first, int end) {
        if (runCount > 0 && first - runEnd[runCount - 1] < kBridge &&
            !(runEnd[runCount - 1] <= i && i < first)) {
          runEnd[runCount - 1] = end;
        } else {
          runFirst[runCount] = first;
          runEnd[runCount] = end;
          ++runCount;
        }
      });

    // The factors of this step, for later systems with the same matrix part.
    s.stepRuns_[size_t(i)] = runsKept;
    for (int r = 0; r < runCount; ++r) {
      const int length = runEnd[r] - runFirst[r];
      s.runs_[size_t(runsKept++)] = {runFirst[r], runEnd[r], factorsKept};
      std::memcpy(&s.factors_[size_t(factorsKept)], ci + runFirst[r], sizeof(double) * size_t(length));
      factorsKept += length;
    }
    s.stepRuns_[size_t(i + 1)] = runsKept;

    // Fill first: the rows updated become recorded in each column. A factor that is not finite makes 0·f a NaN, so its column changes in every row.
    int finiteColumns[kSystemColumns];
    int finiteCount = 0;
    for (int p = 0; p < factorCount; ++p) {
      const int k = factorColumns[p];
      double* const ck = cells[size_t(k)].data();
      const double f = ck[i];
      IndexSet& recorded = rowsOf[size_t(k)];
      if (!std::isfinite(f)) {
        for (int j = 1; j <= n; ++j)
          if (j != i) ck[j] -= ci[j] * f;
        for (int j = 1; j <= n; ++j)
          if (j != i) recorded.Set(j);
        continue;
      }
      finiteColumns[finiteCount++] = k;
      for (int w = 0; w < 3; ++w) recorded.word[size_t(w)] |= rows.word[size_t(w)];
    }

    // Then the arithmetic, four or two columns a pass over each run of rows.
    for (int r = 0; r < runCount; ++r) {
      const int first = runFirst[r], end = runEnd[r];
      int p = 0;
      if (end - first >= kShortRun)
        for (; p + 3 < finiteCount; p += 4) {
          double* const c1 = cells[size_t(finiteColumns[p])].data();
          double* const c2 = cells[size_t(finiteColumns[p + 1])].data();
          double* const c3 = cells[size_t(finiteColumns[p + 2])].data();
          double* const c4 = cells[size_t(finiteColumns[p + 3])].data();
          SubtractMultiplesFourWide(c1, c2, c3, c4, ci, c1[i], c2[i], c3[i], c4[i], first, end);
        }
      for (; p + 1 < finiteCount; p += 2) {
        double* const c1 = cells[size_t(finiteColumns[p])].data();
        double* const c2 = cells[size_t(finiteColumns[p + 1])].data();
        SubtractMultiples(c1, c2, ci, c1[i], c2[i], first, end);
      }
      if (p < finiteCount) {
        double* const c1 = cells[size_t(finiteColumns[p])].data();
        SubtractMultiple(c1, ci, c1[i], first, end);
      }
    }
  }
  return 0;
}

// The elimination exactly as stated, every row of every column with a non-zero factor.
int Elimination::Plain(NodalSystem& s, double& pivotThreshold, int analysisIndex,
                       MessageLog& log) {
  const int n = s.n;
  auto& cells = s.cells_;
  s.replayValid_ = false;
  s.blockWritten_ = true;
  for (int i = 1; i <= n; ++i) {
    double* const ci = cells[size_t(i)].data();
    double largest = 0.0;
    double pivot = 0.0;
    int pivotRow = i;
    for (int j = i; j <= n; ++j) {
      const double magnitude = std::fabs(ci[j]);
      if (magnitude > largest) {
        largest = magnitude;
        pivot = ci[j];
        pivotRow = j;
      }
    }
    if (pivotRow != i)
      for (int k = 1; k <= n + 1; ++k) std::swap(cells[size_t(k)][size_t(i)], cells[size_t(k)][size_t(pivotRow)]);
    if (PivotStopsTheRun(pivot, pivotThreshold, analysisIndex, log)) {
      s.NoteZeroPivot(i);
      return 1;
    }
    s.pivotRow_[size_t(i)] = pivotRow;
    for (int k = n + 1; k > i; --k) {
      double* const ck = cells[size_t(k)].data();
      ck[i] /= pivot;
      const double f = ck[i];
      if (f == 0.0) continue;
      for (int j = 1; j < i; ++j) ck[j] -= ci[j] * f;
      for (int j = i + 1; j <= n; ++j) ck[j] -= ci[j] * f;
    }
  }
  // Any cell of the block may now differ from +0 (Clear zeroes it whole); only the
  // right-hand side is read.
  return 0;
}

// Whether the matrix part is bit for bit the snapshot (−0 and NaNs count): the same cells
// recorded in every column, holding the same bits. The cells compared equal are zeroed on
// the way, since a reused elimination reads only the right-hand side and Clear then has the
// matrix part done already; when a cell differs, those zeroed are put back from the
// snapshot, which they equalled.
bool Elimination::MatrixAsBefore(NodalSystem& s) {
  const int n = s.n;
  for (int c = 1; c <= n; ++c) {
    const IndexSet& now = s.rowsOf_[size_t(c)];
    const IndexSet& then = s.snapshotRows_[size_t(c)];
    if (((now.word[0] & ~std::uint64_t(1)) ^ then.word[0]) | (now.word[1] ^ then.word[1]) |
        (now.word[2] ^ then.word[2]))
      return false;
  }
  double* const cells = s.cells_[0].data();  // the table is one block, column after column
  const double* const snapshot = s.snapshotValues_.data();
  const int* const where = s.snapshotCells_.data();
  const int count = s.snapshotCount_;
  for (int k = 0; k < count; ++k) {
    double& cell = cells[where[k]];
    if (std::bit_cast<std::uint64_t>(cell) != std::bit_cast<std::uint64_t>(snapshot[k])) {
      for (int back = 0; back < k; ++back) cells[where[back]] = snapshot[back];
      return false;
    }
    cell = 0.0;
  }
  s.matrixZeroed_ = true;
  return true;
}

void Elimination::TakeSnapshot(NodalSystem& s) {
  const int n = s.n;
  int next = 0;
  for (int c = 1; c <= n; ++c) {
    IndexSet& then = s.snapshotRows_[size_t(c)];
    then = s.rowsOf_[size_t(c)];
    then.word[0] &= ~std::uint64_t(1);
    const double* const cells = s.cells_[size_t(c)].data();
    ForEachFrom(then, 1, [&](int j) {
      s.snapshotCells_[size_t(next)] = c * kColumnStride + j;
      s.snapshotValues_[size_t(next++)] = cells[j];
    });
  }
  s.snapshotCount_ = next;
}

// One step of the replay whose factor is not finite: 0·f is not a number, so every row
// changes, those with a +0 factor too.
void Elimination::NonFiniteReplayStep(const NodalSystem::Run* runs, int firstRun, int endRun,
                         const double* factors, double* b, int i, int n, double f) {
  int next = 1;
  for (int r = firstRun; r < endRun; ++r) {
    const NodalSystem::Run& run = runs[r];
    for (; next < run.first; ++next)
      if (next != i) b[next] -= 0.0 * f;
    for (int j = run.first; j < run.end; ++j) b[j] -= factors[run.values + j - run.first] * f;
    next = run.end;
  }
  for (; next <= n; ++next)
    if (next != i) b[next] -= 0.0 * f;
}

// The right-hand side through the very operations the full elimination gives it, with the
// pivots and factors of the last one. The matrix part is left as it was stamped.
//
// When no kept pivot is below the threshold (nor zero) no step can log or stop, so the
// steps run in one loop compiled for the machine's vector width; otherwise each step
// checks its pivot as the full elimination does.
//
// Each cell still receives its operations in the same order, but the work is interleaved
// differently: the pivots form a chain (row i+1 is divided once step i has updated it, and
// a division takes long), while the rows above the pivot (all of them, Gauss-Jordan fills
// the upper triangle) are updated by no later division. So step i updates the rows below
// its pivot at once and the rows above it one step later, while the next division runs.
// A cell above the pivot of step i is a row j < i, which no division or exchange of a later
// step reads; the rows below take only the updates of earlier steps, all done in order.
__attribute__((target_clones("avx2", "default"))) void Elimination::ReplayQuietly(
    NodalSystem& s) {
  const int n = s.n;
  double* const b = s.cells_[size_t(n + 1)].data();
  const NodalSystem::Run* const runs = s.runs_.data();
  const double* const factors = s.factors_.data();
  // The rows above the pivot of step `late` (runs [lateFirst, lateEnd)), factor lateF.
  int lateFirst = 0, lateEnd = 0;
  double lateF = 0;
  const auto updateLate = [&] {
    for (int r = lateFirst; r < lateEnd; ++r) {
      const NodalSystem::Run& run = runs[r];
      SubtractRun(b + run.first, factors + run.values, lateF, run.end - run.first);
    }
    lateFirst = lateEnd = 0;
  };
  for (int i = 1; i <= n; ++i) {
    const int pivotRow = s.pivotRow_[size_t(i)];
    if (pivotRow != i) std::swap(b[i], b[pivotRow]);
    b[i] /= s.pivotValue_[size_t(i)];
    const double f = b[i];
    if (f == 0.0) {
      updateLate();
      continue;
    }
    const int firstRun = s.stepRuns_[size_t(i)], endRun = s.stepRuns_[size_t(i + 1)];
    if (!std::isfinite(f)) [[unlikely]] {
      updateLate();
      Elimination::NonFiniteReplayStep(runs, firstRun, endRun, factors, b, i, n, f);
      continue;
    }
    int below = firstRun;  // runs hold rows in order and never span the pivot row
    while (below < endRun && runs[below].first < i) ++below;
    for (int r = below; r < endRun; ++r) {
      const NodalSystem::Run& run = runs[r];
      SubtractRun(b + run.first, factors + run.values, f, run.end - run.first);
    }
    updateLate();
    lateFirst = firstRun;
    lateEnd = below;
    lateF = f;
  }
  updateLate();
}

// Finds the first run below the pivot of every step and, when the rows above the pivots
// hold factors in at least half of the upper triangle's cells, lays those out in panels.
void Elimination::MakeUpperPanels(NodalSystem& s) {
  constexpr int kRows = NodalSystem::kPanelRows;
  const int n = s.n;
  long above = 0;
  for (int i = 1; i <= n; ++i) {
    int r = s.stepRuns_[size_t(i)];
    const int end = s.stepRuns_[size_t(i + 1)];
    for (; r < end && s.runs_[size_t(r)].first < i; ++r)
      above += s.runs_[size_t(r)].end - s.runs_[size_t(r)].first;
    s.firstRunBelow_[size_t(i)] = r;
  }
  if (2 * above < long(n) * (n - 1) / 2) {
    s.upper_ = NodalSystem::Upper::kSparse;
    return;
  }
  // Panel p holds rows r0 = 1 + kRows·p .. r0 + kRows − 1 at the steps r0 + 1 .. n.
  const int panels = (n + kRows - 1) / kRows;
  int next = 0;
  for (int p = 0; p < panels; ++p) {
    s.panelStart_[size_t(p)] = next;
    next += kRows * (n - (1 + kRows * p));
  }
  s.panelStart_[size_t(panels)] = next;
  std::fill_n(s.upperCells_.begin(), next, 0.0);
  for (int i = 2; i <= n; ++i)
    for (int r = s.stepRuns_[size_t(i)]; r < s.firstRunBelow_[size_t(i)]; ++r) {
      const NodalSystem::Run& run = s.runs_[size_t(r)];
      for (int j = run.first; j < run.end; ++j) {
        const int p = (j - 1) / kRows, r0 = 1 + kRows * p;
        s.upperCells_[size_t(s.panelStart_[size_t(p)] + (i - r0 - 1) * kRows + (j - r0))] =
            s.factors_[size_t(run.values + j - run.first)];
      }
    }
  s.upper_ = NodalSystem::Upper::kPanels;
}

// The replay with every update of a row above the pivot left to the end. No step reads a
// row above its pivot (the exchange and the division read rows from the pivot on, the
// factor is the pivot row's), and a row receives all its updates from below before its own
// step and all those from above after it: so the pivots and the rows below them go first,
// step by step, and then each row takes its updates from the later steps, still one by
// one in the order of the steps. Those are taken panel by panel, the panel's rows held in
// registers: every cell of the upper triangle, a +0 where a row had no factor, which is
// what the plain elimination subtracts there (a +0 times a finite factor changes no row
// above a pivot; times an infinite one it gives the NaN that the plain elimination gives).
// A step whose factor is ±0 is skipped, as there.
__attribute__((target_clones("avx2", "default"))) void Elimination::ReplayAboveLast(
    NodalSystem& s) {
  constexpr int kRows = NodalSystem::kPanelRows;
  static_assert(kRows == 16, "a panel is four vectors");
  const int n = s.n;
  double* const b = s.cells_[size_t(n + 1)].data();
  const NodalSystem::Run* const runs = s.runs_.data();
  const double* const factors = s.factors_.data();
  double f[kSystemRows + 1];  // the factor of each step, ±0 for a step skipped
  // The row of the next pivot is kept in a register too, so that the chain does not wait
  // for its value to come back from memory: bi is b[i] at the start of step i.
  double bi = b[1];
  for (int i = 1; i <= n; ++i) {
    const int pivotRow = s.pivotRow_[size_t(i)];
    if (pivotRow != i) [[unlikely]] {
      std::swap(b[i], b[pivotRow]);
      bi = b[i];
    }
    const double fi = bi / s.pivotValue_[size_t(i)];
    b[i] = fi;
    f[i] = fi;
    double following = b[i + 1];  // row n + 1 is a cell of the column, never used
    if (fi != 0.0) {
      int below = s.firstRunBelow_[size_t(i)];
      const int endRun = s.stepRuns_[size_t(i + 1)];
      if (!std::isfinite(fi)) [[unlikely]] {
        // 0·f is not a number: every row below changes.
        int row = i + 1;
        for (int r = below; r < endRun; ++r) {
          const NodalSystem::Run& run = runs[r];
          for (; row < run.first; ++row) b[row] -= 0.0 * fi;
          for (int j = run.first; j < run.end; ++j)
            b[j] -= factors[run.values + j - run.first] * fi;
          row = run.end;
        }
        for (; row <= n; ++row) b[row] -= 0.0 * fi;
        following = b[i + 1];
      } else {
        if (below < endRun && runs[below].first == i + 1) {
          const NodalSystem::Run& run = runs[below++];
          following -= factors[run.values] * fi;
          b[i + 1] = following;
          SubtractRun(b + i + 2, factors + run.values + 1, fi, run.end - i - 2);
        }
        for (int r = below; r < endRun; ++r) {
          const NodalSystem::Run& run = runs[r];
          SubtractRun(b + run.first, factors + run.values, fi, run.end - run.first);
        }
      }
    }
    bi = following;
  }

  const int panels = (n + kRows - 1) / kRows;
  alignas(32) double x[NodalSystem::kPanels * kRows + 1];  // x[j] is row j; +0 past n
  std::memcpy(x + 1, b + 1, sizeof(double) * size_t(n));
  std::fill(x + 1 + n, x + 1 + panels * kRows, 0.0);
  for (int p = 0; p < panels; ++p) {
    const int r0 = 1 + kRows * p;
    const int last = std::min(r0 + kRows - 1, n);
    const double* const u = s.upperCells_.data() + s.panelStart_[size_t(p)];
    Double4 a0, a1, a2, a3;
    LoadFour(x + r0, a0, a1, a2, a3);
    // The steps of the panel's own rows: only the rows above the step take them.
    const Long4 rows0 = Long4{0, 1, 2, 3} + r0;
    for (int step = r0 + 1; step <= last; ++step) {
      const double fs = f[step];
      if (fs == 0.0) continue;
      Double4 u0, u1, u2, u3;
      LoadFour(u + (step - r0 - 1) * kRows, u0, u1, u2, u3);
      {
        const Long4 take = rows0 < step;
        const Double4 next = a0 - u0 * fs;
        a0 = Double4(((Long4)next & take) | ((Long4)a0 & ~take));
      }
      {
        const Long4 take = rows0 + 4 < step;
        const Double4 next = a1 - u1 * fs;
        a1 = Double4(((Long4)next & take) | ((Long4)a1 & ~take));
      }
      {
        const Long4 take = rows0 + 8 < step;
        const Double4 next = a2 - u2 * fs;
        a2 = Double4(((Long4)next & take) | ((Long4)a2 & ~take));
      }
      {
        const Long4 take = rows0 + 12 < step;
        const Double4 next = a3 - u3 * fs;
        a3 = Double4(((Long4)next & take) | ((Long4)a3 & ~take));
      }
    }
    // The later steps: all sixteen rows.
    for (int step = r0 + kRows; step <= n; ++step) {
      const double fs = f[step];
      if (fs == 0.0) continue;
      Double4 u0, u1, u2, u3;
      LoadFour(u + (step - r0 - 1) * kRows, u0, u1, u2, u3);
      a0 -= u0 * fs;
      a1 -= u1 * fs;
      a2 -= u2 * fs;
      a3 -= u3 * fs;
    }
    std::memcpy(x + r0, &a0, sizeof a0);
    std::memcpy(x + r0 + 4, &a1, sizeof a1);
    std::memcpy(x + r0 + 8, &a2, sizeof a2);
    std::memcpy(x + r0 + 12, &a3, sizeof a3);
  }
  std::memcpy(b + 1, x + 1, sizeof(double) * size_t(n));
}

int Elimination::RightHandSideOnly(NodalSystem& s, double& pivotThreshold, int analysisIndex,
                                   MessageLog& log) {
  const int n = s.n;
  if (!(s.smallestPivot_ < pivotThreshold) && s.smallestPivot_ != 0.0) {
    if (s.upper_ == NodalSystem::Upper::kUnknown) MakeUpperPanels(s);
    if (s.upper_ == NodalSystem::Upper::kPanels)
      ReplayAboveLast(s);
    else
      ReplayQuietly(s);
  } else {
    double* const b = s.cells_[size_t(n + 1)].data();
    for (int i = 1; i <= n; ++i) {
      const int pivotRow = s.pivotRow_[size_t(i)];
      const double pivot = s.pivotValue_[size_t(i)];
      if (pivotRow != i) std::swap(b[i], b[pivotRow]);
      if (PivotStopsTheRun(pivot, pivotThreshold, analysisIndex, log)) return 1;
      b[i] /= pivot;
      const double f = b[i];
      if (f == 0.0) continue;
      const int firstRun = s.stepRuns_[size_t(i)], endRun = s.stepRuns_[size_t(i + 1)];
      if (!std::isfinite(f)) {
        NonFiniteReplayStep(s.runs_.data(), firstRun, endRun, s.factors_.data(), b, i, n, f);
        continue;
      }
      for (int r = firstRun; r < endRun; ++r) {
        const NodalSystem::Run& run = s.runs_[size_t(r)];
        SubtractMultiple(b + run.first, &s.factors_[size_t(run.values)], f, 0,
                         run.end - run.first);
      }
    }
  }
  return 0;  // the right-hand side is recorded whole since Clear
}
