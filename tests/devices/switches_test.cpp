#include <gtest/gtest.h>

#include "stamp_fixture.h"

// Conductance of an "S" (terminals 1, 2; control 3 against ground) at control voltage u.
namespace {
double SwitchConductance(double gon, double goff, double vref, double deltav, double u) {
  auto f = MakeFixture(3, {0.0, 0.0, u});
  Element s = MakeElement("S1", 1, 2, 3, 0, {gon, goff, vref, deltav});
  f->Stamp(s);
  EXPECT_EQ(f->M(1, 2), -f->M(1, 1));
  EXPECT_EQ(f->M(1, 3), 0.0);  // no transconductance from the control
  return f->M(1, 1);
}
}  // namespace

TEST(StampSwitch, ConductanceAtTheCharacteristicPoints) {
  // gon 1, goff 0.1, vref 2, deltav 0.5: the ramp reaches gon at
  // vref + deltav·(gon + goff)/(2·(gon − goff)) and goff at
  // vref − deltav·(gon − 3·goff)/(2·(gon − goff)), 0.5 V apart.
  const double up = 2 + 0.5 * 1.1 / 1.8, down = 2 - 0.5 * 0.7 / 1.8;
  struct Case {
    double deltav, u, g;
  };
  const Case cases[] = {
      {0.5, 2.0, 0.45},             // (gon − goff)/2 at vref, not the mean
      {0.5, up, 1.0},               {0.5, up + 1, 1.0},  // limited to gon
      {0.5, down, 0.1},             {0.5, down - 1, 0.1},  // limited to goff
      {0.5, 2.1, 0.1 * 0.9 / 0.5 + 0.45},
      {-0.5, 0.0, 1.0},             {-0.5, 5.0, 0.1},  // negative deltav reverses the ramp
      {0.0, 2.0, 0.1},              {0.0, 2.0001, 1.0},  // abrupt: open exactly at vref
  };
  for (const Case& c : cases)
    EXPECT_NEAR(SwitchConductance(1, 0.1, 2, c.deltav, c.u), c.g, 1e-12)
        << "deltav " << c.deltav << ", u " << c.u;
  // A line with only gon and goff: vref 1, abrupt.
  EXPECT_EQ(SwitchConductance(1, 0, 1, 0, 1.0), 0.0);
  EXPECT_EQ(SwitchConductance(1, 0, 1, 0, 1.01), 1.0);
}

TEST(StampSwitch, ControlIsTheDifferenceOfItsTwoNodes) {
  auto f = MakeFixture(4, {0.0, 0.0, 5.0, 4.5});  // u = 0.5 < vref
  Element s = MakeElement("S1", 1, 2, 3, 4, {1, 1e-6, 1, 0});
  f->Stamp(s);
  EXPECT_EQ(f->M(1, 1), 1e-6);
}

TEST(StampIdealSwitch, ShortWhenAboveVrefOpenOtherwise) {
  // Unknowns: 1, 2 terminals, 3 control, 4 switch current.
  Element s = MakeElement("s1", 1, 2, 3, 0, {1.0}, 4);
  auto f = MakeFixture(4, {0.0, 0.0, 1.5, 0.0});
  f->Stamp(s);
  EXPECT_EQ(f->M(1, 4), 1.0);
  EXPECT_EQ(f->M(2, 4), -1.0);
  EXPECT_EQ(f->M(4, 1), -1.0);
  EXPECT_EQ(f->M(4, 2), 1.0);
  EXPECT_EQ(f->M(4, 4), 0.0);

  f->approximation[3] = 1.0;  // exactly vref: open
  f->Stamp(s);
  EXPECT_EQ(f->M(4, 4), 1.0);
  EXPECT_EQ(f->M(1, 4), 0.0);
  EXPECT_EQ(f->M(4, 1), 0.0);
}

TEST(StampDoubleSwitch, BranchesAreComplementary) {
  // Unknowns: 1 node 1, 2 node 2, 3 common, 4 control.
  Element p = MakeElement("P1", 1, 2, 3, 4, {1, 1e-9, 1, 0});
  for (double u : {0.5, 1.0, 1.5}) {
    auto f = MakeFixture(4, {0.0, 0.0, 0.0, u});
    f->Stamp(p);
    const double g1 = f->M(1, 1), g2 = f->M(2, 2);
    EXPECT_EQ(g1, u > 1 ? 1.0 : 1e-9) << u;
    EXPECT_DOUBLE_EQ(g1 + g2, 1 + 1e-9) << u;
    EXPECT_DOUBLE_EQ(f->M(3, 3), 1 + 1e-9) << u;
    EXPECT_EQ(f->M(1, 3), -g1);
    EXPECT_EQ(f->M(2, 3), -g2);
  }
}

TEST(StampIdealDoubleSwitch, ConnectsNode1AboveVrefElseNode2) {
  // Unknowns: 1 node 1, 2 node 2, 3 common, 4 control, 5 x (branch 1-3), 6 y (branch 2-3).
  Element p = MakeElement("p1", 1, 2, 3, 4, {1.0}, 5, 6);
  auto f = MakeFixture(6, {0.0, 0.0, 0.0, 2.0});
  f->Stamp(p);
  EXPECT_EQ(f->M(1, 5), 1.0);
  EXPECT_EQ(f->M(3, 5), -1.0);
  EXPECT_EQ(f->M(5, 1), -1.0);
  EXPECT_EQ(f->M(5, 3), 1.0);
  EXPECT_EQ(f->M(6, 6), 1.0);
  EXPECT_EQ(f->M(2, 6), 0.0);

  f->approximation[4] = 1.0;  // at vref: node 2
  f->Stamp(p);
  EXPECT_EQ(f->M(2, 6), 1.0);
  EXPECT_EQ(f->M(3, 6), -1.0);
  EXPECT_EQ(f->M(6, 2), -1.0);
  EXPECT_EQ(f->M(6, 3), 1.0);
  EXPECT_EQ(f->M(5, 5), 1.0);
  EXPECT_EQ(f->M(1, 5), 0.0);
}

TEST(StampPiecewiseResistor, SegmentByVoltageWithTheBreakpointsInTheUpperSegment) {
  // Points (−1, −2), (0, 0), (1, 1), (2, 4): slopes 2, 1, 3.
  Element n = MakeElement("N1", 1, 2, 0, 0, {-1, -2, 0, 0, 1, 1, 2, 4});
  struct Case {
    double u, g, i0;
  };
  const Case cases[] = {
      {-3.0, 2, 0}, {-0.5, 2, 0},  // first segment, continued beyond v1
      {0.0, 1, 0},                 // exactly v2: middle segment
      {1.0, 3, -2},                // exactly v3: last segment
      {5.0, 3, -2},                // continued beyond v4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u);
    auto f = MakeFixture(2, {c.u + 1, 1.0});
    f->Stamp(n);
    EXPECT_DOUBLE_EQ(f->M(1, 1), c.g);
    EXPECT_DOUBLE_EQ(f->M(1, 2), -c.g);
    EXPECT_DOUBLE_EQ(-f->Rhs(1), c.i0);
  }
  for (double u : {-0.5, 0.5, 1.5}) {  // inside each segment, away from the kinks
    SCOPED_TRACE(u);
    auto f = MakeFixture(2, {u + 1, 1.0});
    ExpectJacobianMatches(*f, n, {1, 2}, {1, 2});
  }
}
