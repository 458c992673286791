#include "frequency/sparse_lu.h"

#include <bit>
#include <cmath>

#include "foundation/message_log.h"

namespace {

// Sets of the system's rows 1..150 as bits.
struct RowSet {
  std::array<std::uint64_t, 3> words{};
  void Set(int i) { words[std::size_t(i >> 6)] |= std::uint64_t{1} << (i & 63); }
  void Reset(int i) { words[std::size_t(i >> 6)] &= ~(std::uint64_t{1} << (i & 63)); }
  bool Has(int i) const { return (words[std::size_t(i >> 6)] >> (i & 63)) & 1; }
  int Count() const {
    return std::popcount(words[0]) + std::popcount(words[1]) + std::popcount(words[2]);
  }
  RowSet& operator|=(const RowSet& other) {
    for (std::size_t w = 0; w < words.size(); ++w) words[w] |= other.words[w];
    return *this;
  }
};

}  // namespace

void SparseComplexLu::Analyse(const Cells& g, const Cells& c, const Cells* gamma, int n) {
  n_ = n;
  hasGamma_ = gamma != nullptr;
  int e = 0;
  for (int col = 1; col <= n; ++col) {
    aStart_[std::size_t(col)] = e;
    const auto& gc = g[std::size_t(col)];
    const auto& cc = c[std::size_t(col)];
    for (int r = 1; r <= n; ++r) {
      const double gv = gc[std::size_t(r)], cv = cc[std::size_t(r)];
      const double yv = gamma != nullptr ? (*gamma)[std::size_t(col)][std::size_t(r)] : 0.0;
      if (gv == 0 && cv == 0 && yv == 0 && r != col) continue;
      aRow_[std::size_t(e)] = std::uint8_t(r);
      aG_[std::size_t(e)] = gv;
      aC_[std::size_t(e)] = cv;
      aGamma_[std::size_t(e)] = yv;
      ++e;
    }
  }
  aStart_[std::size_t(n + 1)] = e;
  Order();
  factored_ = false;
  factorizations_ = refactorizations_ = 0;
  uStart_[0] = lStart_[0] = 0;
  uStart_[std::size_t(n)] = lStart_[std::size_t(n)] = 0;
  for (int r = 0; r <= n; ++r) {
    x_[std::size_t(r)] = Complex{0, 0};
    xl_[std::size_t(r)] = Lanes{};
  }
  ahead_ = false;
  for (int r = 0; r <= n; ++r) mark_[std::size_t(r)] = 0;
  markGeneration_ = 0;
}

// Minimum degree on the graph of A + Aᵀ: each step takes the column of fewest neighbours
// left (the first of them), and its neighbours become one another's.
void SparseComplexLu::Order() {
  std::array<RowSet, kSystemRows> adjacent;
  for (int col = 1; col <= n_; ++col)
    for (int e = aStart_[std::size_t(col)]; e < aStart_[std::size_t(col + 1)]; ++e) {
      const int r = aRow_[std::size_t(e)];
      if (r == col) continue;
      adjacent[std::size_t(col)].Set(r);
      adjacent[std::size_t(r)].Set(col);
    }
  RowSet done;
  predictedWork_ = 0;
  for (int k = 0; k < n_; ++k) {
    int best = 0, fewest = kSystemRows + 1;
    for (int v = 1; v <= n_; ++v) {
      if (done.Has(v)) continue;
      const int degree = adjacent[std::size_t(v)].Count();
      if (degree < fewest) {
        fewest = degree;
        best = v;
      }
    }
    column_[std::size_t(k)] = std::uint8_t(best);
    done.Set(best);
    // The step's column of L and row of U, their products, and the two substitutions.
    predictedWork_ += long(fewest) * fewest + 3L * fewest + 1;
    const RowSet neighbours = adjacent[std::size_t(best)];
    for (int u = 1; u <= n_; ++u) {
      if (!neighbours.Has(u)) continue;
      RowSet& set = adjacent[std::size_t(u)];
      set |= neighbours;
      set.Reset(u);
      set.Reset(best);
    }
  }
}

SparseComplexLu::Complex SparseComplexLu::Entry(int e, double omega, double inverse) const {
  // As the dense assembly computes the cell.
  return Complex{aG_[std::size_t(e)],
                 omega * aC_[std::size_t(e)] - (hasGamma_ ? inverse * aGamma_[std::size_t(e)] : 0.0)};
}

// 1/pivot = conj(pivot)/|pivot|², one division; scaled where |pivot|² would overflow or
// lose digits below the normal numbers.
SparseComplexLu::Complex SparseComplexLu::Inverse(Complex pivot) {
  const double square = pivot.re * pivot.re + pivot.im * pivot.im;
  if (square > 1e-290 && square < 1e290) {
    const double r = 1.0 / square;
    return Complex{pivot.re * r, -pivot.im * r};
  }
  const double scale = std::fabs(pivot.re) >= std::fabs(pivot.im) ? std::fabs(pivot.re)
                                                                  : std::fabs(pivot.im);
  const double sr = pivot.re / scale, si = pivot.im / scale;
  const double norm = (sr * sr + si * si) * scale;
  return Complex{sr / norm, -si / norm};
}

bool SparseComplexLu::CheckPivot(double magnitude, double& pivotThreshold, int analysisIndex,
                                 MessageLog& log) const {
  if (magnitude < pivotThreshold || magnitude == 0.0) {
    log.log_message("Possível sistema singular. Pivot=%g na análise # %d", magnitude,
                    analysisIndex);
    if (magnitude == 0.0) {
      log.log_message("Análise interrompida. Verifique se o circuito está correto.");
      return false;
    }
    pivotThreshold *= 0.1;
    log.log_message("Continuando a análise com tolerância=%g...", pivotThreshold);
  }
  return true;
}

namespace {

inline double Magnitude2(double re, double im) { return re * re + im * im; }

}  // namespace

// Along the kept pivots and patterns, for kCount frequencies at once, with L·z = P·b solved
// step by step as L grows (its chain of operations then overlaps the factor's); false (the
// work columns left zero) when a pivot of any of them is no longer fit to keep. Each
// frequency sees the same operations whatever kCount.
template <int kCount>
bool SparseComplexLu::Refactor(const double* omega, double pivotThreshold, const double* b) {
  double inverse[kCount];
  for (int q = 0; q < kCount; ++q) inverse[q] = hasGamma_ ? 1.0 / omega[q] : 0.0;
  const double threshold2 =
      pivotThreshold > 1e-150 && pivotThreshold < 1e150 ? pivotThreshold * pivotThreshold : 0;
  Lanes* x = xl_.data();
  Lanes* w = wl_.data();
  for (int r = 1; r <= n_; ++r)
    for (int q = 0; q < kCount; ++q) w[r][q] = Complex{b[r], 0};
  for (int k = 0; k < n_; ++k) {
    const int col = column_[std::size_t(k)];
    for (int e = aStart_[std::size_t(col)]; e < aStart_[std::size_t(col + 1)]; ++e)
      for (int q = 0; q < kCount; ++q) x[aRow_[std::size_t(e)]][q] = Entry(e, omega[q], inverse[q]);
    for (int t = uStart_[std::size_t(k)]; t < uStart_[std::size_t(k + 1)]; ++t) {
      const int j = uStep_[std::size_t(t)];
      Lanes& cell = x[pivotRow_[std::size_t(j)]];
      const Lanes v = cell;
      u_[std::size_t(t)] = v;
      for (int q = 0; q < kCount; ++q) {
        cell[q] = Complex{0, 0};
        if (v[q].re == 0.0 && v[q].im == 0.0) continue;
        for (int s = lStart_[std::size_t(j)]; s < lStart_[std::size_t(j + 1)]; ++s) {
          const Complex f = l_[std::size_t(s)][q];
          Complex& y = x[lRow_[std::size_t(s)]][q];
          y.re -= f.re * v[q].re - f.im * v[q].im;
          y.im -= f.re * v[q].im + f.im * v[q].re;
        }
      }
    }
    const int p = pivotRow_[std::size_t(k)];
    const int lo = lStart_[std::size_t(k)], hi = lStart_[std::size_t(k + 1)];
    const Lanes pivot = x[p];
    bool fit = true;
    for (int q = 0; q < kCount; ++q) {
      x[p][q] = Complex{0, 0};
      double largest = 0;
      for (int s = lo; s < hi; ++s) {
        const Complex& y = x[lRow_[std::size_t(s)]][q];
        const double m = Magnitude2(y.re, y.im);
        largest = m > largest ? m : largest;
      }
      // The threshold compared as squares while its square is a normal number (the factor
      // afresh, which logs, compares the magnitude itself).
      const double magnitude = Magnitude2(pivot[q].re, pivot[q].im);
      const bool small = threshold2 > 0 ? magnitude < threshold2
                                        : std::hypot(pivot[q].re, pivot[q].im) < pivotThreshold;
      fit &= magnitude >= kKeepRatio * kKeepRatio * largest && magnitude != 0.0 && !small;
    }
    if (!fit) {
      for (int s = lo; s < hi; ++s)
        for (int q = 0; q < kCount; ++q) x[lRow_[std::size_t(s)]][q] = Complex{0, 0};
      return false;
    }
    for (int q = 0; q < kCount; ++q) {
      const Complex inv = Inverse(pivot[q]);
      inverse_[std::size_t(k)][q] = inv;
      const Complex v = w[p][q];
      z_[std::size_t(k)][q] = v;
      for (int s = lo; s < hi; ++s) {
        const int r = lRow_[std::size_t(s)];
        Complex& y = x[r][q];
        const Complex f{y.re * inv.re - y.im * inv.im, y.re * inv.im + y.im * inv.re};
        l_[std::size_t(s)][q] = f;
        y = Complex{0, 0};
        w[r][q].re -= f.re * v.re - f.im * v.im;
        w[r][q].im -= f.re * v.im + f.im * v.re;
      }
    }
  }
  refactorizations_ += kCount;
  return true;
}

// The complete factor: each column solved against the L found so far over the rows it
// reaches (found by a depth-first search of L's graph), then its pivot chosen among the
// rows not yet pivoted.
int SparseComplexLu::Factor(double omega, double& pivotThreshold, int analysisIndex,
                            MessageLog& log) {
  ++factorizations_;
  factored_ = false;
  const double inverse = hasGamma_ ? 1.0 / omega : 0.0;
  Complex* x = x_.data();
  for (int r = 1; r <= n_; ++r) stepOfRow_[std::size_t(r)] = -1;
  int uCount = 0, lCount = 0;
  for (int k = 0; k < n_; ++k) {
    const int col = column_[std::size_t(k)];
    uStart_[std::size_t(k)] = uCount;
    lStart_[std::size_t(k)] = lCount;
    const int generation = ++markGeneration_;
    int finished = 0, candidates = 0;
    for (int e = aStart_[std::size_t(col)]; e < aStart_[std::size_t(col + 1)]; ++e) {
      const int root = aRow_[std::size_t(e)];
      x[root] = Entry(e, omega, inverse);
      if (mark_[std::size_t(root)] == generation) continue;
      mark_[std::size_t(root)] = generation;
      if (stepOfRow_[std::size_t(root)] < 0) {
        candidates_[std::size_t(candidates++)] = std::uint8_t(root);
        continue;
      }
      int depth = 0;
      stack_[0] = std::uint8_t(root);
      next_[0] = lStart_[std::size_t(stepOfRow_[std::size_t(root)])];
      while (depth >= 0) {
        const int row = stack_[std::size_t(depth)];
        const int step = stepOfRow_[std::size_t(row)];
        int& s = next_[std::size_t(depth)];
        bool pushed = false;
        for (; s < lStart_[std::size_t(step + 1)]; ++s) {
          const int child = lRow_[std::size_t(s)];
          if (mark_[std::size_t(child)] == generation) continue;
          mark_[std::size_t(child)] = generation;
          if (stepOfRow_[std::size_t(child)] < 0) {
            candidates_[std::size_t(candidates++)] = std::uint8_t(child);
            continue;
          }
          ++s;
          ++depth;
          stack_[std::size_t(depth)] = std::uint8_t(child);
          next_[std::size_t(depth)] = lStart_[std::size_t(stepOfRow_[std::size_t(child)])];
          pushed = true;
          break;
        }
        if (pushed) continue;
        order_[std::size_t(finished++)] = std::uint8_t(step);
        --depth;
      }
    }
    // The earlier steps in reverse order of finishing: each after every step it depends on.
    for (int i = finished - 1; i >= 0; --i) {
      const int j = order_[std::size_t(i)];
      Complex& cell = x[pivotRow_[std::size_t(j)]];
      const Complex v = cell;
      uStep_[std::size_t(uCount)] = std::uint8_t(j);
      u_[std::size_t(uCount)][0] = v;
      ++uCount;
      cell = Complex{0, 0};
      if (v.re == 0.0 && v.im == 0.0) continue;
      for (int s = lStart_[std::size_t(j)]; s < lStart_[std::size_t(j + 1)]; ++s) {
        const Complex f = l_[std::size_t(s)][0];
        Complex& y = x[lRow_[std::size_t(s)]];
        y.re -= f.re * v.re - f.im * v.im;
        y.im -= f.re * v.im + f.im * v.re;
      }
    }
    // The pivot: the first row of the largest magnitude, or the diagonal when it is not
    // much smaller.
    double largest = 0;
    int pivot = -1;
    bool diagonal = false;
    for (int i = 0; i < candidates; ++i) {
      const int r = candidates_[std::size_t(i)];
      const double m = Magnitude2(x[r].re, x[r].im);
      if (m > largest || (m == largest && m > 0 && r < pivot)) {
        largest = m;
        pivot = r;
      }
      diagonal |= r == col;
    }
    if (diagonal && largest > 0 &&
        Magnitude2(x[col].re, x[col].im) >= kPickRatio * kPickRatio * largest)
      pivot = col;
    if (pivot < 0) {  // every candidate zero or not a number: the diagonal, or the first
      pivot = diagonal ? col : 0;
      for (int i = 0; i < candidates && pivot == 0; ++i)
        pivot = candidates_[std::size_t(i)];
    }
    const Complex value = pivot > 0 ? x[pivot] : Complex{0, 0};
    if (!CheckPivot(std::hypot(value.re, value.im), pivotThreshold, analysisIndex, log)) {
      for (int r = 1; r <= n_; ++r) x[r] = Complex{0, 0};
      return 1;
    }
    pivotRow_[std::size_t(k)] = std::uint8_t(pivot);
    stepOfRow_[std::size_t(pivot)] = k;
    const Complex inv = Inverse(value);
    inverse_[std::size_t(k)][0] = inv;
    x[pivot] = Complex{0, 0};
    for (int i = 0; i < candidates; ++i) {
      const int r = candidates_[std::size_t(i)];
      if (r == pivot) continue;
      const Complex y = x[r];
      lRow_[std::size_t(lCount)] = std::uint8_t(r);
      l_[std::size_t(lCount)][0] =
          Complex{y.re * inv.re - y.im * inv.im, y.re * inv.im + y.im * inv.re};
      ++lCount;
      x[r] = Complex{0, 0};
    }
  }
  uStart_[std::size_t(n_)] = uCount;
  lStart_[std::size_t(n_)] = lCount;
  factored_ = true;
  return 0;
}

int SparseComplexLu::Solve(double omega, double nextOmega, const double* b,
                           double& pivotThreshold, int analysisIndex, MessageLog& log,
                           double* re, double* im) {
  if (ahead_ && omega == aheadOmega_) {
    ahead_ = false;
    for (int k = 1; k <= n_; ++k) {
      re[k] = aheadRe_[std::size_t(k)];
      im[k] = aheadIm_[std::size_t(k)];
    }
    return 0;
  }
  ahead_ = false;
  if (factored_ && nextOmega > 0) {
    const double omegas[2] = {omega, nextOmega};
    if (Refactor<2>(omegas, pivotThreshold, b)) {
      double* res[2] = {re, aheadRe_.data()};
      double* ims[2] = {im, aheadIm_.data()};
      Back<2>(res, ims);
      ahead_ = true;
      aheadOmega_ = nextOmega;
      return 0;
    }
  }
  if (!(factored_ && Refactor<1>(&omega, pivotThreshold, b))) {
    if (Factor(omega, pivotThreshold, analysisIndex, log) != 0) return 1;
    Forward(b);
  }
  Back<1>(&re, &im);
  return 0;
}

// L·z = P·b by steps, over the rows of the system, after a complete factor.
void SparseComplexLu::Forward(const double* b) {
  Lanes* w = wl_.data();
  for (int r = 1; r <= n_; ++r) w[r][0] = Complex{b[r], 0};
  for (int k = 0; k < n_; ++k) {
    const int p = pivotRow_[std::size_t(k)];
    const Complex v = w[p][0];
    z_[std::size_t(k)][0] = v;
    if (v.re == 0.0 && v.im == 0.0) continue;
    for (int s = lStart_[std::size_t(k)]; s < lStart_[std::size_t(k + 1)]; ++s) {
      const Complex f = l_[std::size_t(s)][0];
      Complex& y = w[lRow_[std::size_t(s)]][0];
      y.re -= f.re * v.re - f.im * v.im;
      y.im -= f.re * v.im + f.im * v.re;
    }
  }
}

// U·y = z from the last step up, for kCount frequencies at once.
template <int kCount>
void SparseComplexLu::Back(double* const* re, double* const* im) {
  for (int k = n_ - 1; k >= 0; --k) {
    const int col = column_[std::size_t(k)];
    for (int q = 0; q < kCount; ++q) {
      const Complex zk = z_[std::size_t(k)][q];
      const Complex inv = inverse_[std::size_t(k)][q];
      const Complex v{zk.re * inv.re - zk.im * inv.im, zk.re * inv.im + zk.im * inv.re};
      re[q][col] = v.re;
      im[q][col] = v.im;
      if (v.re == 0.0 && v.im == 0.0) continue;
      for (int t = uStart_[std::size_t(k)]; t < uStart_[std::size_t(k + 1)]; ++t) {
        const Complex u = u_[std::size_t(t)][q];
        Complex& y = z_[std::size_t(uStep_[std::size_t(t)])][q];
        y.re -= u.re * v.re - u.im * v.im;
        y.im -= u.re * v.im + u.im * v.re;
      }
    }
  }
}
