#include "frequency/complex_system.h"

#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <utility>

#include "foundation/message_log.h"

namespace {

// y −= x·f over rows [lo, hi), for the real and imaginary parts kept apart. Explicit
// four-wide vectors, so that it is vectorised at any optimisation level.
using Double4 = double __attribute__((vector_size(32)));

__attribute__((target_clones("avx2", "default"))) void SubtractComplexMultiple(
    double* __restrict yr, double* __restrict yi, const double* __restrict xr,
    const double* __restrict xi, double fr, double fi, int lo, int hi) {
  int j = lo;
  for (; j + 4 <= hi; j += 4) {
    Double4 ar, ai, br, bi;
    std::memcpy(&ar, xr + j, sizeof ar);
    std::memcpy(&ai, xi + j, sizeof ai);
    std::memcpy(&br, yr + j, sizeof br);
    std::memcpy(&bi, yi + j, sizeof bi);
    br -= ar * fr - ai * fi;
    bi -= ar * fi + ai * fr;
    std::memcpy(yr + j, &br, sizeof br);
    std::memcpy(yi + j, &bi, sizeof bi);
  }
  for (; j < hi; ++j) {
    const double ar = xr[j], ai = xi[j];
    yr[j] -= ar * fr - ai * fi;
    yi[j] -= ar * fi + ai * fr;
  }
}

// The same for four columns with their factors, reading the pivot column once: with fused
// multiply-adds where the processor has them (the complex solution need not repeat any
// other method's bits), otherwise the portable form.
__attribute__((target("avx2,fma"))) void SubtractFourFused(
    double* const* yr, double* const* yi, const double* __restrict xr,
    const double* __restrict xi, const double* fr, const double* fi, int lo, int hi) {
  double* __restrict r0 = yr[0];
  double* __restrict r1 = yr[1];
  double* __restrict r2 = yr[2];
  double* __restrict r3 = yr[3];
  double* __restrict i0 = yi[0];
  double* __restrict i1 = yi[1];
  double* __restrict i2 = yi[2];
  double* __restrict i3 = yi[3];
  const __m256d fr0 = _mm256_set1_pd(fr[0]), fi0 = _mm256_set1_pd(fi[0]);
  const __m256d fr1 = _mm256_set1_pd(fr[1]), fi1 = _mm256_set1_pd(fi[1]);
  const __m256d fr2 = _mm256_set1_pd(fr[2]), fi2 = _mm256_set1_pd(fi[2]);
  const __m256d fr3 = _mm256_set1_pd(fr[3]), fi3 = _mm256_set1_pd(fi[3]);
  int j = lo;
  // y −= x·f: re −= xr·fr − xi·fi, im −= xr·fi + xi·fr.
#define VORN_COLUMN(R, I, FR, FI)                                         \
  {                                                                        \
    __m256d re = _mm256_loadu_pd(R + j), im = _mm256_loadu_pd(I + j);      \
    re = _mm256_fmadd_pd(ai, FI, _mm256_fnmadd_pd(ar, FR, re));            \
    im = _mm256_fnmadd_pd(ai, FR, _mm256_fnmadd_pd(ar, FI, im));           \
    _mm256_storeu_pd(R + j, re);                                           \
    _mm256_storeu_pd(I + j, im);                                           \
  }
  for (; j + 4 <= hi; j += 4) {
    const __m256d ar = _mm256_loadu_pd(xr + j), ai = _mm256_loadu_pd(xi + j);
    VORN_COLUMN(r0, i0, fr0, fi0)
    VORN_COLUMN(r1, i1, fr1, fi1)
    VORN_COLUMN(r2, i2, fr2, fi2)
    VORN_COLUMN(r3, i3, fr3, fi3)
  }
#undef VORN_COLUMN
  for (; j < hi; ++j) {
    const double ar = xr[j], ai = xi[j];
    r0[j] -= ar * fr[0] - ai * fi[0];
    i0[j] -= ar * fi[0] + ai * fr[0];
    r1[j] -= ar * fr[1] - ai * fi[1];
    i1[j] -= ar * fi[1] + ai * fr[1];
    r2[j] -= ar * fr[2] - ai * fi[2];
    i2[j] -= ar * fi[2] + ai * fr[2];
    r3[j] -= ar * fr[3] - ai * fi[3];
    i3[j] -= ar * fi[3] + ai * fr[3];
  }
}

void SubtractFourPortable(double* const* yr, double* const* yi, const double* xr,
                          const double* xi, const double* fr, const double* fi, int lo, int hi) {
  for (int c = 0; c < 4; ++c) SubtractComplexMultiple(yr[c], yi[c], xr, xi, fr[c], fi[c], lo, hi);
}

// One step of the elimination: the pivot row it exchanged with row t and 1/pivot.
struct Step {
  int row;
  double inverseRe, inverseIm;
};

// The single-column form of SubtractFourFused.
__attribute__((target("avx2,fma"))) void SubtractOneFused(double* __restrict yr,
                                                          double* __restrict yi,
                                                          const double* __restrict xr,
                                                          const double* __restrict xi,
                                                          double fr, double fi, int lo, int hi) {
  const __m256d vr = _mm256_set1_pd(fr), vi = _mm256_set1_pd(fi);
  int j = lo;
  for (; j + 4 <= hi; j += 4) {
    const __m256d ar = _mm256_loadu_pd(xr + j), ai = _mm256_loadu_pd(xi + j);
    __m256d re = _mm256_loadu_pd(yr + j), im = _mm256_loadu_pd(yi + j);
    re = _mm256_fmadd_pd(ai, vi, _mm256_fnmadd_pd(ar, vr, re));
    im = _mm256_fnmadd_pd(ai, vr, _mm256_fnmadd_pd(ar, vi, im));
    _mm256_storeu_pd(yr + j, re);
    _mm256_storeu_pd(yi + j, im);
  }
  for (; j < hi; ++j) {
    const double ar = xr[j], ai = xi[j];
    yr[j] -= ar * fr - ai * fi;
    yi[j] -= ar * fi + ai * fr;
  }
}

// Two steps t and t+1 at once on four columns, on rows where neither step's pivot rows
// are: y −= x0·f0 + x1·f1, each column with its two factors (f0 of step t, f1 of step t+1).
__attribute__((target("avx2,fma"))) void SubtractPairFour(
    double* const* yr, double* const* yi, const double* __restrict x0r,
    const double* __restrict x0i, const double* __restrict x1r, const double* __restrict x1i,
    const double* f0r, const double* f0i, const double* f1r, const double* f1i, int lo,
    int hi) {
  int j = lo;
  for (; j + 4 <= hi; j += 4) {
    const __m256d ar = _mm256_loadu_pd(x0r + j), ai = _mm256_loadu_pd(x0i + j);
    const __m256d br = _mm256_loadu_pd(x1r + j), bi = _mm256_loadu_pd(x1i + j);
    for (int c = 0; c < 4; ++c) {
      double* __restrict r = yr[c];
      double* __restrict i = yi[c];
      const __m256d g0r = _mm256_broadcast_sd(f0r + c), g0i = _mm256_broadcast_sd(f0i + c);
      const __m256d g1r = _mm256_broadcast_sd(f1r + c), g1i = _mm256_broadcast_sd(f1i + c);
      __m256d re = _mm256_loadu_pd(r + j), im = _mm256_loadu_pd(i + j);
      re = _mm256_fmadd_pd(ai, g0i, _mm256_fnmadd_pd(ar, g0r, re));
      im = _mm256_fnmadd_pd(ai, g0r, _mm256_fnmadd_pd(ar, g0i, im));
      re = _mm256_fmadd_pd(bi, g1i, _mm256_fnmadd_pd(br, g1r, re));
      im = _mm256_fnmadd_pd(bi, g1r, _mm256_fnmadd_pd(br, g1i, im));
      _mm256_storeu_pd(r + j, re);
      _mm256_storeu_pd(i + j, im);
    }
  }
  for (; j < hi; ++j)
    for (int c = 0; c < 4; ++c) {
      const double ar = x0r[j], ai = x0i[j], br = x1r[j], bi = x1i[j];
      yr[c][j] -= ar * f0r[c] - ai * f0i[c];
      yi[c][j] -= ar * f0i[c] + ai * f0r[c];
      yr[c][j] -= br * f1r[c] - bi * f1i[c];
      yi[c][j] -= br * f1i[c] + bi * f1r[c];
    }
}

class Eliminator {
 public:
  Eliminator(ComplexSystem::Cells& re, ComplexSystem::Cells& im, int n, bool fused)
      : re_(re), im_(im), n_(n), fused_(fused) {}

  double* Re(int column) { return re_[size_t(column)].data(); }
  bool Fused() const { return fused_; }
  double* Im(int column) { return im_[size_t(column)].data(); }

  // Step t on columns k[0..count): the row exchange, the division of the pivot row's cell,
  // and the clearing of column t's multiples from every other row; columns whose factor is
  // zero are skipped.
  // With exchanged, the row exchange has already been made.
  void Apply(const Step& step, int t, const int* k, int count, bool exchanged = false) {
    double* yr[4];
    double* yi[4];
    double fr[4], fi[4];
    int used = 0;
    for (int c = 0; c < count; ++c) {
      double* kr = Re(k[c]);
      double* ki = Im(k[c]);
      if (step.row != t && !exchanged) {
        std::swap(kr[t], kr[step.row]);
        std::swap(ki[t], ki[step.row]);
      }
      const double ar = kr[t], ai = ki[t];
      const double f_re = ar * step.inverseRe - ai * step.inverseIm;
      const double f_im = ar * step.inverseIm + ai * step.inverseRe;
      kr[t] = f_re;
      ki[t] = f_im;
      if (f_re == 0.0 && f_im == 0.0) continue;
      yr[used] = kr;
      yi[used] = ki;
      fr[used] = f_re;
      fi[used] = f_im;
      ++used;
    }
    const double* xr = Re(t);
    const double* xi = Im(t);
    if (fused_) {
      // Whole vectors over every stored row (row 0 and the rows after n are never read),
      // the pivot row put back afterwards.
      const int rows = (n_ + 4) & ~3;
      if (used == 4)
        SubtractFourFused(yr, yi, xr, xi, fr, fi, 0, rows);
      else
        for (int c = 0; c < used; ++c) SubtractOneFused(yr[c], yi[c], xr, xi, fr[c], fi[c], 0, rows);
      for (int c = 0; c < used; ++c) {
        yr[c][t] = fr[c];
        yi[c][t] = fi[c];
      }
      return;
    }
    if (used == 4) {
      SubtractFourPortable(yr, yi, xr, xi, fr, fi, 1, t);
      SubtractFourPortable(yr, yi, xr, xi, fr, fi, t + 1, n_ + 1);
      return;
    }
    for (int c = 0; c < used; ++c) {
      SubtractComplexMultiple(yr[c], yi[c], xr, xi, fr[c], fi[c], 1, t);
      SubtractComplexMultiple(yr[c], yi[c], xr, xi, fr[c], fi[c], t + 1, n_ + 1);
    }
  }

  // Steps t and t+1 on four columns in one pass over their rows (with fused multiply-adds
  // only): the scalar work of both pivot rows first, then every other row once. When a
  // factor of either step is zero in any of the columns, the two steps are taken one after
  // the other instead.
  void ApplyPair(const Step& s0, const Step& s1, int t, const int* k) {
    const int p = s1.row;  // the row that step t+1 exchanges with t+1 (p ≥ t+1)
    const int q = s0.row;  // the row that step t exchanges with t (q ≥ t)
    double* yr[4];
    double* yi[4];
    double f0r[4], f0i[4], f1r[4], f1i[4], ar[4], ai[4];
    const double* x0r = Re(t);
    const double* x0i = Im(t);
    for (int c = 0; c < 4; ++c) {
      yr[c] = Re(k[c]);
      yi[c] = Im(k[c]);
      if (q != t) {
        std::swap(yr[c][t], yr[c][q]);
        std::swap(yi[c][t], yi[c][q]);
      }
    }
    // The factor of step t; rows t+1 and p after step t (step t+1 exchanges them); the
    // factor of step t+1.
    bool zero = false;
    for (int c = 0; c < 4; ++c) {
      const double ur = yr[c][t], ui = yi[c][t];
      const double g0r = ur * s0.inverseRe - ui * s0.inverseIm;
      const double g0i = ur * s0.inverseIm + ui * s0.inverseRe;
      const double nr = yr[c][t + 1] - (x0r[t + 1] * g0r - x0i[t + 1] * g0i);
      const double ni = yi[c][t + 1] - (x0r[t + 1] * g0i + x0i[t + 1] * g0r);
      const double mr = yr[c][p] - (x0r[p] * g0r - x0i[p] * g0i);
      const double mi = yi[c][p] - (x0r[p] * g0i + x0i[p] * g0r);
      const double g1r = mr * s1.inverseRe - mi * s1.inverseIm;
      const double g1i = mr * s1.inverseIm + mi * s1.inverseRe;
      zero |= (g0r == 0.0 && g0i == 0.0) | (g1r == 0.0 && g1i == 0.0);
      f0r[c] = g0r;
      f0i[c] = g0i;
      f1r[c] = g1r;
      f1i[c] = g1i;
      ar[c] = nr;
      ai[c] = ni;
    }
    if (zero) {
      Apply(s0, t, k, 4, true);
      Apply(s1, t + 1, k, 4);
      return;
    }
    const double* x1r = Re(t + 1);
    const double* x1i = Im(t + 1);
    // Whole vectors over every stored row (row 0 and the rows after n are never read); rows
    // t, t+1 and p are then written from the values computed above.
    SubtractPairFour(yr, yi, x0r, x0i, x1r, x1i, f0r, f0i, f1r, f1i, 0, (n_ + 4) & ~3);
    for (int c = 0; c < 4; ++c) {
      double* kr = yr[c];
      double* ki = yi[c];
      // Row t: the factor of step t, then cleared by step t+1.
      kr[t] = f0r[c] - (x1r[t] * f1r[c] - x1i[t] * f1i[c]);
      ki[t] = f0i[c] - (x1r[t] * f1i[c] + x1i[t] * f1r[c]);
      // Row p: the old row t+1 after step t, then cleared by step t+1.
      if (p != t + 1) {
        kr[p] = ar[c] - (x1r[p] * f1r[c] - x1i[p] * f1i[c]);
        ki[p] = ai[c] - (x1r[p] * f1i[c] + x1i[p] * f1r[c]);
      }
      kr[t + 1] = f1r[c];
      ki[t + 1] = f1i[c];
    }
  }

 private:
  ComplexSystem::Cells& re_;
  ComplexSystem::Cells& im_;
  int n_;
  bool fused_;
};

}  // namespace

// The steps are taken a panel of kPanel pivot columns at a time: each column of the panel
// first receives the panel's earlier steps, then gives its own pivot; every later column
// then receives the panel's steps one after the other while it stays in the cache. Every
// cell sees the same operations in the same order as one step at a time over all columns.
int SolveComplexSystem(ComplexSystem& s, double& pivotThreshold, int analysisIndex,
                       MessageLog& log) {
  constexpr int kPanel = 8;
  const int n = s.n;
  // The kernels run whole vectors over rows 0..(n+4)&~3 − 1; the rows outside 1..n start at
  // zero, so that nothing they gather can grow into infinities or slow subnormal numbers.
  for (int c = 1; c <= n + 1; ++c) {
    s.re_[size_t(c)][0] = s.im_[size_t(c)][0] = 0;
    for (int r = n + 1; r < ((n + 4) & ~3); ++r) s.re_[size_t(c)][size_t(r)] = s.im_[size_t(c)][size_t(r)] = 0;
  }
  Eliminator e(s.re_, s.im_, n, __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"));
  std::array<Step, kSystemRows> steps;
  for (int first = 1; first <= n; first += kPanel) {
    const int last = first + kPanel - 1 < n ? first + kPanel - 1 : n;
    for (int i = first; i <= last; ++i) {
      for (int t = first; t < i; ++t) e.Apply(steps[size_t(t)], t, &i, 1);
      double* cr = e.Re(i);
      double* ci = e.Im(i);
      double largest = 0.0;
      int pivotRow = i;
      for (int j = i; j <= n; ++j) {
        const double magnitude = cr[j] * cr[j] + ci[j] * ci[j];
        if (magnitude > largest) {
          largest = magnitude;
          pivotRow = j;
        }
      }
      if (pivotRow != i) {
        std::swap(cr[i], cr[pivotRow]);
        std::swap(ci[i], ci[pivotRow]);
      }
      const double pr = cr[i], pi = ci[i];
      const double magnitude = std::hypot(pr, pi);
      if (magnitude < pivotThreshold || magnitude == 0.0) {
        log.log_message("Possível sistema singular. Pivot=%g na análise # %d", magnitude,
                        analysisIndex);
        if (magnitude == 0.0) {
          log.log_message("Análise interrompida. Verifique se o circuito está correto.");
          return 1;
        }
        pivotThreshold *= 0.1;
        log.log_message("Continuando a análise com tolerância=%g...", pivotThreshold);
      }
      // 1/pivot, scaled so that neither a very small nor a very large pivot overflows.
      const double scale = std::fabs(pr) >= std::fabs(pi) ? std::fabs(pr) : std::fabs(pi);
      const double sr = pr / scale, si = pi / scale;
      const double norm = (sr * sr + si * si) * scale;
      steps[size_t(i)] = Step{pivotRow, sr / norm, -si / norm};
    }
    // The columns after the panel, the right-hand side included, four at a time.
    int k = last + 1;
    for (; k + 4 <= n + 2; k += 4) {
      const int columns[4] = {k, k + 1, k + 2, k + 3};
      int t = first;
      if (e.Fused())
        for (; t + 1 <= last; t += 2)
          e.ApplyPair(steps[size_t(t)], steps[size_t(t + 1)], t, columns);
      for (; t <= last; ++t) e.Apply(steps[size_t(t)], t, columns, 4);
    }
    for (; k <= n + 1; ++k)
      for (int t = first; t <= last; ++t) e.Apply(steps[size_t(t)], t, &k, 1);
  }
  return 0;
}
