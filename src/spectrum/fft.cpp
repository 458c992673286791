#include "spectrum/fft.h"

#include <cassert>
#include <climits>
#include <cmath>
#include <utility>

#include "plot/curve_table.h"

namespace {

constexpr double kSqrt2 = 1.4142135623730951;

// cos and sin of π/2^(k+1), k = 0..15: the rotation of the stage whose sub-blocks hold 2^k
// points.
struct Rotation {
  double c, s;
};
constexpr Rotation kRotation[16] = {
    {0.0, 1.0},
    {0.70710678118654752, 0.70710678118654752},
    {0.92387953251128674, 0.38268343236508978},
    {0.98078528040323043, 0.19509032201612825},
    {0.99518472667219693, 0.098017140329560604},
    {0.99879545620517241, 0.049067674327418015},
    {0.99969881869620425, 0.024541228522912288},
    {0.9999247018391445, 0.012271538285719925},
    {0.99998117528260111, 0.0061358846491544753},
    {0.99999529380957619, 0.0030679567629659761},
    {0.99999882345170188, 0.0015339801862847655},
    {0.99999970586288223, 0.00076699031874270449},
    {0.99999992646571789, 0.00038349518757139556},
    {0.99999998161642933, 0.00019174759731070329},
    {0.99999999540410733, 9.5873799095977345e-05},
    {0.99999999885102686, 4.7936899603066881e-05},
};

int Log2(int n) {
  int m = 0;
  while ((1 << m) < n) ++m;
  return m;
}

void BitReverse(double* x, int n) {
  int j = 0;
  for (int i = 1; i < n; ++i) {
    // Advance j as a reversed counter: toggle bits from the top down until one ends up set.
    int bit = n >> 1;
    while (true) {
      j ^= bit;
      if (j & bit) break;
      bit >>= 1;
    }
    if (j < i) std::swap(x[i], x[j]);
  }
}

// (x0, x1, x2, x3) -> (x0+x1+x2+x3, x0−x1+x2−x3, x0+x1−x2−x3, x0−x1−x2+x3).
inline void Radix4(double& x0, double& x1, double& x2, double& x3) {
  const double f0 = x0 + x1, f1 = x0 - x1, f2 = x2 + x3, f3 = x2 - x3;
  x0 = f0 + f2;
  x1 = f1 + f3;
  x2 = f0 - f2;
  x3 = f1 - f3;
}

// The 8-point Hartley butterfly on a bit-reversed group.
inline void Radix8(double* g) {
  const double p = g[0] + g[1], t = g[2] + g[3], v = g[4] + g[5], w = g[6] + g[7];
  const double bb = g[0] - g[1], d = g[2] - g[3];
  const double gg = kSqrt2 * (g[4] - g[5]), e = kSqrt2 * (g[6] - g[7]);
  g[0] = p + t + v + w;
  g[2] = (p - t) + (v - w);
  g[4] = p + t - v - w;
  g[6] = (p - t) - (v - w);
  g[1] = bb + d + gg;
  g[3] = (bb - d) + e;
  g[5] = bb + d - gg;
  g[7] = (bb - d) - e;
}

// The twiddle of index i in the stage of sub-blocks of 2^k points, angle i·π/2^(k+1), as
// the product of the tabulated rotations of the set bits of i: bit j contributes the angle
// π/2^(k+1−j). Its error grows with the number of bits, not with i.
void TwiddleOf(int i, int k, double& cs, double& sn) {
  cs = 1;
  sn = 0;
  for (int j = 0; (i >> j) != 0; ++j) {
    if (((i >> j) & 1) == 0) continue;
    const Rotation& r = kRotation[k - j];
    const double c = cs * r.c - sn * r.s;
    sn = cs * r.s + sn * r.c;
    cs = c;
  }
}

// Twiddles advance by one rotation per index and are recomposed exactly every kResync
// indices, so that the rounding of the repeated rotation cannot build up over a long stage.
constexpr int kResync = 16;

// One stage: four transforms of k1 points each become one of 4·k1 points, in every group.
// Groups are taken one at a time, each swept through its indices with the twiddle rotated
// along, so that a group is worked on while it sits in cache.
void Stage(double* x, int n, int k) {
  const int k1 = 1 << k, k2 = 2 * k1, k3 = 3 * k1, k4 = 4 * k1, half = k1 / 2;
  const double rc = kRotation[k].c, rs = kRotation[k].s;
  for (int g0 = 0; g0 < n; g0 += k4) {
    double* f = x + g0;
    Radix4(f[0], f[k1], f[k2], f[k3]);
    double* h = f + half;
    const double o = h[0], t = h[k1];
    const double e2 = kSqrt2 * h[k2], e3 = kSqrt2 * h[k3];
    h[0] = (o + t) + e2;
    h[k2] = (o + t) - e2;
    h[k1] = (o - t) + e3;
    h[k3] = (o - t) - e3;

    double cs = 1, sn = 0;
    for (int i = 1; i < half; ++i) {
      if (i % kResync == 0) {
        TwiddleOf(i, k, cs, sn);
      } else {
        const double c = cs * rc - sn * rs;
        sn = cs * rs + sn * rc;
        cs = c;
      }
      const double c2 = cs * cs - sn * sn, s2 = 2 * cs * sn;
      double* r = f + i;
      double* q = f + k1 - i;
      const double u = q[0], v = r[k1], w = q[k1], a = r[0], b = r[k2], e = q[k2], ff = r[k3],
                   g = q[k3];
      const double D = v * c2 + w * s2, E = a + D;
      const double H = ff * c2 + g * s2, I = b + H;
      const double F = ff * s2 - g * c2, J = e - F;
      const double K = v * s2 - w * c2, M = u - K;
      const double rotI = cs * I + sn * J;
      r[0] = E + rotI;
      r[k2] = E - rotI;
      const double I2 = sn * I - cs * J;
      q[k1] = M + I2;
      q[k3] = M - I2;
      const double K2 = u + K, F2 = e + F, H2 = b - H;
      const double rotF = sn * F2 + cs * H2;
      q[0] = K2 + rotF;
      q[k2] = K2 - rotF;
      const double D2 = a - D, F3 = cs * F2 - sn * H2;
      r[k1] = D2 + F3;
      r[k3] = D2 - F3;
    }
  }
}

}  // namespace

int RoundFftSize(long requested) {
  int n = 1;
  while (n < requested && n < kMaxFftSize) n *= 2;
  return n;
}

int SpectralFftSize(long requested) {
  const int n = RoundFftSize(requested);
  return n < 4 ? 4 : n;
}

void HartleyTransform(std::span<double> buffer, int n) {
  assert(n >= 4 && n <= kMaxFftSize && (n & (n - 1)) == 0 && buffer.size() >= size_t(n));
  double* x = buffer.data();
  BitReverse(x, n);
  const int m = Log2(n);
  if (m % 2 == 0) {
    for (int i = 0; i < n; i += 4) Radix4(x[i], x[i + 1], x[i + 2], x[i + 3]);
  } else {
    for (int i = 0; i < n; i += 8) Radix8(x + i);
  }
  for (int k = m % 2 + 2; (4 << k) <= n; k += 2) Stage(x, n, k);
}

void RealSpectrum(int n, std::span<double> x) {
  HartleyTransform(x, n);
  for (int k = 1; k < n / 2; ++k) {
    const double a = x[size_t(k)], b = x[size_t(n - k)];
    x[size_t(k)] = (a + b) / 2;
    x[size_t(n - k)] = (a - b) / 2;
  }
}

double ParabolicNorm(int n) {
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const double u = 2.0 * i / n - 1;
    sum += 1 - u * u;
  }
  return sum / n;
}

void ApplyWindow(std::span<double> x, int n, WindowKind kind, double parabolicNorm) {
  constexpr double kTwoPi = 6.283185307179586;
  switch (kind) {
    case WindowKind::kRectangular:
      return;
    case WindowKind::kTriangular:
      for (int i = 0; i < n; ++i) x[size_t(i)] *= 2 * (1 - std::fabs(2.0 * i / n - 1));
      return;
    case WindowKind::kParabolic:
      for (int i = 0; i < n; ++i) {
        const double u = 2.0 * i / n - 1;
        x[size_t(i)] *= (1 - u * u) / parabolicNorm;
      }
      return;
    case WindowKind::kRaisedCosine:
      for (int i = 0; i < n; ++i) x[size_t(i)] *= 1 - std::cos(kTwoPi * i / n);
      return;
  }
}

bool AnalyseSegment(const Curve& curve, long start, int n, WindowKind kind,
                    double parabolicNorm, std::span<double> x) {
  bool truncated = false;
  for (int i = 0; i < n; ++i) {
    const long row = start + i;
    if (row > curve.rowCount) {
      x[size_t(i)] = 0;
      truncated = true;
    } else if (row < 1) {
      x[size_t(i)] = 0;
    } else {
      x[size_t(i)] = curve.yData[size_t(row)];
    }
  }
  ApplyWindow(x, n, kind, parabolicNorm);
  RealSpectrum(n, x);
  // A[k] only needs x[k] and x[N−k], N−k > k: overwrite the lower half in rising order.
  x[0] = std::fabs(x[0]) / n;
  const double half = n / 2;
  for (int k = 1; k < n / 2; ++k) {
    const double re = x[size_t(k)], im = x[size_t(n - k)];
    x[size_t(k)] = std::sqrt(re * re + im * im) / half;
  }
  return truncated;
}

double SampleRate(const Curve& curve) { return 1 / curve.xData[2]; }

bool HasSampleRate(const Curve& curve) {
  if (curve.rowCount < 2 || curve.xData[2] == 0) return false;
  const double fs = SampleRate(curve);
  return std::isfinite(fs) && fs != 0;
}

double ScaleValue(AmplitudeScale scale, double v) {
  switch (scale) {
    case AmplitudeScale::kLinear:
      return v;
    case AmplitudeScale::kSquareRoot:
      return std::sqrt(v);
    case AmplitudeScale::kLog:
      return std::log(v + 1e-15);
  }
  return v;
}

int ClampToPixel(double v, double gain, double offset, int lo, int hi) {
  double p = gain * v + offset;
  if (!(p <= hi))
    p = hi;
  else if (p < lo)
    p = lo;
  return int(std::trunc(p));
}

int SafeTrunc(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return int(v);
}
