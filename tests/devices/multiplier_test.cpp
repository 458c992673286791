/*
 * Checks the product and quotient elements through row kX, which ties the output voltage to the
 * tangent plane of the function at the current estimate. One test repeats stamp, solve and
 * copy-back by hand to show how the estimate converges; the others inspect the stamped
 * coefficients directly, including zero inputs and tiny divisors.
 */
#include <gtest/gtest.h>

#include "foundation/message_log.h"
#include "stamp_fixture.h"

namespace {
// Unknowns: 1 output +, 2 input 1, 3 input 2, 4 output current, 5 and 6 the currents of the
// sources holding the inputs. Output − is ground.
constexpr int kOut = 1, kIn1 = 2, kIn2 = 3, kX = 4;
}  // namespace

TEST(StampMultiplier, ExactProductFromTheSecondIteration) {
  auto f = MakeFixture(6, {});
  Element m = MakeElement("&1", kOut, 0, kIn1, kIn2, {0.5}, kX);
  MessageLog log;
  double threshold = 1e-15;
  double output[3] = {};
  for (int iteration = 0; iteration < 3; ++iteration) {
    // The pins and the load go in after the stamp on every pass, because each stamp starts from a
    // fresh system.
    f->Stamp(m);
    f->PinVoltage(kIn1, 5, 2.0);
    f->PinVoltage(kIn2, 6, 3.0);
    f->system.At(kOut, kOut) += 1e-3;  // load
    ASSERT_EQ(SolveSystem(f->system, threshold, 1, log), 0);
    // The solution becomes the point at which the next pass linearises.
    for (int k = 1; k <= 6; ++k) f->approximation[k] = f->system.Solution(k);
    output[iteration] = f->approximation[kOut];
  }
  EXPECT_EQ(output[0], 0.0);  // linearised at (0, 0)
  // The first solve already set the inputs to 2 and 3 V, so the second plane touches the product
  // at the exact point: 0.5·(3·2 + 2·3 − 2·3) = 3.
  EXPECT_EQ(output[1], 3.0);
  EXPECT_EQ(output[2], 3.0);
}

TEST(StampMultiplier, RowIsTheTangentPlaneOfTheProduct) {
  auto f = MakeFixture(4, {0.0, 2.0, -1.5, 0.0});
  Element m = MakeElement("&1", kOut, 0, kIn1, kIn2, {0.5}, kX);
  ExpectJacobianMatches(*f, m, {kOut, kX}, {kOut, kIn1, kIn2, kX});
  // With one input at 0 V the other input's coefficient is 0 and so is the output.
  f->approximation = {0, 0, 0.0, 3.0, 0};
  f->Stamp(m);
  EXPECT_EQ(f->M(kX, kIn2), 0.0);
  EXPECT_EQ(f->Rhs(kX), 0.0);
  // The coefficient of one input is the gain times the other input: 0.5·3 = 1.5.
  EXPECT_EQ(f->M(kX, kIn1), 1.5);
}

TEST(StampDivider, RowIsTheTangentPlaneOfTheQuotient) {
  auto f = MakeFixture(4, {0.0, 2.0, -1.5, 0.0});
  Element d = MakeElement("/1", kOut, 0, kIn1, kIn2, {2.0}, kX);
  ExpectJacobianMatches(*f, d, {kOut, kX}, {kOut, kIn1, kIn2, kX});
}

TEST(StampDivider, DivisorBelow1em20BecomesPlus1em20) {
  struct Case {
    double divisor, used;
  };
  // The limit applies to the magnitude and drops the sign, so −1e-21 turns positive, while −1e-20
  // lies exactly on the limit and is kept.
  for (const Case c : {Case{0.0, 1e-20}, Case{-1e-21, 1e-20}, Case{-1e-20, -1e-20},
                       Case{-1.0, -1.0}}) {
    SCOPED_TRACE(c.divisor);
    auto f = MakeFixture(4, {0.0, 1.0, c.divisor, 0.0});
    Element d = MakeElement("/1", kOut, 0, kIn1, kIn2, {1.0}, kX);
    f->Stamp(d);
    // With gain 1 and numerator 1 V the plane is v1/d − v2/d² + 1/d; moving the constant to the
    // right gives the −1/d checked below.
    EXPECT_DOUBLE_EQ(f->M(kX, kIn1), 1.0 / c.used);
    EXPECT_DOUBLE_EQ(f->M(kX, kIn2), -1.0 / (c.used * c.used));
    EXPECT_DOUBLE_EQ(f->Rhs(kX), -1.0 / c.used);
    EXPECT_EQ(f->M(kOut, kX), 1.0);
    EXPECT_EQ(f->M(kX, kOut), -1.0);
  }
}
