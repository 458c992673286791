/*
 * Checks the value of time-dependent sources at chosen instants, then how whole sources act in a
 * circuit. The waveform tests build an element by hand and ask SourceValue for its value directly,
 * so no circuit is solved. Noise is the case with memory: its level is kept in the element's own
 * value array, so the order of calls matters there. The last tests go through EngineFixture, where
 * Finish comes before running or stamping.
 */
#include "devices/sources.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/engine_fixture.h"

namespace {

// Values fill the array from index 0 in the order given, so each list must follow the parameter
// order of its waveform letter.
Element Source(char waveform, std::initializer_list<double> values) {
  Element e;
  e.name.Set("V1");
  e.y = waveform;
  int i = 0;
  for (double v : values) e.value[i++] = v;
  return e;
}

// Each call gets a fresh, unseeded generator, so this suits only waveforms that draw nothing. The
// default index of 1 is past the initial analysis.
double At(Element& e, double t, double h = 1e-5, int analysisIndex = 1) {
  Random random;
  return SourceValue(e, t, analysisIndex, h, random);
}

TEST(Pulse, FollowsItsTimelineWithZeroEdgesTakenAsTheInternalStep) {
  const double h = 1e-5;
  // Low 0, high 1, delay 1 ms, on for 1 ms, period 2 ms, 3 cycles. Both zero edges last h, so the
  // first fall runs from 2 ms + h to 2 ms + 2h and is at 0.5 halfway. The last cycle ends at 1 +
  // 3·2 = 7 ms, so no rise follows there.
  Element e = Source('P', {0, 1, 1e-3, 0, 0, 1e-3, 2e-3, 3});
  struct Case {
    double t, expected;
  } cases[] = {
      {0, 0},        {0.999e-3, 0},         {1e-3, 0},     {1e-3 + h, 1},   {1.5e-3, 1},
      {2e-3, 1},     {2e-3 + h, 1},         {2e-3 + 1.5 * h, 0.5},          {2e-3 + 2 * h, 0},
      {2.5e-3, 0},   {3e-3 - h, 0},         {3e-3, 0},     {3e-3 + h, 1},   {6e-3 + 3 * h, 0},
      {5.5e-3, 1},   {7e-3, 0},             {7e-3 + h, 0}, {8e-3, 0},       {1, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(At(e, c.t, h), c.expected, 1e-9) << "t=" << c.t;
}

TEST(Pulse, RiseAndFallAreLinearRamps) {
  // The rise takes 0–1 ms, the top 1–2 ms and the fall 2–4 ms, so 3 ms is the middle of the fall:
  // (3 − 1)/2 = 1.
  Element e = Source('P', {-1, 3, 0, 1e-3, 2e-3, 1e-3, 1e-2, 1});
  EXPECT_NEAR(At(e, 0.5e-3), 1, 1e-12);    // halfway up
  EXPECT_NEAR(At(e, 1.5e-3), 3, 1e-12);    // on
  EXPECT_NEAR(At(e, 3e-3), 1, 1e-12);      // halfway down
  EXPECT_NEAR(At(e, 4.5e-3), -1, 1e-12);   // off
}

// Mended fault (issue 4): a period of zero or less is a single pulse, whatever the count.
TEST(Pulse, PeriodOfZeroOrLessGivesOneSinglePulse) {
  for (double period : {0.0, -1e-3}) {
    for (double cycles : {0.0, 1.0, 5.0}) {
      Element e = Source('P', {0, 1, 1e-3, 0, 0, 1e-3, period, cycles});
      EXPECT_EQ(At(e, 0.5e-3), 0);
      EXPECT_EQ(At(e, 1e-3), 0);  // t = delay, where the count would be 0/0
      EXPECT_NEAR(At(e, 1.5e-3), 1, 1e-12);
      EXPECT_EQ(At(e, 2.5e-3), 0);
      EXPECT_EQ(At(e, 5.5e-3), 0);  // it does not repeat
    }
  }
}

TEST(Sine, TwoCyclesThenTheOffset) {
  Element e = Source('S', {0, 1, 1e3, 0, 0, 0, 2});
  EXPECT_NEAR(At(e, 0.25e-3), 1, 1e-12);
  EXPECT_NEAR(At(e, 0.75e-3), -1, 1e-12);
  EXPECT_NEAR(At(e, 1.25e-3), 1, 1e-12);
  EXPECT_NEAR(At(e, 1.75e-3), -1, 1e-12);
  // Two cycles at 1 kHz end at 2 ms. A sine that went on would peak at 2.25 ms, so that instant
  // shows that it stopped.
  for (double t : {2e-3, 2.25e-3, 3e-3, 10.0}) EXPECT_EQ(At(e, t), 0) << t;
}

TEST(Sine, DelayedWithNinetyDegreesIsOneBeforeTheDelayThenACosineCycle) {
  Element e = Source('S', {0, 1, 1e3, 1e-3, 0, 90, 1});
  // Until the delay the phase alone sets the level: 0 + 1·sin 90° = 1.
  for (double t : {0.0, 0.3e-3, 0.999e-3}) EXPECT_NEAR(At(e, t), 1, 1e-12);
  EXPECT_NEAR(At(e, 1e-3), 1, 1e-12);
  EXPECT_NEAR(At(e, 1.25e-3), 0, 1e-12);
  EXPECT_NEAR(At(e, 1.5e-3), -1, 1e-12);
  EXPECT_NEAR(At(e, 1.75e-3), 0, 1e-12);
  EXPECT_EQ(At(e, 2e-3), 0);
  EXPECT_EQ(At(e, 5e-3), 0);
}

TEST(Sine, AttenuationGivesAnEnvelopeOfOneOverEAfterOneMillisecond) {
  // 1 kHz, 90°: a peak of the envelope every period, at delay + k·1 ms.
  Element e = Source('S', {0.5, 2, 1e3, 2e-3, 1000, 90, 10});
  EXPECT_NEAR(At(e, 2e-3), 0.5 + 2, 1e-12);
  // The exponent is 1000 · (3 ms − 2 ms) = 1, counted from the delay; the offset of 0.5 does not
  // decay.
  EXPECT_NEAR(At(e, 3e-3), 0.5 + 2 * std::exp(-1.0), 1e-9);
  EXPECT_NEAR(At(e, 4e-3), 0.5 + 2 * std::exp(-2.0), 1e-9);
}

TEST(Noise, ZeroAtTheInitialAnalysisThenOneBoundedLevelPerPoint) {
  Element e = Source('N', {1});
  e.value[1] = 123;  // state left by an earlier run
  e.value[2] = 0.7;
  Random random;
  random.Seed(42);
  // Index 0 must return 0 and clear the stored level, or a second run would begin with the first
  // one's noise.
  EXPECT_EQ(SourceValue(e, 0, 0, 1e-3, random), 0);
  EXPECT_EQ(e.value[1], 0);
  double previous = 0;
  int changes = 0;
  for (int point = 1; point <= 200; ++point) {
    const double t = point * 1e-3;
    const double level = SourceValue(e, t, point, 1e-3, random);
    EXPECT_GE(level, -1);
    EXPECT_LE(level, 1);
    // Repeated evaluations at one point must see the same level, since a source that moved between
    // iterations would keep the solution from settling.
    for (int iteration = 0; iteration < 3; ++iteration)
      EXPECT_EQ(SourceValue(e, t, point, 1e-3, random), level);
    changes += level != previous;
    previous = level;
  }
  // Not all 200, because two successive draws may happen to be equal.
  EXPECT_GT(changes, 190);
}

TEST(Noise, LevelIsTheDrawScaledToPlusMinusAmplitude) {
  Element e = Source('N', {2.5});
  Random expected, random;
  expected.Seed(7);
  random.Seed(7);
  const int r = expected.Next();
  // The first draw is mapped linearly: 0 gives −2.5 and 32767 gives +2.5.
  EXPECT_DOUBLE_EQ(SourceValue(e, 1e-3, 1, 1e-3, random), (r / 32767.0 * 2 - 1) * 2.5);
}

TEST(Random, OutcomesStayInZeroTo32767AndRepeatForASeed) {
  Random a, b;
  a.Seed(1234);
  b.Seed(1234);
  int lowest = Random::kMax, highest = 0;
  // About three draws per possible outcome, enough to meet both ends with this fixed seed; another
  // seed might miss one.
  for (int i = 0; i < 100000; ++i) {
    const int r = a.Next();
    ASSERT_EQ(r, b.Next());
    lowest = std::min(lowest, r);
    highest = std::max(highest, r);
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 32767);
}

TEST(Sources, VoltageAndCurrentSourcesKeepTheirPolarity) {
  {
    EngineFixture f;
    f.AddSource("V1", "1", "0", 'D', {5});
    f.Add("R1", {"1", "0"}, {1e3});
    ASSERT_TRUE(f.Finish());
    f.SetTiming(0, 1, 1);
    ASSERT_EQ(f.Run(), RunOutcome::kSucceeded);
    const auto rows = f.TableRows();
    EXPECT_NEAR(rows.at(0).at(f.Var("1")), 5, 1e-12);
    // The branch current counts as positive from the first node through the source to the second,
    // so a source delivering 5 mA reads negative.
    EXPECT_NEAR(rows.at(0).at(f.Var("jV1")), -5e-3, 1e-15);
  }
  {
    EngineFixture f;
    f.AddSource("I1", "0", "1", 'D', {1e-3});
    f.Add("R1", {"1", "0"}, {1e3});
    ASSERT_TRUE(f.Finish());
    f.SetTiming(0, 1, 1);
    ASSERT_EQ(f.Run(), RunOutcome::kSucceeded);
    // Current flows through the source from its first node to its second, entering node 1: 1 mA ·
    // 1 kΩ = +1 V.
    EXPECT_NEAR(f.TableRows().at(0).at(f.Var("1")), 1, 1e-12);
  }
}

TEST(Sources, VoltageSourceStampsItsBranch) {
  EngineFixture f;
  f.AddSource("V1", "1", "2", 'D', {5});
  ASSERT_TRUE(f.Finish());
  // Stamping without solving lets the source float with no load. Rows 1 and 2 hold the current
  // leaving and entering, row x the equation v1 − v2 = 5.
  f.StampAll();
  const int x = f.Var("jV1");
  EXPECT_EQ(f.M(1, x), 1);
  EXPECT_EQ(f.M(2, x), -1);
  EXPECT_EQ(f.M(x, 1), 1);
  EXPECT_EQ(f.M(x, 2), -1);
  EXPECT_EQ(f.Rhs(x), 5);
}

}  // namespace
