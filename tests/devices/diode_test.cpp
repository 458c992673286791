#include <gtest/gtest.h>

#include <cmath>

#include "devices/diode.h"
#include "stamp_fixture.h"

namespace {

constexpr double kIs = 3.7751345e-14;
constexpr double kVT = 0.025;

// Node 1 anode, node 2 cathode.
Element Diode() { return MakeElement("D1", 1, 2, 0, 0, {kIs, kVT}); }

// Conductance written across 1-2 and the current the stamp implies at voltage v.
struct Tangent {
  double G, current;
};
Tangent TangentOf(StampFixture& f, double v) {
  return {f.M(1, 1), f.M(1, 1) * v - f.Rhs(1)};
}

}  // namespace

TEST(StampDiode, FirstIterationOfInitialAnalysisLinearisesAt0p6Volt) {
  auto f = MakeFixture(2, {-3.0, 0.0});  // estimate ignored
  f->analysisIndex = 0;
  f->firstIteration = true;
  Element d = Diode();
  f->Stamp(d);
  const Tangent t = TangentOf(*f, 0.6);
  EXPECT_NEAR(t.G, 0.04, 0.00005);
  EXPECT_NEAR(t.current, 1e-3, 1e-7);
  // The cathode row mirrors the anode row.
  EXPECT_DOUBLE_EQ(f->M(2, 2), t.G);
  EXPECT_DOUBLE_EQ(f->M(1, 2), -t.G);
  EXPECT_DOUBLE_EQ(f->Rhs(2), -f->Rhs(1));

  // Only the first iteration of the initial analysis: later points use the estimate.
  f->analysisIndex = 1;
  f->Stamp(d);
  EXPECT_LT(f->M(1, 1), 1e-40);
}

TEST(StampDiode, EstimateAbove36VTIsLimitedAndReverseVoltagesAreNot) {
  struct Case {
    double estimate, linearisedAt;
  };
  for (const Case c : {Case{5.0, 0.9}, Case{0.7, 0.7}, Case{-100.0, -100.0}}) {
    SCOPED_TRACE(c.estimate);
    auto f = MakeFixture(2, {c.estimate, 0.0});
    Element d = Diode();
    f->Stamp(d);
    const double e = std::exp(c.linearisedAt / kVT);
    const double G = kIs / kVT * e;
    EXPECT_NEAR(f->M(1, 1), G, 1e-12 * G);
    // Current of the tangent at the linearisation voltage is the diode current there.
    const double I0 = -f->Rhs(1);
    EXPECT_NEAR(G * c.linearisedAt + I0, kIs * (e - 1), 1e-12 * std::fabs(kIs * (e - 1)) + 1e-30);
  }
  auto f = MakeFixture(2, {-100.0, 0.0});
  Element d = Diode();
  f->Stamp(d);
  EXPECT_EQ(f->M(1, 1), 0.0);
  EXPECT_NEAR(-f->Rhs(1), -kIs, 1e-20);
}

TEST(StampDiode, TangentIsTheDerivativeOfItsCurrent) {
  for (double v : {0.1, 0.3, 0.65, 0.8}) {
    SCOPED_TRACE(v);
    auto f = MakeFixture(2, {v + 1.0, 1.0});
    Element d = Diode();
    ExpectJacobianMatches(*f, d, {1, 2}, {1, 2});
  }
}

TEST(StampDiode, ParallelConductanceWhenCBgdiodoChecked) {
  auto f = MakeFixture(2, {0.5, 0.0});
  Element d = Diode();
  f->Stamp(d);
  const double plain11 = f->M(1, 1), plain12 = f->M(1, 2), plainRhs = f->Rhs(1);
  f->controls.CBgdiodo.SetChecked(true);
  f->settings.EGdiodo = 1e-3;
  f->Stamp(d);
  EXPECT_DOUBLE_EQ(f->M(1, 1) - plain11, 1e-3);
  EXPECT_DOUBLE_EQ(f->M(1, 2) - plain12, -1e-3);
  EXPECT_DOUBLE_EQ(f->Rhs(1), plainRhs);  // not part of the companion current
}

TEST(StampIdealDiode, SwitchesOnAboveItsDropAndOffOnANegativeCurrent) {
  // Unknowns: 1 anode, 2 cathode, 3 the diode current.
  auto f = MakeFixture(3, {0.8, 0.0, 0.0});
  Element d = MakeElement("d1", 1, 2, 0, 0, {0.7}, 3, 0);

  f->Stamp(d);
  EXPECT_EQ(d.y, 1);  // conducting from the same stamp
  EXPECT_EQ(f->M(1, 3), 1.0);
  EXPECT_EQ(f->M(2, 3), -1.0);
  // Equation x: −v_a + v_b = −Vd.
  EXPECT_EQ(f->M(3, 1), -1.0);
  EXPECT_EQ(f->M(3, 2), 1.0);
  EXPECT_EQ(f->M(3, 3), 0.0);
  EXPECT_DOUBLE_EQ(f->Rhs(3), -0.7);

  f->approximation = {0, 0.7, 0.0, 1e-3};  // positive current: stays on
  f->Stamp(d);
  EXPECT_EQ(d.y, 1);

  f->approximation = {0, 0.9, 0.0, -1e-3};  // negative current: off, even above Vd
  f->Stamp(d);
  EXPECT_EQ(d.y, 0);
  EXPECT_EQ(f->M(3, 3), 1.0);
  EXPECT_EQ(f->M(1, 3), 0.0);
  EXPECT_EQ(f->M(3, 1), 0.0);
  EXPECT_EQ(f->Rhs(3), 0.0);

  f->approximation = {0, 0.7, 0.0, 0.0};  // exactly Vd: stays off
  f->Stamp(d);
  EXPECT_EQ(d.y, 0);
}
