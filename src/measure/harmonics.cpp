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
  // A tone between two bins spreads over both: its frequency, in bins, is the centre of the
  // peak band's power, and the harmonics lie at its multiples (not at those of the bin, which
  // the higher harmonics would miss by more than a band).
  double sum = 0, moment = 0;
  for (int k = std::max(1, r.peakBin - halfWidth); k <= std::min(bins - 1, r.peakBin + halfWidth);
       ++k) {
    sum += amplitude[k] * amplitude[k];
    moment += k * amplitude[k] * amplitude[k];
  }
  const double fundamental = moment / sum;
  r.fundamentalBin = fundamental;
  double power[kSpectrumHarmonics + 1] = {};
  for (int h = 1; h <= kSpectrumHarmonics; ++h) {
    const int centre = int(std::lround(h * fundamental));
    if (centre >= bins) break;
    r.count = h;
    r.frequency[size_t(h)] = h * fundamental * binWidth;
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

double SpreadThd(const SpectrumHarmonics& r, int bins, int halfWidth,
                 const std::function<double(double)>& lobe) {
  const double f = r.fundamentalBin;
  double power[kSpectrumHarmonics + 1] = {};
  for (int h = 1; h <= r.count; ++h) {
    const int centre = int(std::lround(h * f));
    for (int k = std::max(1, centre - halfWidth); k <= std::min(bins - 1, centre + halfWidth); ++k) {
      const double a = std::fabs(lobe(k - f)) + std::fabs(lobe(k + f));
      power[h] += a * a;
    }
  }
  double spread = 0;
  for (int h = 2; h <= r.count; ++h) spread += power[h];
  return power[1] > 0 ? 100 * std::sqrt(spread / power[1]) : 0;
}
