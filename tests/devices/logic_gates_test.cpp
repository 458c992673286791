/*
 * Stamps one gate at a time into a small system with chosen input voltages and reads back the
 * output row. The case table recovers from that row the open-circuit output and the slope of each
 * input, covering saturation, ties between inputs and the choice of driving input. The last test
 * checks the same row against its derivatives inside the linear band.
 */
#include <gtest/gtest.h>

#include "stamp_fixture.h"

namespace {

constexpr double kV = 5, kR = 100, kA = 10;

// Two-input gates: 1, 2 inputs, 3 output. Inverter: 1 input, 3 output (node 2 unused).
Element Gate(char kind) {
  const char name[3] = {kind, '1', '\0'};
  return kind == '>' ? MakeElement(name, 1, 3, 0, 0, {kV, kR, 1e-12, kA})
                     : MakeElement(name, 1, 2, 3, 0, {kV, kR, 1e-12, kA});
}

}  // namespace

TEST(StampLogicGate, OpenCircuitOutputAndDrivingInput) {
  struct Case {
    char kind;
    double va, vb;
    double vo;      // open-circuit output
    double sa, sb;  // slopes of the inputs
  };
  // Between the limits 0 and kV the expected output is 2.5 + slope·(driving input − 2.5): ')' with
  // inputs 4 and 2.45 follows the lower one, 2.5 + 10·(−0.05) = 2.0. A saturated output has both
  // slopes 0.
  const Case cases[] = {
      {'>', 2.5, 0, 2.5, -kA, 0},  {'>', 2.3, 0, 4.5, -kA, 0},
      {'>', 2.2, 0, 5.0, 0, 0},    {'>', 2.25, 0, 5.0, 0, 0},  // exactly at V: saturated
      {'>', 2.75, 0, 0.0, 0, 0},                               // exactly at 0: saturated
      {')', 0, 5, 0.0, 0, 0},      {')', 2.5, 4, 2.5, kA, 0},   {')', 4, 2.45, 2.0, 0, kA},
      {')', 2.5, 2.5, 2.5, kA, 0},                              // equal: input 1 drives
      {'(', 2.5, 4, 2.5, -kA, 0},  {'(', 0, 5, 5.0, 0, 0},
      {'}', 2.5, 2.5, 2.5, 0, kA},                              // equal: input 2 drives
      {'}', 2.45, 0, 2.0, kA, 0},  {'}', 0, 5, 5.0, 0, 0},
      {'{', 2.45, 0, 3.0, -kA, 0}, {'{', 0, 5, 0.0, 0, 0},
      {']', 5, 0, 5.0, 0, 0},      {']', 5, 5, 0.0, 0, 0},      {']', 0, 0, 0.0, 0, 0},
      {']', 2.45, 0, 2.0, kA, 0},  {']', 2.55, 4, 2.0, -kA, 0},  // sum above V: lower, −A
      {'[', 5, 0, 0.0, 0, 0},      {'[', 5, 5, 5.0, 0, 0},      {'[', 0, 0, 5.0, 0, 0},
      {'[', 2.45, 0, 3.0, -kA, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.va << " " << c.vb);
    auto f = MakeFixture(3, {c.va, c.vb, 1.0});
    Element g = Gate(c.kind);
    f->Stamp(g);
    // Row 3: v3/R − sa·va/R − sb·vb/R = E/R.
    EXPECT_DOUBLE_EQ(f->M(3, 3), 1 / kR);
    EXPECT_DOUBLE_EQ(-f->M(3, 1) * kR, c.sa);
    EXPECT_DOUBLE_EQ(-f->M(3, 2) * kR, c.sb);
    // Solves row 3 for v3 with nothing else connected. For '>' at 2.3 V the row holds 0.1 and 0.01
    // S with 0.275 A on the right, so (0.275 − 0.23)/0.01 = 4.5 V.
    const double vo = (f->Rhs(3) - f->M(3, 1) * c.va - f->M(3, 2) * c.vb) / f->M(3, 3);
    EXPECT_NEAR(vo, c.vo, 1e-12);
    // Inputs draw nothing.
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(f->M(1, k), 0.0);
      EXPECT_EQ(f->M(2, k), 0.0);
    }
  }
}

TEST(StampLogicGate, LinearRegionIsExactTangent) {
  for (char kind : {'>', ')', ']'}) {
    SCOPED_TRACE(kind);
    // Input 1 at 2.45 V puts all three kinds half a volt from mid-supply (3, 2 and 3 V), well away
    // from the saturation corners where the slope jumps.
    auto f = MakeFixture(3, {2.45, 4.0, 1.0});
    Element g = Gate(kind);
    ExpectJacobianMatches(*f, g, {3}, {1, 2, 3});
  }
}
