#include "devices/integration_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// t^j and its derivative; t^0 = 1.
double Power(double t, int j) { return j == 0 ? 1.0 : std::pow(t, j); }
double PowerDerivative(double t, int j) { return j == 0 ? 0.0 : j * Power(t, j - 1); }

// With h = 1 and the new point at t = 0, the Gear formula of order o,
//   x(0) = Σ α(o,k)·x(−1−k) + β(o)·x′(0),
// is exact for every polynomial of degree up to o.
TEST(IntegrationTables, GearRowsAreExactForPolynomialsUpToTheirOrder) {
  for (int o = 1; o <= kMaxGearOrder; ++o) {
    for (int j = 0; j <= o; ++j) {
      double predicted = GearBeta(o) * PowerDerivative(0.0, j);
      double scale = 0;
      for (int k = 0; k < o; ++k) {
        predicted += GearAlpha(o, k) * Power(-1.0 - k, j);
        scale += std::fabs(GearAlpha(o, k) * Power(-1.0 - k, j));
      }
      EXPECT_NEAR(predicted, Power(0.0, j), 1e-14 * scale) << "Gear order " << o << ", t^" << j;
    }
    // One degree more is no longer exact: the table is of order o, not higher.
    double predicted = 0;
    for (int k = 0; k < o; ++k) predicted += GearAlpha(o, k) * Power(-1.0 - k, o + 1);
    predicted += GearBeta(o) * PowerDerivative(0.0, o + 1);
    EXPECT_GT(std::fabs(predicted), 1e-3) << "Gear order " << o;
  }
}

// With h = 1 and the new point at t = 0, x(0) = x(−1) + Σ b(o,k)·x′(−k), exact up to degree o.
TEST(IntegrationTables, AdamsMoultonRowsAreExactForPolynomialsUpToTheirOrder) {
  for (int o = 1; o <= kMaxAdamsMoultonOrder; ++o) {
    for (int j = 0; j <= o; ++j) {
      double predicted = Power(-1.0, j);
      double scale = 1;
      for (int k = 0; k < o; ++k) {
        predicted += AdamsMoultonB(o, k) * PowerDerivative(-k, j);
        scale += std::fabs(AdamsMoultonB(o, k) * PowerDerivative(-k, j));
      }
      EXPECT_NEAR(predicted, Power(0.0, j), 1e-14 * scale) << "ADMO order " << o << ", t^" << j;
    }
  }
}

TEST(IntegrationTables, UnusedCellsAreZeroAndEntriesAreTheRoundedFractions) {
  for (int o = 0; o <= kMaxGearOrder; ++o)
    for (int k = o + 1; k <= kMaxGearOrder; ++k) EXPECT_EQ(kGearCoefficients[o][k], 0.0);
  for (int k = 0; k <= kMaxGearOrder; ++k) EXPECT_EQ(kGearCoefficients[0][k], 0.0);
  for (int o = 0; o <= kMaxAdamsMoultonOrder; ++o)
    for (int k = o; k < kMaxAdamsMoultonOrder; ++k) EXPECT_EQ(kAdamsMoultonCoefficients[o][k], 0.0);
  // Division in double of the integers as given, not of a reduced or decimal form.
  EXPECT_EQ(GearAlpha(6, 2), 400.0 / 147.0);
  EXPECT_EQ(GearAlpha(8, 2), 15680.0 / 2283.0);
  EXPECT_EQ(GearBeta(8), 280.0 / 761.0);
  EXPECT_EQ(AdamsMoultonB(3, 1), 8.0 / 12.0);
  EXPECT_EQ(AdamsMoultonB(5, 0), 251.0 / 720.0);
}

}  // namespace
