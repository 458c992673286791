/*
 * Resamples the last period of a curve on an even grid and correlates the samples with a sine and
 * a cosine at each harmonic. The checks come first, so a refused curve leaves the result
 * untouched; the ratios to the fundamental and the THD come last, from the finished amplitudes.
 */
#include "measure/fourier.h"

#include <cmath>
#include <cstdio>
#include <numbers>

bool Fourier(const CurveView& curve, double fundamental, FourierResult& result,
             std::string& reason) {
  // Written as a negation so that NaN is refused too.
  if (!(fundamental > 0) || !std::isfinite(fundamental)) {
    reason = "a frequência fundamental tem que ser positiva";
    return false;
  }
  if (curve.n < 2) {
    reason = "a análise tem menos de dois pontos";
    return false;
  }
  const double period = 1 / fundamental;
  const Band whole = WholeBand(curve);
  const double end = curve.x[curve.n - 1];
  const double start = end - period;
  // A billionth of a period is forgiven, so rounding in end - period does not refuse a curve of
  // exactly one period.
  if (start < whole.from - period * 1e-9) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "a análise (%g s) é mais curta que um período da fundamental (%g s)",
                  end - whole.from, period);
    reason = text;
    return false;
  }
  std::array<double, kFourierGrid> samples{};
  // Walk the rows once, forward: the grid points rise with x.
  size_t row = 1;
  for (int i = 0; i < kFourierGrid; ++i) {
    // Within that tolerance the start may fall just before the curve; it is moved onto it.
    const double x = std::max(start + period * double(i) / kFourierGrid, whole.from);
    while (row + 1 < curve.n && curve.x[row] < x) ++row;
    const double x0 = curve.x[row - 1], x1 = curve.x[row];
    const double y0 = curve.y[row - 1], y1 = curve.y[row];
    // Two rows at the same x would give 0/0; the later one is taken.
    samples[size_t(i)] = x1 == x0 ? y1 : y0 + (y1 - y0) * ((x - x0) / (x1 - x0));
  }
  double sum = 0;
  for (double s : samples) sum += s;
  result.dc = sum / kFourierGrid;
  for (int k = 1; k <= kFourierHarmonics; ++k) {
    double sine = 0, cosine = 0;
    for (int i = 0; i < kFourierGrid; ++i) {
      const double angle = 2 * std::numbers::pi * double(k) * double(i) / kFourierGrid;
      sine += samples[size_t(i)] * std::sin(angle);
      cosine += samples[size_t(i)] * std::cos(angle);
    }
    // Over whole periods the squared sine sums to half the grid, 100 of 200, hence the factor
    // 2/200.
    sine *= 2.0 / kFourierGrid;
    cosine *= 2.0 / kFourierGrid;
    result.frequency[size_t(k)] = fundamental * k;
    result.amplitude[size_t(k)] = std::hypot(sine, cosine);
    // A·sin(θ+φ) has sine part A·cos φ and cosine part A·sin φ, hence this argument order; a pure
    // cosine gives 90 degrees.
    result.phase[size_t(k)] = std::atan2(cosine, sine) * (180 / std::numbers::pi);
  }
  double harmonics = 0;
  for (int k = 1; k <= kFourierHarmonics; ++k) {
    result.normalized[size_t(k)] =
        result.amplitude[1] > 0 ? result.amplitude[size_t(k)] / result.amplitude[1] : 0;
    if (k >= 2) harmonics += result.amplitude[size_t(k)] * result.amplitude[size_t(k)];
  }
  // Amplitudes 10, 3 and 4 give 100·√(9+16)/10 = 50 %.
  result.thd = result.amplitude[1] > 0 ? 100 * std::sqrt(harmonics) / result.amplitude[1] : 0;
  return true;
}
