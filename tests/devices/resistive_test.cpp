/*
 * Checks the matrix and right-hand-side entries that resistors, controlled sources, op-amps and
 * gyrators contribute, plus the polynomial evaluation behind nonlinear characteristics. The stamp
 * tests share one order: add elements to a fresh fixture, call Finish, set the Approximation where
 * the stamp depends on it, call StampAll, then read M and Rhs. A failed Finish ends the test
 * through ASSERT_TRUE before anything is stamped. The inverting amplifier instead goes through a
 * complete Run and inspects the resulting table, while the Horner test needs no circuit.
 */
#include "devices/resistive.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace {

// The cells that one element writes, by name of row and column unknown.
struct Cell {
  const char* row;
  const char* column;
  double value;
};

// Compares the whole matrix, so an entry missing from the list must be zero and a stray stamp
// fails the test. Indices start at 1 because ground, index 0, has no equation to check.
void ExpectMatrix(EngineFixture& f, std::initializer_list<Cell> cells) {
  const int n = f.circuit->variableCount;
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= n; ++c) {
      double expected = 0;
      // Cells naming the same position add up, as stamps do.
      for (const Cell& cell : cells)
        if (f.Var(cell.row) == r && f.Var(cell.column) == c) expected += cell.value;
      EXPECT_NEAR(f.M(r, c), expected, 1e-12)
          << "row " << f.circuit->VariableTable[r].c_str() << " column "
          << f.circuit->VariableTable[c].c_str();
    }
  }
}

TEST(Resistor, LinearAndFirstDegreePolynomialGiveTheSameConductance) {
  // A single value is a resistance, while two or more are coefficients of current against voltage:
  // 1000 and {0, 0.001} both mean 0.001 S.
  for (auto values : {std::initializer_list<double>{1000}, {0, 0.001}}) {
    EngineFixture f;
    f.Add("R1", {"1", "2"}, values);
    ASSERT_TRUE(f.Finish());
    // With 0.9 V across R1 the polynomial current is 0.0009 and slope times voltage is also
    // 0.0009, so the equivalent source cancels and the right-hand side stays zero.
    f.engine->Approximation = {0, 0.7, -0.2};
    f.StampAll();
    ExpectMatrix(f, {{"1", "1", 1e-3}, {"2", "2", 1e-3}, {"1", "2", -1e-3}, {"2", "1", -1e-3}});
    EXPECT_NEAR(f.Rhs(1), 0, 1e-15);
    EXPECT_NEAR(f.Rhs(2), 0, 1e-15);
  }
}

TEST(Resistor, SquareLawIsLinearisedAtTheApproximation) {
  EngineFixture f;
  f.Add("R1", {"1", "0"}, {0, 0, 1});  // j = v²
  ASSERT_TRUE(f.Finish());
  EXPECT_TRUE(f.circuit->hasNonlinear);
  f.engine->Approximation[1] = 2;
  f.StampAll();
  // The conductance is the slope 2v, which is 4 at v = 2.
  EXPECT_DOUBLE_EQ(f.M(1, 1), 4);
  // Equivalent source 4 − 8 = −4 from a to b: the right-hand side of a gets +4.
  EXPECT_DOUBLE_EQ(f.Rhs(1), 4);
}

TEST(Polynomial, HornerGivesValueAndDerivative) {
  Element e;
  // The element is built by hand here, so degree must be set to match the four coefficients.
  e.degree = 3;
  e.value = {1, -2, 0.5, 3};  // f = 1 − 2u + 0.5u² + 3u³
  for (double u : {-1.5, 0.0, 0.3, 2.0}) {
    const PolynomialValue p = EvaluatePolynomial(e, u);
    EXPECT_NEAR(p.f, 1 - 2 * u + 0.5 * u * u + 3 * u * u * u, 1e-12);
    EXPECT_NEAR(p.slope, -2 + u + 9 * u * u, 1e-12);
  }
}

// For every polynomial element the stamp, read back as a current, must be the tangent of f
// at the approximation: its slope the central difference of f, its value f itself.
TEST(Polynomial, StampsAreTheTangentOfTheCurve) {
  const std::initializer_list<double> coefficients = {0.3, -1, 0.25, 0.5};
  auto f = [](double u) { return 0.3 - u + 0.25 * u * u + 0.5 * u * u * u; };
  // At u0 the curve gives f = −0.084 and slope 0.36. The difference quotient carries rounding
  // error, hence the 1e-6 tolerance on slopes; the checks of f(u0) use the stamped slope itself
  // and can be held to 1e-12.
  const double u0 = 0.8, delta = 1e-6;
  const double slope = (f(u0 + delta) - f(u0 - delta)) / (2 * delta);
  {
    EngineFixture fx;
    fx.Add("R1", {"1", "0"}, coefficients);
    ASSERT_TRUE(fx.Finish());
    fx.engine->Approximation[1] = u0;
    fx.StampAll();
    EXPECT_NEAR(fx.M(1, 1), slope, 1e-6);
    EXPECT_NEAR(fx.M(1, 1) * u0 - fx.Rhs(1), f(u0), 1e-12);  // current leaving node 1
  }
  {
    EngineFixture fx;
    fx.Add("G1", {"1", "0", "2", "0"}, coefficients);
    ASSERT_TRUE(fx.Finish());
    // The control is the voltage of node 2, so the slope lands in column 2 of row 1. The literal
    // indices rely on nodes 1 and 2 being variables 1 and 2.
    fx.engine->Approximation[2] = u0;
    fx.StampAll();
    EXPECT_NEAR(fx.M(1, 2), slope, 1e-6);
    EXPECT_NEAR(fx.M(1, 2) * u0 - fx.Rhs(1), f(u0), 1e-12);
  }
  {
    EngineFixture fx;
    fx.Add("E1", {"1", "0", "2", "0"}, coefficients);
    ASSERT_TRUE(fx.Finish());
    const int x = fx.Var("jE1");
    fx.engine->Approximation[2] = u0;
    fx.StampAll();
    // The branch row reads v1 − slope·v2 = f(u0) − slope·u0, which puts the slope on the left with
    // a minus sign.
    EXPECT_NEAR(fx.M(x, 2), -slope, 1e-6);
    // At the approximation the output equals f(u0): v1 = RHS + slope·u0.
    EXPECT_NEAR(fx.Rhs(x) - fx.M(x, 2) * u0, f(u0), 1e-12);
  }
}

TEST(Vcvs, GainTenGivesItsBranchEquation) {
  EngineFixture f;
  f.Add("E1", {"1", "2", "3", "4"}, {10});
  ASSERT_TRUE(f.Finish());
  f.StampAll();
  // Row jE1 states v1 − v2 − 10·(v3 − v4) = 0, and column jE1 carries the output current out of
  // node 1 and into node 2.
  ExpectMatrix(f, {{"1", "jE1", 1}, {"2", "jE1", -1}, {"jE1", "1", 1}, {"jE1", "2", -1},
                   {"jE1", "3", -10}, {"jE1", "4", 10}});
  EXPECT_EQ(f.Rhs(f.Var("jE1")), 0);
}

TEST(Cccs, PolynomialOfFirstDegreeEqualsLinearGain) {
  for (auto values : {std::initializer_list<double>{2}, {0, 2}}) {
    EngineFixture f;
    f.Add("F1", {"1", "2", "3", "4"}, values);
    ASSERT_TRUE(f.Finish());
    f.engine->Approximation[f.Var("jF1")] = 0.37;
    f.StampAll();
    // Here jF1 is the controlling current through 3 and 4, whose row forces v3 = v4; the output
    // needs no unknown of its own, just twice jF1 in rows 1 and 2.
    ExpectMatrix(f, {{"1", "jF1", 2}, {"2", "jF1", -2}, {"3", "jF1", 1}, {"4", "jF1", -1},
                     {"jF1", "3", 1}, {"jF1", "4", -1}});
    for (int r = 1; r <= f.circuit->variableCount; ++r) EXPECT_NEAR(f.Rhs(r), 0, 1e-15);
  }
}

TEST(Ccvs, PolynomialTakesItsControlFromTheInputCurrent) {
  for (auto values : {std::initializer_list<double>{5}, {0, 5}}) {
    EngineFixture f;
    f.Add("H1", {"1", "2", "3", "4"}, values);
    ASSERT_TRUE(f.Finish());
    f.engine->Approximation[f.Var("jyH1")] = -0.4;
    f.engine->Approximation[f.Var("jxH1")] = 7;  // must not matter
    f.StampAll();
    ExpectMatrix(f, {{"1", "jxH1", 1}, {"2", "jxH1", -1}, {"3", "jyH1", 1}, {"4", "jyH1", -1},
                     {"jxH1", "1", 1}, {"jxH1", "2", -1}, {"jyH1", "3", 1}, {"jyH1", "4", -1},
                     {"jxH1", "jyH1", -5}});
    for (int r = 1; r <= f.circuit->variableCount; ++r) EXPECT_NEAR(f.Rhs(r), 0, 1e-15);
  }
  EngineFixture f;  // f(j) = 1 + j²: tangent at j = 3 is 6j − 8
  f.Add("H1", {"1", "0", "2", "0"}, {1, 0, 1});
  ASSERT_TRUE(f.Finish());
  // f(3) = 10 and the slope is 6, so row jxH1 reads v1 − 6·jyH1 = 10 − 18 = −8. Unlike the linear
  // cases above, this result depends on the point of linearisation.
  f.engine->Approximation[f.Var("jyH1")] = 3;
  f.StampAll();
  EXPECT_DOUBLE_EQ(f.M(f.Var("jxH1"), f.Var("jyH1")), -6);
  EXPECT_DOUBLE_EQ(f.Rhs(f.Var("jxH1")), -8);
}

// Ideal op-amp, three-node form (output against ground), as an inverting amplifier:
// Vin 1 V through 1 kΩ into the inverting input, 10 kΩ feedback, non-inverting input at 0.
TEST(OpAmp, InvertingAmplifierHasGainMinusTen) {
  EngineFixture f;
  f.AddSource("V1", "in", "0", 'D', {1});
  f.Add("R1", {"in", "minus"}, {1e3});
  f.Add("R2", {"minus", "out"}, {1e4});
  f.Add("O1", {"out", "0", "0", "minus"});  // inputs: non-inverting at ground, inverting
  ASSERT_TRUE(f.Finish());
  f.SetTiming(0, 1, 1);
  ASSERT_EQ(f.Run(), RunOutcome::kSucceeded);
  const auto rows = f.TableRows();
  // Asserted, not just expected, because rows[0] is read next.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0][f.Var("minus")], 0, 1e-12);
  // With the inverting input held at 0 V, 1 mA flows through R1 and on through R2, dropping 10 V.
  EXPECT_NEAR(rows[0][f.Var("out")], -10, 1e-9);
}

TEST(OpAmp, ThreeNodeFormForcesEqualInputsAndDrivesTheOutputFromGround) {
  EngineFixture f;
  f.Node("2");
  f.Node("3");
  f.Node("4");
  f.Add("O1", {"4", "0", "2", "3"});
  ASSERT_TRUE(f.Finish());
  f.StampAll();
  // Row jO1 demands v2 − v3 = 0 and does not mention v4: the output current takes whatever value
  // makes the inputs equal. The grounded output terminal adds no entry.
  ExpectMatrix(f, {{"4", "jO1", 1}, {"jO1", "2", 1}, {"jO1", "3", -1}});
}

TEST(Gyrator, StampsTheTwoCrossedTransconductances) {
  EngineFixture f;
  f.Add("Y1", {"1", "2", "3", "4"}, {2});
  ASSERT_TRUE(f.Finish());
  f.StampAll();
  // The value 2 enters as its reciprocal, 0.5. The two blocks have opposite signs, so the power
  // taken at one port, 0.5·(v1 − v2)·(v3 − v4), is delivered at the other and the element
  // dissipates nothing.
  ExpectMatrix(f, {{"1", "3", 0.5}, {"1", "4", -0.5}, {"2", "3", -0.5}, {"2", "4", 0.5},
                   {"3", "1", -0.5}, {"3", "2", 0.5}, {"4", "1", 0.5}, {"4", "2", -0.5}});
}

}  // namespace
