// A solution that overflows to infinity or NaN ends the run with a message naming the time
// point and the unknown, and the table keeps only the finite rows before it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "engine/newton.h"
#include "robustness/run_fixture.h"

namespace {

// C·dv/dt = v through the negative resistor: backward Euler with h = 0.5 doubles v at every
// step, so v(1024) = 2^1024 overflows.
constexpr const char* kGrowing =
    "crescimento exponencial\n"
    "R1 1 0 -1\n"
    "C1 1 0 1 IC=1\n";

using BlowUp = RunInFolder;

TEST_F(BlowUp, EndsTheRunAtTheOverflowInsteadOfWritingInfinities) {
  struct Case {
    const char* what;
    const char* extra;  // lines after the circuit
  };
  const Case cases[] = {
      {"linear", ""},
      // An ideal diode on a node of its own makes the circuit nonlinear: the point then goes
      // through the convergence aids before it is given up.
      {"nonlinear", "V2 2 0 DC 1\nD1 2 3\nR2 3 0 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app->log = MessageLog{};
    Write("cresce.net", std::string(kGrowing) + c.extra + ".TRAN 1000 0.5 BE 1 UIC\n");
    EXPECT_EQ(Run("cresce.net"), RunOutcome::kFailed);
    EXPECT_TRUE(LoggedStart("A solução divergiu em t=512 (#1024): a variável 1 ficou "));
    EXPECT_FALSE(LoggedStart("Terminado com sucesso"));

    // The header and the rows of points 0..1023, all finite.
    std::istringstream table(Contents("cresce.tab"));
    std::string line;
    ASSERT_TRUE(std::getline(table, line));
    int rows = 0;
    double t = 0, v = 0;
    while (table >> t >> v) {
      ++rows;
      EXPECT_TRUE(std::isfinite(v)) << "t=" << t;
      std::getline(table, line);
    }
    EXPECT_EQ(rows, 1024);
    EXPECT_NEAR(v / std::ldexp(1.0, 1023), 1, 1e-5);  // six digits
  }
}

TEST(MeasureConvergence, NaNOrInfiniteSolutionIsTheLargestErrorNeverConverged) {
  const double kInf = std::numeric_limits<double>::infinity();
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double previous, solution;
  };
  const Case cases[] = {{0, kNaN}, {1, kInf}, {kInf, kInf}, {kNaN, 2}, {0, -kInf}};
  auto engine = std::make_unique<Engine>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.previous << " -> " << c.solution);
    engine->system.n = 2;
    engine->Approximation[1] = 0.5;
    engine->system.Rhs(1) = 0.5;  // unknown 1 converged
    engine->Approximation[2] = c.previous;
    engine->system.Rhs(2) = c.solution;
    MeasureConvergence(*engine, 1e-6);
    EXPECT_EQ(engine->MaxError, std::numeric_limits<double>::infinity());
    EXPECT_EQ(engine->WorstVariable, 2);
    EXPECT_FALSE(engine->NotConverged[1]);
    EXPECT_TRUE(engine->NotConverged[2]);
  }
}

}  // namespace
