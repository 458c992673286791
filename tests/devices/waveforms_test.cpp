// PWL, EXP and SFFM sources against their closed forms, and the values SIN and PULSE take
// for the parameters a line leaves out.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "devices/sources.h"

namespace {

constexpr double pi = std::numbers::pi;

Element Source(char waveform, std::initializer_list<double> values) {
  Element e;
  e.name.Set("V1");
  e.y = waveform;
  int i = 0;
  for (double v : values) e.value[size_t(i++)] = v;
  return e;
}

double At(Element& e, double t, std::span<const double> points = {}) {
  Random random;
  return SourceValue(e, t, 1, 1e-6, random, points);
}

TEST(PiecewiseLinear, IsLinearBetweenItsPointsAndHeldBeforeAndAfter) {
  // Two sources in one table: the second's pairs start at pair 2.
  const std::vector<double> points = {9, 9, 9, 9,  // another source's pairs
                                      1e-3, 2, 2e-3, 4, 2e-3, -1, 5e-3, 0.5};
  Element e = Source('W', {2, 4});
  struct Case {
    double t, v;
  } cases[] = {
      {0, 2},        {1e-3, 2},      {1.5e-3, 3},    {1.999e-3, 3.998},
      {2e-3, -1},  // a step: two pairs at one time, the later value from then on
      {3.5e-3, -0.25}, {5e-3, 0.5},  {1, 0.5},
  };
  for (const Case& c : cases) EXPECT_NEAR(At(e, c.t, points), c.v, 1e-12) << "t=" << c.t;
}

TEST(Exponential, RisesWithTau1AndFallsWithTau2) {
  const double v1 = -1, v2 = 4, td1 = 1e-3, tau1 = 2e-4, td2 = 3e-3, tau2 = 5e-4;
  Element e = Source('E', {v1, v2, td1, tau1, td2, tau2});
  const auto exact = [&](double t) {
    if (t < td1) return v1;
    double v = v1 + (v2 - v1) * (1 - std::exp(-(t - td1) / tau1));
    if (t >= td2) v += (v1 - v2) * (1 - std::exp(-(t - td2) / tau2));
    return v;
  };
  for (double t : {0.0, 0.999e-3, 1e-3, 1.2e-3, 2e-3, 2.999e-3, 3e-3, 3.5e-3, 6e-3, 1.0}) {
    EXPECT_NEAR(At(e, t), exact(t), 1e-12) << "t=" << t;
  }
  EXPECT_NEAR(At(e, td1 + tau1), v1 + (v2 - v1) * (1 - std::exp(-1.0)), 1e-12);
  EXPECT_NEAR(At(e, 1.0), v1, 1e-9);  // back to v1 long after td2
}

TEST(FrequencyModulated, IsTheCarrierWithASineModulatedPhase) {
  const double vo = 0.5, va = 2, fc = 1e3, mdi = 5, fs = 100;
  Element e = Source('F', {vo, va, fc, mdi, fs});
  for (double t : {0.0, 1e-4, 2.5e-4, 1.234e-3, 5e-3, 1e-2}) {
    const double exact = vo + va * std::sin(2 * pi * fc * t + mdi * std::sin(2 * pi * fs * t));
    EXPECT_NEAR(At(e, t), exact, 1e-12) << "t=" << t;
  }
}

TEST(SourceDefaults, SineAndPulseLeftShortRunToTheEnd) {
  // SIN(0 12 50): no delay, damping or phase, endless cycles.
  Element sine = Source('S', {0, 12, 50, 0, 0, 0, HUGE_VAL});
  EXPECT_NEAR(At(sine, 1000.005), 12, 1e-6);
  // PULSE(0 5): the pulse rises over one internal step and stays on to the end.
  Element pulse = Source('P', {0, 5, 0, 0, 0, HUGE_VAL, 0, HUGE_VAL});
  EXPECT_EQ(At(pulse, 0), 0);
  EXPECT_EQ(At(pulse, 0.5e-6), 2.5);
  EXPECT_EQ(At(pulse, 1e-6), 5);
  EXPECT_EQ(At(pulse, 1e6), 5);
  // PULSE(0 5 0 1n 1n 1m): a single pulse of 1 ms.
  Element once = Source('P', {0, 5, 0, 1e-9, 1e-9, 1e-3, 0, HUGE_VAL});
  EXPECT_EQ(At(once, 0.5e-3), 5);
  EXPECT_EQ(At(once, 2e-3), 0);
  EXPECT_EQ(At(once, 10), 0);
}

}  // namespace
