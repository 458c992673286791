#pragma once

// ".FOUR": the Fourier components of a transient curve over its last period, as the peers
// compute them: the period ending at the curve's last x is interpolated linearly at
// kFourierGrid evenly spaced points (the period's start included, its end left out), and
// the discrete Fourier sums of those points give the DC value and harmonics 1..9.

#include <array>
#include <string>

#include "measure/measures.h"

inline constexpr int kFourierGrid = 200;
inline constexpr int kFourierHarmonics = 9;

struct FourierResult {
  double dc = 0;
  // Index 1..9: frequency (Hz), amplitude, phase (degrees, of the sine: a component
  // A·sin(2π k f (t − t0) + φ), t0 the start of the period) and amplitude divided by the
  // fundamental's. Index 0 is unused.
  std::array<double, kFourierHarmonics + 1> frequency{}, amplitude{}, phase{}, normalized{};
  double thd = 0;  // percent: the root of the sum of the squares of harmonics 2..9 over the first
};

// False with a reason when the fundamental is not a positive number or the curve is shorter
// than one period.
bool Fourier(const CurveView& curve, double fundamental, FourierResult& result,
             std::string& reason);
