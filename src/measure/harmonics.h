#pragma once

// The harmonics of the strongest peak of an amplitude spectrum (bin k at k·binWidth Hz, bin 0
// the mean): harmonic h is the band of bins within halfWidth of h times the peak's bin, its
// amplitude the largest bin there and its power the sum of the squares of the bins there
// (a window spreads one tone over a few bins). THD is the root of the powers of harmonics
// 2..9 over that of the first, in percent; harmonics past the last bin are left out.

#include <array>

inline constexpr int kSpectrumHarmonics = 9;

struct SpectrumHarmonics {
  int peakBin = 0;   // the strongest bin above 0
  int count = 0;     // harmonics 1..count lie inside the spectrum
  std::array<double, kSpectrumHarmonics + 1> frequency{}, amplitude{};  // index 1..count
  double thd = 0;    // percent
};

// False when the spectrum has no bin above 0 with an amplitude above 0.
bool FindHarmonics(const double* amplitude, int bins, double binWidth, int halfWidth,
                   SpectrumHarmonics& result);
