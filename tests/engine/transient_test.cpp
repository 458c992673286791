/*
 * Runs whole transient analyses on small circuits and checks the table, the log, the solution
 * history and the convergence measures. A test adds its elements to an EngineFixture, calls
 * Finish, adjusts timing and settings, calls Run, and only then reads the results. Expected values
 * come from circuits simple enough to solve by hand. MeasureConvergence is the exception: it is
 * called directly on hand-filled vectors, without a run.
 */
#include "engine/transient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace {

// 1 V across a divider of 1 MΩ and 2 MΩ: unknowns 1, 2 and jV1.
void BuildDivider(EngineFixture& f) {
  // The 3 MΩ in series draw 1/3 µA, which leaves the source at node 1; jV1 counts the current
  // entering there, so it prints as -3.33333e-07. Node 2 sits at 2/3 V.
  f.AddSource("V1", "1", "0", 'D', {1});
  f.Add("R1", {"1", "2"}, {1e6});
  f.Add("R2", {"2", "0"}, {2e6});
  // A failed ASSERT returns from this helper only, and the helper must be void to use it.
  ASSERT_TRUE(f.Finish());
}

// Searching backwards from position 0 can match only at the start of the line, so this is a prefix
// test; each match adds 1.
int CountLogged(const EngineFixture& f, std::string_view prefix) {
  int count = 0;
  for (const std::string& line : f.log.Lines()) count += line.rfind(prefix, 0) == 0;
  return count;
}

TEST(ResultTable, HeaderEndsWithABlankAndRowsAreSixDigitGeneralNumbers) {
  EngineFixture f;
  BuildDivider(f);
  // Final time 2e-7 at step 1e-7 gives two steps after the initial analysis, hence three rows.
  f.SetTiming(2e-7, 1e-7, 1);
  ASSERT_EQ(f.Run(), RunOutcome::kSucceeded);
  EXPECT_EQ(f.TableLines(), (std::vector<std::string>{
                                "t 1 2 jV1 ",
                                "0 1 0.666667 -3.33333e-07",
                                "1e-07 1 0.666667 -3.33333e-07",
                                "2e-07 1 0.666667 -3.33333e-07",
                            }));
}

TEST(ResultTable, RowsEveryInternalStepCountAndTheInitialAnalysisAlone) {
  struct Case {
    double finalTime, step;
    // Internal steps per listed row. In the second case the internal step is 0.3 / 2 = 0.15, and 1
    // / 0.15 = 6.67 rounds to N = 7; indexes 0, 2, 4 and 6 are listed, which makes four rows.
    long internal;
    std::vector<std::string> times;  // empty: only the count is checked
    size_t rows;
  } cases[] = {
      {100e-6, 1e-7, 1, {}, 1001},
      {1, 0.3, 2, {"0", "0.3", "0.6", "0.9"}, 4},  // N = 7: index 7 solved, not listed
      {0.01, 1, 1, {"0"}, 1},                      // N = 0
  };
  for (const Case& c : cases) {
    EngineFixture f;
    BuildDivider(f);
    f.SetTiming(c.finalTime, c.step, c.internal);
    ASSERT_EQ(f.Run(), RunOutcome::kSucceeded);
    const std::vector<std::string> lines = f.TableLines();
    // The extra line is the header.
    ASSERT_EQ(lines.size(), c.rows + 1) << c.finalTime;
    for (size_t i = 0; i < c.times.size(); ++i)
      EXPECT_EQ(lines[i + 1].substr(0, lines[i + 1].find(' ')), c.times[i]);
    EXPECT_EQ(lines.back().substr(0, lines.back().find(' ')),
              c.times.empty() ? "0.0001" : c.times.back());
  }
}

TEST(Transient, LinearCircuitTakesOneIterationPerPointAndReportsTheLastPoint) {
  for (bool gmin : {true, false}) {
    EngineFixture f;
    BuildDivider(f);
    f.SetTiming(100e-6, 1e-7, 1);
    // Selects which statistics line closes the log; a linear circuit needs neither gmin stepping
    // nor restarts, so the counts are 0 both ways.
    f.settings.CBusargmin = gmin;
    long clockReads[] = {5000, 5000, 5007};  // start, seed, end
    int reads = 0;
    // Clamping the index makes any later read repeat 5007. The reported duration is 5007 - 5000 =
    // 7 s.
    f.engine->clock = [&] { return clockReads[std::min(reads++, 2)]; };
    ASSERT_EQ(f.Run(), RunOutcome::kSucceeded);
    const std::vector<std::string>& lines = f.log.Lines();
    ASSERT_GE(lines.size(), 4u);
    const std::vector<std::string> tail(lines.end() - 3, lines.end());
    EXPECT_EQ(tail[0], "Número máximo de iterações: 1, em t=0.0001.");
    EXPECT_EQ(tail[1], gmin ? "Usos de gmin stepping: 0, último (se houve) em t=0 (#0)."
                            : "Máximo de reinícios: 0; Randomizações: 0, última (se houve) em t=0.");
    EXPECT_EQ(tail[2], "Terminado com sucesso em 7 s. Resultados salvos em " + f.settings.Etabela +
                           ".");
    EXPECT_EQ(CountLogged(f, "Calculando..."), 1);
    EXPECT_EQ(f.engine->IterationCount, 1);
  }
}

TEST(Transient, ZeroPivotAtTheFirstPointLeavesOnlyTheHeader) {
  EngineFixture f;
  // An ideal current source adds only to the right-hand side, so the row of node 1 stays all zero
  // and the elimination finds no pivot.
  f.AddSource("I1", "0", "1", 'D', {1});  // nothing else at node 1
  ASSERT_TRUE(f.Finish());
  EXPECT_EQ(f.Run(), RunOutcome::kFailed);
  EXPECT_EQ(f.TableLines(), std::vector<std::string>{"t 1 "});
  EXPECT_TRUE(f.Logged("Análise interrompida."));
  EXPECT_FALSE(f.Logged("Terminado"));
  EXPECT_FALSE(f.Logged("Número máximo de iterações"));
}

// Mended fault (issue 4): a table that cannot be created ends the run before the time loop.
TEST(Transient, TableThatCannotBeCreatedEndsTheRunBeforeTheLoop) {
  EngineFixture f;
  BuildDivider(f);
  f.settings.Etabela = ::testing::TempDir() + "no_such_folder/x.tab";
  EXPECT_EQ(f.Run(), RunOutcome::kNotStarted);
  const auto& lines = f.log.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Não foi possível criar a tabela " + f.settings.Etabela + ".");
  EXPECT_EQ(lines.back(), "(a pasta ou o arquivo não existe.)");  // and why
  EXPECT_EQ(f.engine->IterationCount, 0);
}

// Mended fault (issue 4): a failed write or close is a failure, never "Terminado com sucesso".
// A device such as /dev/full is no table: it is refused before the loop, with its reason (a
// full disk during the loop is tried on a small file system in tests/foundation).
TEST(Transient, FullDiskEndsTheRunAsAFailure) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // A run of 3 rows and one of 100001 must be refused alike, so the refusal cannot depend on how
  // much would be written.
  for (double finalTime : {2e-7, 10e-3}) {
    EngineFixture f;
    BuildDivider(f);
    f.settings.Etabela = "/dev/full";
    f.SetTiming(finalTime, 1e-7, 1);
    EXPECT_EQ(f.Run(), RunOutcome::kNotStarted);
    EXPECT_TRUE(f.Logged("Não foi possível criar a tabela /dev/full."));
    EXPECT_TRUE(f.Logged("(/dev/full é um dispositivo, não um arquivo comum.)"));
    EXPECT_FALSE(f.Logged("Terminado"));
    EXPECT_EQ(f.engine->IterationCount, 0);
    f.settings.Etabela = ::testing::TempDir() + "unused.tab";  // nothing to remove
  }
}

TEST(Transient, ZeroResistanceIsReportedBeforeTheRun) {
  EngineFixture f;
  f.AddSource("V1", "1", "0", 'D', {1});
  f.Add("R1", {"1", "0"}, {0});
  ASSERT_TRUE(f.Finish());
  EXPECT_EQ(f.Run(), RunOutcome::kNotStarted);
  EXPECT_TRUE(f.Logged("O elemento R1 tem resistência nula."));
  // Not even the header is there, unlike after a failure at the first point: the element check
  // stops the run earlier.
  EXPECT_TRUE(f.TableLines().empty());
}

TEST(Transient, HistoryHoldsTheLastSolutionsUpToTheOrder) {
  constexpr double twoPi = 2 * std::numbers::pi;
  EngineFixture f;
  f.AddSource("V1", "1", "0", 'S', {0, 1, 1, 0, 0, 0, 100});
  f.Add("R1", {"1", "0"}, {1});
  ASSERT_TRUE(f.Finish());
  f.settings.Eordem = 3;
  f.SetTiming(0.5, 0.1, 1);
  ASSERT_EQ(f.Run(), RunOutcome::kSucceeded);
  // Row r holds the solution r steps before the last one. The run ends at index 5, so row 2 is t =
  // 0.3, where the sine is 0.951.
  for (int r = 0; r <= 3; ++r)
    EXPECT_NEAR(f.engine->SolutionHistory[r][1], std::sin(twoPi * (5 - r) * 0.1), 1e-12) << r;
  // Order 3 uses rows 0 to 3. Had the shift gone one row further, this would hold the value at t =
  // 0.1, which is 0.588.
  EXPECT_EQ(f.engine->SolutionHistory[4][1], 0);

  // The initial analysis fills every row in use with the initial solution; an order above
  // the rows held stops at the last row.
  EngineFixture g;
  g.AddSource("V1", "1", "0", 'D', {2});
  g.Add("R1", {"1", "0"}, {1});
  ASSERT_TRUE(g.Finish());
  g.settings.Eordem = 20;
  // A final time of 0 leaves the initial analysis alone, so nothing is shifted after the rows are
  // filled.
  g.SetTiming(0, 1, 1);
  ASSERT_EQ(g.Run(), RunOutcome::kSucceeded);
  for (const UnknownVector& row : g.engine->SolutionHistory) EXPECT_EQ(row[1], 2);
}

// j = v² fed by 4 A: Newton-Raphson from 0.1 converges to 2 V.
void BuildSquareLaw(EngineFixture& f) {
  f.AddSource("I1", "0", "1", 'D', {4});
  f.Add("R1", {"1", "0"}, {0, 0, 1});
  ASSERT_TRUE(f.Finish());
}

TEST(SolvePoint, NonlinearCircuitIteratesToTheTolerance) {
  EngineFixture f;
  BuildSquareLaw(f);
  f.SetTiming(0, 1, 1);
  ASSERT_EQ(f.Run(), RunOutcome::kSucceeded);
  EXPECT_NEAR(f.engine->Approximation[1], 2, 1e-9);
  // The plain Newton step is v' = (v² + 4) / (2v): 0.1, 20.05, 10.12, 5.26, 3.01 and on towards 2,
  // so three iterations cannot be enough.
  EXPECT_GT(f.engine->stats.MaxIterations, 3);
  EXPECT_LE(f.engine->MaxError, f.settings.Etole);
}

TEST(SolvePoint, ListsTheIterationsOfTheChosenAnalysis) {
  EngineFixture f;
  BuildSquareLaw(f);
  // Three points, 0, 1 and 2, so that a listing of the wrong ones would show.
  f.SetTiming(2, 1, 1);
  f.controls.CBlistarprimeira.SetChecked(true);
  f.settings.Eanalise = 0;
  ASSERT_EQ(f.Run(), RunOutcome::kSucceeded);
  std::vector<std::string> listing;
  bool running = false;  // the unknowns are listed before the run, too
  for (const std::string& line : f.log.Lines()) {
    running = running || line == "Calculando...";
    if (running && (line.rfind("T=", 0) == 0 || line.rfind("1: ", 0) == 0))
      listing.push_back(line);
  }
  // Every iteration of point 0 and of no other point: a heading and one line per unknown.
  const int iterations = f.engine->stats.MaxIterations;
  // The maximum over the run is point 0's own count, because the later points start from its
  // converged solution and need fewer iterations.
  ASSERT_EQ(listing.size(), size_t(2 * iterations));
  EXPECT_EQ(listing[0], "T=0 (#0), iterações: 0 (primeira tentativa)");
  // Ten characters take in the starting value 0.1 and stop short of the first result.
  EXPECT_EQ(listing[1].substr(0, 10), "1: 0.1 -> ");
  EXPECT_EQ(listing[2], "T=0 (#0), iterações: 1 (primeira tentativa)");
  EXPECT_EQ(listing.back(), "1: 2 -> 2");
}

TEST(SolvePoint, ListingFollowsTheCheckBoxAndTheAnalysisIndex) {
  EngineFixture f;
  BuildDivider(f);
  f.SetTiming(3e-7, 1e-7, 1);
  f.settings.Eanalise = 2;
  f.controls.CBlistarprimeira.SetChecked(true);
  ASSERT_EQ(f.Run(), RunOutcome::kSucceeded);
  // The circuit is linear, so point 2 takes one iteration and gives one heading.
  EXPECT_EQ(CountLogged(f, "T="), 1);
  EXPECT_TRUE(f.Logged("T=2e-07 (#2), iterações: 0 (primeira tentativa)"));
  EXPECT_TRUE(f.Logged("jV1: 0.1 -> -3.33333e-07") == false);  // point 2 starts from point 1
  EXPECT_TRUE(f.Logged("jV1: -3.33333e-07 -> -3.33333e-07"));

  // The same run with the box left unchecked: choosing an analysis index alone lists nothing.
  EngineFixture g;
  BuildDivider(g);
  g.SetTiming(3e-7, 1e-7, 1);
  g.settings.Eanalise = 2;
  ASSERT_EQ(g.Run(), RunOutcome::kSucceeded);
  EXPECT_EQ(CountLogged(g, "T="), 0);
}

// j = 1 + v² alone has no solution: the point never converges and the run must end.
TEST(SolvePoint, PointThatNeverConvergesEndsTheRun) {
  EngineFixture f;
  // Newton gives v' = (v² - 1) / (2v): 0.1, -4.95, -2.37, -0.98, 0.02 and so on. It cannot settle,
  // as 1 + v² has no real root.
  f.Add("R1", {"1", "0"}, {1, 0, 1});
  ASSERT_TRUE(f.Finish());
  f.settings.CBusargmin = false;
  EXPECT_EQ(f.Run(), RunOutcome::kFailed);
  EXPECT_TRUE(f.Logged("Não convergiu em t=0 (#0)"));
  EXPECT_FALSE(f.Logged("Terminado"));
  EXPECT_EQ(f.TableLines(), std::vector<std::string>{"t 1 "});
}

TEST(SolvePoint, ConvergenceErrorIsRelativeAboveOneAndAbsoluteBelow) {
  EngineFixture f;
  f.Node("1");
  f.Node("2");
  f.Node("3");
  ASSERT_TRUE(f.Finish());
  Engine& e = *f.engine;
  // Index 0 is ground. With three unknowns, column 4 of the system is the right-hand side, where
  // the new solution is read from.
  e.Approximation = {0, 10, 0.5, -3};
  e.system.At(1, 4) = 10.5;
  e.system.At(2, 4) = 0.5005;
  e.system.At(3, 4) = -3;
  MeasureConvergence(e, 1e-3);
  // The change of 0.5 is divided by the new value 10.5, not by the old 10.
  EXPECT_NEAR(e.MaxError, 0.5 / 10.5, 1e-15);
  EXPECT_EQ(e.WorstVariable, 1);
  EXPECT_TRUE(e.NotConverged[1]);
  EXPECT_FALSE(e.NotConverged[2]);  // 0.0005 absolute
  EXPECT_FALSE(e.NotConverged[3]);
  // Measuring also takes the new solution over as the approximation, so the second call below
  // compares against these values.
  EXPECT_EQ(e.Approximation[2], 0.5005);
  // Now only unknown 2 moves, from 0.5005 to 0.5020. The other two repeat their values and have
  // error 0.
  e.system.At(2, 4) = 0.5020;
  e.system.At(1, 4) = 10.5;
  e.system.At(3, 4) = -3;
  MeasureConvergence(e, 1e-3);
  EXPECT_NEAR(e.MaxError, 0.0015, 1e-12);
  EXPECT_EQ(e.WorstVariable, 2);
}

TEST(Transient, NoiseFollowsTheSeedTakenFromTheClock) {
  // Each call builds a fresh fixture, so the clock value is the only thing that differs between
  // runs. The checks inside are EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  auto table = [](long clock) {
    EngineFixture f;
    f.fakeClock = clock;
    f.AddSource("V1", "1", "0", 'N', {1});
    f.Add("R1", {"1", "0"}, {1});
    EXPECT_TRUE(f.Finish());
    f.SetTiming(1e-3, 1e-4, 1);
    EXPECT_EQ(f.Run(), RunOutcome::kSucceeded);
    return f.TableRows();
  };
  const auto first = table(77), again = table(77), other = table(78);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  // Column 0 is the time, column 1 the voltage of node 1. The noise starts after this row, so the
  // bounds below, set by the amplitude of 1, are checked from row 1.
  EXPECT_EQ(first[0][1], 0);  // the initial analysis
  for (size_t i = 1; i < first.size(); ++i) {
    EXPECT_GE(first[i][1], -1);
    EXPECT_LE(first[i][1], 1);
  }
}

}  // namespace
