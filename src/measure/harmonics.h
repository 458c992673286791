#pragma once

// The harmonics of the strongest peak of an amplitude spectrum (bin k at k·binWidth Hz, bin 0
// the mean): the fundamental is the power-weighted centre of the bins within halfWidth of the
// peak's bin; harmonic h is the band of bins within halfWidth of h times it, its amplitude
// the largest bin there and its power the sum of the squares of the bins there (a window
// spreads one tone over a few bins). THD is the root of the powers of harmonics
// 2..9 over that of the first, in percent; harmonics past the last bin are left out.

#include <array>
#include <functional>

inline constexpr int kSpectrumHarmonics = 9;

struct SpectrumHarmonics {
  int peakBin = 0;   // the strongest bin above 0
  double fundamentalBin = 0;  // the fundamental's frequency in bins (between two bins)
  int count = 0;     // harmonics 1..count lie inside the spectrum
  std::array<double, kSpectrumHarmonics + 1> frequency{}, amplitude{};  // index 1..count
  double thd = 0;    // percent
};

// False when the spectrum has no bin above 0 with an amplitude above 0.
bool FindHarmonics(const double* amplitude, int bins, double binWidth, int halfWidth,
                   SpectrumHarmonics& result);

// The THD (percent) that a pure tone at the fundamental found would show in the same bands:
// the part of the reading that is the tone's own spread through the window and not its
// harmonics. lobe(d) is the amplitude the window gives a tone d bins away, relative to its
// peak (1 at d = 0); the tone's mirror at minus its frequency spreads as well, and the two
// are added at their worst.
double SpreadThd(const SpectrumHarmonics& found, int bins, int halfWidth,
                 const std::function<double(double offset)>& lobe);
