#include "nodal/nodal_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/message_log.h"

namespace {

struct SolverFixture : ::testing::Test {
  std::unique_ptr<NodalSystem> s = std::make_unique<NodalSystem>();
  MessageLog log;
  double threshold = 1e-15;  // Etolg default

  void Size(int n) {
    s->n = n;
    s->Clear();
  }
  int Solve(int analysisIndex = 0) { return SolveSystem(*s, threshold, analysisIndex, log); }
};

TEST_F(SolverFixture, StampConductanceTouchesFourCellsAndLeavesGroundUnread) {
  Size(3);
  StampConductance(*s, 1, 2, 3, 1, 0.5);  // 0.5·(v3 − v1) from node 1 to node 2
  EXPECT_EQ(s->Cell(1, 3), 0.5);
  EXPECT_EQ(s->Cell(2, 1), 0.5);
  EXPECT_EQ(s->Cell(1, 1), -0.5);
  EXPECT_EQ(s->Cell(2, 3), -0.5);

  Size(3);
  StampConductance(*s, 2, 0, 2, 0, 4);  // a conductance from node 2 to ground
  StampCurrent(*s, 0, 2, 1);            // 1 A injected into node 2
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) {
      const double expected = (r == 2 && c == 2) ? 4 : (r == 2 && c == 4) ? 1 : 0;
      EXPECT_EQ(s->Cell(r, c), expected) << r << "," << c;
    }
}

TEST_F(SolverFixture, OneAmpereIntoOneOhmGivesOneVolt) {
  Size(1);
  StampConductance(*s, 1, 0, 1, 0, 1.0);
  StampCurrent(*s, 0, 1, 1.0);
  EXPECT_EQ(Solve(), 0);
  EXPECT_EQ(s->Solution(1), 1.0);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SolverFixture, SmallPivotWarnsOnceAndLowersTheThresholdForTheRun) {
  Size(1);
  s->At(1, 1) = 1e-16;
  s->Rhs(1) = 2e-16;
  EXPECT_EQ(Solve(0), 0);
  EXPECT_DOUBLE_EQ(s->Solution(1), 2.0);
  EXPECT_DOUBLE_EQ(threshold, 1e-16);
  const std::vector<std::string> expected = {
      "Possível sistema singular. Pivot=1e-16 na análise # 0",
      "Continuando a análise com tolerância=1e-16..."};
  EXPECT_EQ(log.Lines(), expected);

  // Later in the same run a pivot of 5e-16 is above the lowered threshold: no message.
  Size(1);
  s->At(1, 1) = -5e-16;
  s->Rhs(1) = 5e-16;
  EXPECT_EQ(Solve(7), 0);
  EXPECT_DOUBLE_EQ(s->Solution(1), -1.0);
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(SolverFixture, ZeroPivotStopsTheRun) {
  struct Case {
    double threshold;
    const char* why;
  };
  // A node fed only by a current source has an empty column. The run stops also when the
  // threshold was set to 0, where the small-pivot test alone would never fire (issue 2).
  for (const Case c : {Case{1e-15, "default threshold"}, Case{0.0, "threshold 0"}}) {
    SCOPED_TRACE(c.why);
    log = MessageLog();
    threshold = c.threshold;
    Size(2);
    StampConductance(*s, 1, 0, 1, 0, 1.0);
    StampCurrent(*s, 0, 2, 1e-3);
    EXPECT_EQ(Solve(3), 1);
    const std::vector<std::string> expected = {
        "Possível sistema singular. Pivot=0 na análise # 3",
        "Análise interrompida. Verifique se o circuito está correto."};
    EXPECT_EQ(log.Lines(), expected);
  }
}

TEST_F(SolverFixture, PivotIsTheFirstRowOfLargestMagnitude) {
  struct Case {
    double first, second;  // column 1 of rows 1 and 2
    const char* pivotLine;
  };
  // A high threshold makes every pivot show in the log, sign included.
  const Case cases[] = {
      {2, -2, "Possível sistema singular. Pivot=2 na análise # 0"},   // tie: row 1
      {-2, 2, "Possível sistema singular. Pivot=-2 na análise # 0"},  // tie: row 1
      {1, -3, "Possível sistema singular. Pivot=-3 na análise # 0"},  // larger: row 2
      {std::numeric_limits<double>::quiet_NaN(), 1,
       "Possível sistema singular. Pivot=1 na análise # 0"},  // NaN is never chosen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pivotLine);
    log = MessageLog();
    threshold = 100;
    Size(2);
    s->At(1, 0) = 11;  // the ground column is never exchanged
    s->At(2, 0) = 22;
    s->At(1, 1) = c.first;
    s->At(1, 2) = 1;
    s->At(2, 1) = c.second;
    s->At(2, 2) = 5;
    s->Rhs(1) = 1;
    s->Rhs(2) = 2;
    (void)Solve();
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines()[0], c.pivotLine);
    EXPECT_EQ(s->Cell(1, 0), 11);
    EXPECT_EQ(s->Cell(2, 0), 22);
    if (!std::isnan(c.first)) {
      // x1·first + x2 = 1, x1·second + 5·x2 = 2
      const double det = c.first * 5 - c.second;
      EXPECT_NEAR(s->Solution(1), (5 - 2) / det, 1e-12);
      EXPECT_NEAR(s->Solution(2), (2 * c.first - c.second) / det, 1e-12);
    }
  }
}

TEST_F(SolverFixture, SolvesA150UnknownSystemWithItsRightHandSideInColumn151) {
  // A dense, diagonally dominant system with its rows given in reverse order, so that every
  // column needs a row exchange; x_k = k is the known solution.
  constexpr int n = 150;
  Size(n);
  auto a = [](int r, int c) { return r == c ? 200.0 + r : 1.0 / (1 + r + 2 * c); };
  for (int r = 1; r <= n; ++r) {
    const int row = n + 1 - r;
    double b = 0;
    for (int c = 1; c <= n; ++c) {
      s->At(row, c) = a(r, c);
      b += a(r, c) * c;
    }
    s->At(row, 151) = b;
  }
  EXPECT_EQ(&s->Rhs(1), &s->At(1, 151));
  EXPECT_EQ(Solve(), 0);
  for (int k = 1; k <= n; ++k) EXPECT_NEAR(s->Cell(k, 151), k, 1e-9 * k) << k;
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
