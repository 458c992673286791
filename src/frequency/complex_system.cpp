#include "frequency/complex_system.h"

#include <cmath>
#include <cstring>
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

// The same for four columns with their factors, reading the pivot column once.
__attribute__((target_clones("avx2", "default"))) void SubtractComplexMultiplesFour(
    double* const* __restrict yr, double* const* __restrict yi, const double* __restrict xr,
    const double* __restrict xi, const double* fr, const double* fi, int lo, int hi) {
  double* __restrict r0 = yr[0];
  double* __restrict r1 = yr[1];
  double* __restrict r2 = yr[2];
  double* __restrict r3 = yr[3];
  double* __restrict i0 = yi[0];
  double* __restrict i1 = yi[1];
  double* __restrict i2 = yi[2];
  double* __restrict i3 = yi[3];
  int j = lo;
  for (; j + 4 <= hi; j += 4) {
    Double4 ar, ai;
    std::memcpy(&ar, xr + j, sizeof ar);
    std::memcpy(&ai, xi + j, sizeof ai);
    double* rs[4] = {r0, r1, r2, r3};
    double* is[4] = {i0, i1, i2, i3};
    for (int c = 0; c < 4; ++c) {
      Double4 br, bi;
      std::memcpy(&br, rs[c] + j, sizeof br);
      std::memcpy(&bi, is[c] + j, sizeof bi);
      br -= ar * fr[c] - ai * fi[c];
      bi -= ar * fi[c] + ai * fr[c];
      std::memcpy(rs[c] + j, &br, sizeof br);
      std::memcpy(is[c] + j, &bi, sizeof bi);
    }
  }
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

}  // namespace

int SolveComplexSystem(ComplexSystem& s, double& pivotThreshold, int analysisIndex,
                       MessageLog& log) {
  const int n = s.n;
  for (int i = 1; i <= n; ++i) {
    const double* cr = s.re_[size_t(i)].data();
    const double* ci = s.im_[size_t(i)].data();
    double largest = 0.0;
    int pivotRow = i;
    for (int j = i; j <= n; ++j) {
      const double magnitude = cr[j] * cr[j] + ci[j] * ci[j];
      if (magnitude > largest) {
        largest = magnitude;
        pivotRow = j;
      }
    }
    if (pivotRow != i)
      for (int k = i; k <= n + 1; ++k) {
        std::swap(s.re_[size_t(k)][size_t(i)], s.re_[size_t(k)][size_t(pivotRow)]);
        std::swap(s.im_[size_t(k)][size_t(i)], s.im_[size_t(k)][size_t(pivotRow)]);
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
    const double inverseRe = sr / norm, inverseIm = -si / norm;

    // Columns n+1 down to i+1: divide the pivot row's cell, then clear it from the others,
    // four columns a pass over the rows where they come.
    double* yr[4];
    double* yi[4];
    double fr[4], fi[4];
    int pending = 0;
    auto flush = [&](int count) {
      if (count == 4) {
        SubtractComplexMultiplesFour(yr, yi, cr, ci, fr, fi, 1, i);
        SubtractComplexMultiplesFour(yr, yi, cr, ci, fr, fi, i + 1, n + 1);
        return;
      }
      for (int c = 0; c < count; ++c) {
        SubtractComplexMultiple(yr[c], yi[c], cr, ci, fr[c], fi[c], 1, i);
        SubtractComplexMultiple(yr[c], yi[c], cr, ci, fr[c], fi[c], i + 1, n + 1);
      }
    };
    for (int k = n + 1; k > i; --k) {
      double* kr = s.re_[size_t(k)].data();
      double* ki = s.im_[size_t(k)].data();
      const double ar = kr[i], ai = ki[i];
      const double f_re = ar * inverseRe - ai * inverseIm;
      const double f_im = ar * inverseIm + ai * inverseRe;
      kr[i] = f_re;
      ki[i] = f_im;
      if (f_re == 0.0 && f_im == 0.0) continue;
      yr[pending] = kr;
      yi[pending] = ki;
      fr[pending] = f_re;
      fi[pending] = f_im;
      if (++pending == 4) {
        flush(4);
        pending = 0;
      }
    }
    flush(pending);
  }
  return 0;
}
