/*
 * Checks the helpers behind a comparison of integration methods: parsing step lists and reference
 * methods, fitting an error order to step sizes, and choosing a Gear order from eigenvalues. The
 * tests share no state and run no circuit.
 */
#include "compare/method_comparison.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MethodComparison, StepListsAndReferences) {
  std::vector<double> steps;
  std::string bad;
  ASSERT_TRUE(ParseStepList("h,h/2, h/4 h/8", 1e-5, steps, bad));
  EXPECT_EQ(steps, (std::vector<double>{1e-5, 5e-6, 2.5e-6, 1.25e-6}));
  // Absolute steps ignore the 1e-5 passed as h, and the reused vector must end with just these
  // two, so each parse replaces the old contents.
  ASSERT_TRUE(ParseStepList("2e-6,1e-6", 1e-5, steps, bad));
  EXPECT_EQ(steps, (std::vector<double>{2e-6, 1e-6}));
  for (const char* wrong : {"h/0", "h/x", "-1e-6", "0", "abc", "1e-6x", "nan", "inf", ""}) {
    EXPECT_FALSE(ParseStepList(std::string("h,") + wrong, 1e-5, steps, bad) && *wrong != '\0')
        << wrong;
  }
  EXPECT_FALSE(ParseStepList(" , ", 1e-5, steps, bad));

  MethodChoice m;
  // Starts nonzero so that the 0 expected after "gear5" proves ParseReference wrote it: no @step
  // gives 0.
  double h = 1;
  ASSERT_TRUE(ParseReference("gear5", m, h));
  EXPECT_EQ(m, (MethodChoice{kGear, 5}));
  EXPECT_EQ(h, 0);
  ASSERT_TRUE(ParseReference("TRAP@1e-8", m, h));
  EXPECT_EQ(m, (MethodChoice{kTrapezoidal, 2}));
  EXPECT_EQ(h, 1e-8);
  for (const char* wrong : {"GEAR9", "TRAP@", "TRAP@0", "TRAP@-1", "TRAP@1x", "@1e-8"})
    EXPECT_FALSE(ParseReference(wrong, m, h)) << wrong;
}

TEST(MethodComparison, FittedSlopeIsTheOrder) {
  const std::vector<double> steps{1e-5, 5e-6, 2.5e-6, 1.25e-6};
  for (const double order : {1.0, 2.0, 3.5, 6.0}) {
    std::vector<double> errors;
    // The factor 7 only shifts the log-log line; at order 2, halving h quarters the error, and log
    // 4 / log 2 = 2.
    for (const double h : steps) errors.push_back(7 * std::pow(h, order));
    EXPECT_NEAR(FittedSlope(steps, errors), order, 1e-9);
  }
}

TEST(MethodComparison, ReferenceOrderFollowsTheEigenvalues) {
  const double h = 1e-6;
  EXPECT_EQ(HighestStableGear({}, h), 6);
  EXPECT_EQ(HighestStableGear({-1e3, -1e9, 0}, h), 6);  // stiff and decaying: every order
  // Nearly undamped oscillation: only the A-stable orders 1 and 2.
  EXPECT_EQ(HighestStableGear({{-1, 1e6}, {-1, -1e6}}, h), 2);  // h·λ ≈ ±i
  // A growing mode: no Gear order damps... nor follows it; TRAP then.
  EXPECT_EQ(HighestStableGear({1e6}, h), 0);
}

}  // namespace
