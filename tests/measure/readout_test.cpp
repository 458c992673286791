// The graph's "Medidas" readout over a known sine between two x values, a step's rise time,
// and the −3 dB frequencies of a band-pass's dB curve.

#include "measure/readout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(Readout, SineBetweenTwoPoints) {
  // 1 + 3 sin(2π 500 t) from 0 to 10 ms; the band holds two whole periods.
  std::vector<double> t, y;
  for (int i = 0; i <= 10000; ++i) {
    t.push_back(i * 1e-6);
    y.push_back(1 + 3 * std::sin(2 * kPi * 500 * t.back()));
  }
  BandReadout r;
  ASSERT_TRUE(ReadBand({t.data(), y.data(), t.size()}, {2e-3, 6e-3}, r));
  EXPECT_NEAR(r.min, -2, 1e-4);
  EXPECT_NEAR(r.max, 4, 1e-4);
  EXPECT_NEAR(r.pp, 6, 1e-4);
  EXPECT_NEAR(r.mean, 1, 1e-5);
  EXPECT_NEAR(r.rms, std::sqrt(1 + 9 / 2.0), 1e-5);
  ASSERT_TRUE(r.hasFrequency);
  EXPECT_NEAR(r.frequency, 500, 1e-3);
  // The first rise from 10 % (−1.4) to 90 % (3.4) of the swing: arcsin steps of the sine.
  ASSERT_TRUE(r.hasRise);
  const double w = 2 * kPi * 500;
  EXPECT_NEAR(r.riseTime, (std::asin(0.8) - std::asin(-0.8)) / w, 1e-7);
  // Outside the curve: nothing to read.
  EXPECT_FALSE(ReadBand({t.data(), y.data(), t.size()}, {20e-3, 30e-3}, r));
}

TEST(Readout, StepHasARiseButNoFrequency) {
  std::vector<double> t, y;
  for (int i = 0; i <= 5000; ++i) {
    t.push_back(i * 1e-6);
    y.push_back(1 - std::exp(-t.back() / 1e-3));
  }
  BandReadout r;
  ASSERT_TRUE(ReadBand({t.data(), y.data(), t.size()}, {0, 5e-3}, r));
  EXPECT_FALSE(r.hasFrequency);
  ASSERT_TRUE(r.hasRise);
  // 10 % and 90 % of the swing 0 .. 1 − e^−5.
  const double top = 1 - std::exp(-5.0);
  EXPECT_NEAR(r.riseTime, 1e-3 * (std::log(1 / (1 - 0.9 * top)) - std::log(1 / (1 - 0.1 * top))),
              1e-8);
}

TEST(Readout, PeakAndMinusThreeDecibels) {
  // A second-order band-pass around 1 kHz with Q = 2: −3 dB at f0 (√(1 + 1/16Q²) ∓ 1/4Q)·…
  std::vector<double> f, db;
  const double f0 = 1000, q = 2;
  for (int i = 0; i <= 400; ++i) {
    f.push_back(10 * std::pow(10.0, i / 100.0));
    const double u = f.back() / f0 - f0 / f.back();
    db.push_back(-10 * std::log10(1 + q * q * u * u));
  }
  PeakReadout r;
  ASSERT_TRUE(ReadPeak({f.data(), db.data(), f.size()}, {10, 1e5}, r));
  EXPECT_NEAR(r.peakX, 1000, 1e-6);
  EXPECT_NEAR(r.peak, 0, 1e-9);
  const double half = 1 / (2 * q);
  ASSERT_TRUE(r.hasLow && r.hasHigh);
  // Rows 1 % apart in log frequency: the linear interpolation is within 0.2 % of the edges.
  EXPECT_NEAR(r.low, f0 * (std::sqrt(1 + half * half) - half), 2);
  EXPECT_NEAR(r.high, f0 * (std::sqrt(1 + half * half) + half), 2);
}

}  // namespace
