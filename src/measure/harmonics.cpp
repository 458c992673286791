#include "measure/harmonics.h"

#include <algorithm>
#include <cmath>

bool FindHarmonics(const double* amplitude, int bins, double binWidth, int halfWidth,
                   SpectrumHarmonics& r) {
  r = SpectrumHarmonics{};
  // The peak: the strongest bin, the mean's neighbours (within the window's spread) left out.
  double best = 0;
  for (int k = std::max(1, halfWidth); k < bins; ++k)
    if (amplitude[k] > best) {
      best = amplitude[k];
      r.peakBin = k;
    }
  if (r.peakBin == 0) return false;
  double power[kSpectrumHarmonics + 1] = {};
  for (int h = 1; h <= kSpectrumHarmonics; ++h) {
    const int centre = h * r.peakBin;
    if (centre >= bins) break;
    r.count = h;
    r.frequency[size_t(h)] = centre * binWidth;
    for (int k = std::max(1, centre - halfWidth); k <= std::min(bins - 1, centre + halfWidth); ++k) {
      r.amplitude[size_t(h)] = std::max(r.amplitude[size_t(h)], amplitude[k]);
      power[h] += amplitude[k] * amplitude[k];
    }
  }
  double harmonics = 0;
  for (int h = 2; h <= r.count; ++h) harmonics += power[h];
  r.thd = power[1] > 0 ? 100 * std::sqrt(harmonics / power[1]) : 0;
  return true;
}
