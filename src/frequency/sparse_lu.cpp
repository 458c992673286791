#include "frequency/sparse_lu.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <immintrin.h>

#include "foundation/message_log.h"

namespace {

// Sets of the system's rows 1..150 as bits.
struct RowSet {
  std::array<std::uint64_t, 3> words{};
  void Set(int i) { words[std::size_t(i >> 6)] |= std::uint64_t{1} << (i & 63); }
  void Reset(int i) { words[std::size_t(i >> 6)] &= ~(std::uint64_t{1} << (i & 63)); }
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
    const double* gc = g[std::size_t(col)].data();
    const double* cc = c[std::size_t(col)].data();
    const double* yc = gamma != nullptr ? (*gamma)[std::size_t(col)].data() : nullptr;
    auto take = [&](int r) {
      const double gv = gc[r], cv = cc[r], yv = yc != nullptr ? yc[r] : 0.0;
      if (gv == 0 && cv == 0 && yv == 0 && r != col) return;
      aRow_[std::size_t(e)] = std::uint8_t(r);
      aG_[std::size_t(e)] = gv;
      aC_[std::size_t(e)] = cv;
      aGamma_[std::size_t(e)] = yv;
      ++e;
    };
    // Four rows at a time pass over where all are zero (most of a sparse column); the
    // comparison with zero holds for a number that is not one, as in take.
    int r = 1;
    for (; r + 3 <= n; r += 4) {
      const __m128d zero = _mm_setzero_pd();
      __m128d used = _mm_or_pd(_mm_cmpneq_pd(_mm_loadu_pd(gc + r), zero),
                               _mm_cmpneq_pd(_mm_loadu_pd(gc + r + 2), zero));
      used = _mm_or_pd(used, _mm_or_pd(_mm_cmpneq_pd(_mm_loadu_pd(cc + r), zero),
                                       _mm_cmpneq_pd(_mm_loadu_pd(cc + r + 2), zero)));
      if (yc != nullptr)
        used = _mm_or_pd(used, _mm_or_pd(_mm_cmpneq_pd(_mm_loadu_pd(yc + r), zero),
                                         _mm_cmpneq_pd(_mm_loadu_pd(yc + r + 2), zero)));
      if (_mm_movemask_pd(used) == 0 && (col < r || col > r + 3)) continue;
      for (int i = r; i < r + 4; ++i) take(i);
    }
    for (; r <= n; ++r) take(r);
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
  aheadNext_ = aheadEnd_ = 0;
  wide_ = !portable_ && __builtin_cpu_supports("avx");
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
  // The degree of each column left, counted again only where its neighbours change, and
  // the columns left in increasing order.
  std::array<int, kSystemRows> degrees;
  std::array<std::uint8_t, kSystemRows> left;
  int count = n_;
  for (int v = 1; v <= n_; ++v) {
    degrees[std::size_t(v)] = adjacent[std::size_t(v)].Count();
    left[std::size_t(v - 1)] = std::uint8_t(v);
  }
  predictedWork_ = 0;
  for (int k = 0; k < n_; ++k) {
    int at = 0, fewest = kSystemRows + 1;
    for (int i = 0; i < count; ++i) {
      const int degree = degrees[left[std::size_t(i)]];
      if (degree < fewest) {
        fewest = degree;
        at = i;
      }
    }
    const int best = left[std::size_t(at)];
    for (int i = at + 1; i < count; ++i) left[std::size_t(i - 1)] = left[std::size_t(i)];
    --count;
    column_[std::size_t(k)] = std::uint8_t(best);
    // The step's column of L and row of U, their products, and the two substitutions.
    predictedWork_ += long(fewest) * fewest + 3L * fewest + 1;
    const RowSet neighbours = adjacent[std::size_t(best)];
    for (std::size_t w = 0; w < neighbours.words.size(); ++w)
      for (std::uint64_t bits = neighbours.words[w]; bits != 0; bits &= bits - 1) {
        const int u = int(64 * w) + std::countr_zero(bits);
        RowSet& set = adjacent[std::size_t(u)];
        set |= neighbours;
        set.Reset(u);
        set.Reset(best);
        degrees[std::size_t(u)] = set.Count();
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

// The vectors of a lane kernel, read in place from the doubles of Lanes (their types may
// alias them).
template <class V>
V& At(double* p) {
  return *reinterpret_cast<V*>(p);
}
template <class V>
const V& At(const double* p) {
  return *reinterpret_cast<const V*>(p);
}

// Two lanes a vector: every x86-64 processor. Masks have all bits set where a comparison
// holds; each comparison is false where either side is not a number, as the scalar one.
struct Sse2Vectors {
  using Vector = __m128d;
  static constexpr int kWidth = 2;
  static Vector Load(const double* p) { return _mm_loadu_pd(p); }
  static Vector Both(double value) { return _mm_set1_pd(value); }
  static unsigned Bits(Vector mask) { return unsigned(_mm_movemask_pd(mask)); }
  // re ≠ 0 or im ≠ 0 (true for a number that is not one).
  static Vector NotZero(Vector re, Vector im) {
    return _mm_or_pd(_mm_cmpneq_pd(re, _mm_setzero_pd()), _mm_cmpneq_pd(im, _mm_setzero_pd()));
  }
  static Vector Select(Vector mask, Vector yes, Vector no) {
    return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
  }
  static Vector Max(Vector a, Vector b) { return _mm_max_pd(a, b); }  // a > b ? a : b
  static Vector Less(Vector a, Vector b) { return _mm_cmplt_pd(a, b); }
  static Vector AtLeast(Vector a, Vector b) { return _mm_cmpge_pd(a, b); }
  static Vector And(Vector a, Vector b) { return _mm_and_pd(a, b); }
  static Vector Negate(Vector a) { return _mm_xor_pd(a, _mm_set1_pd(-0.0)); }
};

// Four lanes a vector, where the processor has AVX: the same operations, lane by lane.
#define VORN_AVX [[gnu::target("avx"), gnu::always_inline]] static
struct AvxVectors {
  using Vector = __m256d;
  static constexpr int kWidth = 4;
  VORN_AVX Vector Load(const double* p) { return _mm256_loadu_pd(p); }
  VORN_AVX Vector Both(double value) { return _mm256_set1_pd(value); }
  VORN_AVX unsigned Bits(Vector mask) { return unsigned(_mm256_movemask_pd(mask)); }
  VORN_AVX Vector NotZero(Vector re, Vector im) {
    return _mm256_or_pd(_mm256_cmp_pd(re, _mm256_setzero_pd(), _CMP_NEQ_UQ),
                        _mm256_cmp_pd(im, _mm256_setzero_pd(), _CMP_NEQ_UQ));
  }
  VORN_AVX Vector Select(Vector mask, Vector yes, Vector no) {
    return _mm256_or_pd(_mm256_and_pd(mask, yes), _mm256_andnot_pd(mask, no));
  }
  VORN_AVX Vector Max(Vector a, Vector b) { return _mm256_max_pd(a, b); }
  VORN_AVX Vector Less(Vector a, Vector b) { return _mm256_cmp_pd(a, b, _CMP_LT_OS); }
  VORN_AVX Vector AtLeast(Vector a, Vector b) { return _mm256_cmp_pd(a, b, _CMP_GE_OS); }
  VORN_AVX Vector And(Vector a, Vector b) { return _mm256_and_pd(a, b); }
  VORN_AVX Vector Negate(Vector a) { return _mm256_xor_pd(a, _mm256_set1_pd(-0.0)); }
};
#undef VORN_AVX

}  // namespace

#define VORN_LANES_VECTORS Sse2Vectors
#define VORN_LANES_TARGET
#include "frequency/sparse_lu_lanes.inc"
#undef VORN_LANES_VECTORS
#undef VORN_LANES_TARGET
#define VORN_LANES_VECTORS AvxVectors
#define VORN_LANES_TARGET [[gnu::target("avx")]]
#include "frequency/sparse_lu_lanes.inc"
#undef VORN_LANES_VECTORS
#undef VORN_LANES_TARGET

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
      uRow_[std::size_t(uCount)] = pivotRow_[std::size_t(j)];
      u_[std::size_t(uCount)].Set(0, v);
      ++uCount;
      cell = Complex{0, 0};
      if (v.re == 0.0 && v.im == 0.0) continue;
      for (int s = lStart_[std::size_t(j)]; s < lStart_[std::size_t(j + 1)]; ++s) {
        const Complex f = l_[std::size_t(s)].Get(0);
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
    inverse_[std::size_t(k)].Set(0, inv);
    x[pivot] = Complex{0, 0};
    for (int i = 0; i < candidates; ++i) {
      const int r = candidates_[std::size_t(i)];
      if (r == pivot) continue;
      const Complex y = x[r];
      lRow_[std::size_t(lCount)] = std::uint8_t(r);
      l_[std::size_t(lCount)].Set(
          0, Complex{y.re * inv.re - y.im * inv.im, y.re * inv.im + y.im * inv.re});
      ++lCount;
      x[r] = Complex{0, 0};
    }
  }
  uStart_[std::size_t(n_)] = uCount;
  lStart_[std::size_t(n_)] = lCount;
  factored_ = true;
  return 0;
}

int SparseComplexLu::Solve(double omega, std::span<const double> following, const double* b,
                           double& pivotThreshold, int analysisIndex, MessageLog& log,
                           double* re, double* im) {
  if (aheadNext_ < aheadEnd_ && omega == aheadOmega_[std::size_t(aheadNext_)]) {
    const int q = aheadNext_++;
    for (int k = 1; k <= n_; ++k) {
      const Complex v = solution_[std::size_t(k)].Get(q);
      re[k] = v.re;
      im[k] = v.im;
    }
    return 0;
  }
  aheadNext_ = aheadEnd_ = 0;
  if (factored_) {
    // This frequency and the next ones, the last repeated in the lanes left over.
    const std::size_t ahead = std::min(following.size(), std::size_t(kLanes - 1));
    const int count = 1 + int(ahead);
    double omegas[kLanes];
    omegas[0] = omega;
    for (int q = 1; q < kLanes; ++q)
      omegas[q] = q < count ? following[std::size_t(q - 1)] : omegas[q - 1];
    const unsigned unfit = wide_ ? RefactorWith<AvxVectors>(omegas, pivotThreshold, b)
                                 : RefactorWith<Sse2Vectors>(omegas, pivotThreshold, b);
    if ((unfit & 1u) == 0) {
      // The lanes up to the first unfit one are those a call of their own would refactor;
      // from there the next call starts again.
      int valid = 1;
      while (valid < count && ((unfit >> valid) & 1u) == 0) ++valid;
      refactorizations_ += valid;
      if (wide_)
        BackWith<AvxVectors>();
      else
        BackWith<Sse2Vectors>();
      for (int k = 1; k <= n_; ++k) {
        const Complex v = solution_[std::size_t(k)].Get(0);
        re[k] = v.re;
        im[k] = v.im;
      }
      for (int q = 0; q < kLanes; ++q) aheadOmega_[std::size_t(q)] = omegas[q];
      aheadNext_ = 1;
      aheadEnd_ = valid;
      return 0;
    }
  }
  if (Factor(omega, pivotThreshold, analysisIndex, log) != 0) return 1;
  Forward(b);
  BackFirst(re, im);
  return 0;
}

// L·z = P·b by steps, over the rows of the system, after a complete factor.
void SparseComplexLu::Forward(const double* b) {
  Complex* w = x_.data();  // zero after the factor
  for (int r = 1; r <= n_; ++r) w[r] = Complex{b[r], 0};
  for (int k = 0; k < n_; ++k) {
    const int p = pivotRow_[std::size_t(k)];
    const Complex v = w[p];
    z_[std::size_t(k)].Set(0, v);
    if (v.re == 0.0 && v.im == 0.0) continue;
    for (int s = lStart_[std::size_t(k)]; s < lStart_[std::size_t(k + 1)]; ++s) {
      const Complex f = l_[std::size_t(s)].Get(0);
      Complex& y = w[lRow_[std::size_t(s)]];
      y.re -= f.re * v.re - f.im * v.im;
      y.im -= f.re * v.im + f.im * v.re;
    }
  }
  for (int r = 1; r <= n_; ++r) w[r] = Complex{0, 0};
}

// U·y = z from the last step up, after a complete factor (the first lane).
void SparseComplexLu::BackFirst(double* re, double* im) {
  for (int k = n_ - 1; k >= 0; --k) {
    const int col = column_[std::size_t(k)];
    const Complex zk = z_[std::size_t(k)].Get(0);
    const Complex inv = inverse_[std::size_t(k)].Get(0);
    const Complex v{zk.re * inv.re - zk.im * inv.im, zk.re * inv.im + zk.im * inv.re};
    re[col] = v.re;
    im[col] = v.im;
    if (v.re == 0.0 && v.im == 0.0) continue;
    for (int t = uStart_[std::size_t(k)]; t < uStart_[std::size_t(k + 1)]; ++t) {
      const int j = uStep_[std::size_t(t)];
      const Complex u = u_[std::size_t(t)].Get(0);
      Complex y = z_[std::size_t(j)].Get(0);
      y.re -= u.re * v.re - u.im * v.im;
      y.im -= u.re * v.im + u.im * v.re;
      z_[std::size_t(j)].Set(0, y);
    }
  }
}
