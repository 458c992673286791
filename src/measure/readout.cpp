/*
 * Reduces one stretch of a curve to a few figures. Both readers reset their result, cut the band
 * through Clip and return false when no width is left. ReadBand takes the extremes and the mean
 * first, since the crossing levels for frequency and rise time come from them. A crossing that is
 * not found leaves its flag false without failing the reading.
 */
#include "measure/readout.h"

#include <algorithm>
#include <string>

namespace {

// The band clipped to the curve's own range.
bool Clip(const CurveView& curve, Band& band) {
  if (curve.n < 2) return false;
  const Band whole = WholeBand(curve);
  band.from = std::max(band.from, whole.from);
  band.to = std::min(band.to, whole.to);
  return band.from < band.to;
}

}  // namespace

bool ReadBand(const CurveView& curve, Band band, BandReadout& r) {
  r = BandReadout{};
  if (!Clip(curve, band)) return false;
  std::string why;
  if (!MeasureStatistic(curve, Statistic::kMin, band, r.min, why) ||
      !MeasureStatistic(curve, Statistic::kMax, band, r.max, why) ||
      !MeasureStatistic(curve, Statistic::kAvg, band, r.mean, why) ||
      !MeasureStatistic(curve, Statistic::kRms, band, r.rms, why))
    return false;
  r.pp = r.max - r.min;
  // Rising crossings of the mean.
  double first = 0, last = 0;
  int rises = 0;
  for (int k = 1;; ++k) {
    double x = 0;
    // Each search starts again from the band's start with k one higher; the first failure ends the
    // count.
    if (!FindCrossing(curve, r.mean, {Edge::kRise, k, false}, band, "", x, why)) break;
    if (k == 1) first = x;
    last = x;
    rises = k;
  }
  if (rises >= 2 && last > first) {
    r.hasFrequency = true;
    // Rises at 1, 2 and 3 ms span two periods: (3 − 1) / 2 ms = 1 kHz.
    r.frequency = (rises - 1) / (last - first);
  }
  if (r.pp > 0) {
    double t10 = 0, t90 = 0;
    if (FindCrossing(curve, r.min + 0.1 * r.pp, {Edge::kRise, 1, false}, band, "", t10, why)) {
      Band after = band;
      // Starting at t10 keeps an earlier pass through 90 % from giving a negative time.
      after.from = t10;
      if (FindCrossing(curve, r.min + 0.9 * r.pp, {Edge::kRise, 1, false}, after, "", t90, why)) {
        r.hasRise = true;
        r.riseTime = t90 - t10;
      }
    }
  }
  return true;
}

bool ReadPeak(const CurveView& curve, Band band, PeakReadout& r) {
  r = PeakReadout{};
  if (!Clip(curve, band)) return false;
  bool any = false;
  for (size_t i = 0; i < curve.n; ++i) {
    if (curve.x[i] < band.from || curve.x[i] > band.to) continue;
    // The flag lets the first row in even when its value is negative, as peak starts at 0; equal
    // maxima keep the earliest row.
    if (!any || curve.y[i] > r.peak) {
      r.peak = curve.y[i];
      r.peakX = curve.x[i];
      any = true;
    }
  }
  if (!any) return false;
  const double level = r.peak - 3;
  std::string why;
  // Below the peak: the last fall seen going down in x is the last rise before the peak.
  Band below = band, above = band;
  below.to = r.peakX;
  above.from = r.peakX;
  double x = 0;
  // A peak on the band's edge leaves no width on that side, so its flag stays false.
  if (below.from < below.to &&
      FindCrossing(curve, level, {Edge::kRise, 1, true}, below, "", x, why)) {
    r.hasLow = true;
    r.low = x;
  }
  if (above.from < above.to &&
      FindCrossing(curve, level, {Edge::kFall, 1, false}, above, "", x, why)) {
    r.hasHigh = true;
    r.high = x;
  }
  return true;
}
