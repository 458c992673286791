#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/parameters_model.h"
#include "circuit/run_settings.h"
#include "engine/convergence_aids.h"
#include "engine/engine_state.h"
#include "foundation/message_log.h"
#include "foundation/run_monitor.h"

namespace {

// A circuit of two nodes, "1" and "2", and one extra current "jV1"; the aids only read its
// variable names and counts. The engine stands at point #3, t = 1 ms.
struct AidFixture {
  std::unique_ptr<Circuit> circuit = std::make_unique<Circuit>();
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  RunSettings settings;
  ParametersControls controls;
  MessageLog log;
  RunMonitor monitor;

  AidFixture() {
    circuit->Reset();
    circuit->VariableTable[1].Set("1");
    circuit->VariableTable[2].Set("2");
    circuit->VariableTable[3].Set("jV1");
    circuit->nodeCount = 2;
    circuit->variableCount = 3;
    engine->CurrentTime = 1e-3;
    engine->AnalysisIndex = 3;
    engine->GminFactor = settings.Efatorgmin;  // as the run sets it at its start
  }

  // One iteration of the Newton-Raphson loop as the aid sees it: count it, set the error
  // that the measure would give (failing at variable 2, or converged), call the aid.
  // Returns false when the loop would stop (converged or given up).
  bool Iterate(bool converges, AidResult* result = nullptr) {
    engine->IterationCount += 1;
    engine->MaxError = converges ? settings.Etole / 10 : 1.0;
    engine->WorstVariable = 2;
    engine->NotConverged[1] = false;
    engine->NotConverged[2] = !converges;
    engine->NotConverged[3] = false;
    const AidResult r =
        ApplyConvergenceAid(MakeRunContext(*circuit, *engine, settings, controls, log, monitor));
    if (result) *result = r;
    return r == AidResult::kContinue && engine->MaxError > settings.Etole;
  }

  std::vector<std::string> LinesStarting(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : log.Lines())
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
  }
};

}  // namespace

TEST(RandomRestarts, GiveUpAfter50RestartsOf50Iterations) {
  AidFixture f;
  f.settings.CBusargmin = false;
  AidResult result = AidResult::kContinue;
  int iterations = 0;
  while (f.Iterate(false, &result)) ++iterations;
  ++iterations;  // the one that gave up
  EXPECT_EQ(result, AidResult::kGiveUp);
  EXPECT_EQ(iterations, 2550);
  EXPECT_EQ(f.engine->RestartCount, 50);
  EXPECT_EQ(f.engine->stats.Randomizations, 50);
  EXPECT_EQ(f.engine->stats.LastRandomizationTime, 1e-3);
  ASSERT_FALSE(f.log.Lines().empty());
  EXPECT_EQ(f.log.Lines().back(), "Não convergiu em t=0.001 (#3) após 50 tentativas. Erro=1 no nó 2");
  EXPECT_EQ(f.log.Lines().size(), 1u);
}

TEST(RandomRestarts, RedrawOnlyTheVariablesThatFailed) {
  AidFixture f;
  f.settings.CBusargmin = false;
  f.settings.Efaixa = 20;
  f.engine->Approximation = {0, 0.25, 0.5, 0.75};
  Random expected = f.engine->random;
  for (int i = 0; i < 49; ++i) ASSERT_TRUE(f.Iterate(false));
  EXPECT_EQ(f.engine->RestartCount, 0);  // nothing before 50 iterations
  EXPECT_EQ(f.engine->Approximation[2], 0.5);
  ASSERT_TRUE(f.Iterate(false));
  EXPECT_EQ(f.engine->RestartCount, 1);
  EXPECT_EQ(f.engine->IterationCount, 0);
  EXPECT_EQ(f.engine->Approximation[1], 0.25);
  EXPECT_EQ(f.engine->Approximation[3], 0.75);
  EXPECT_DOUBLE_EQ(f.engine->Approximation[2], (expected.Next() / 32767.0 * 2 - 1) * 20);
  // A point that converges at its 50th iteration is left alone.
  for (int i = 0; i < 49; ++i) ASSERT_TRUE(f.Iterate(false));
  EXPECT_FALSE(f.Iterate(true));
  EXPECT_EQ(f.engine->RestartCount, 1);
}

TEST(GminStepping, StepsDownByTheFactorUntilAGminNotAbove1em12Converges) {
  AidFixture f;
  f.settings.CBdetalhes = true;
  // Fails without gmin; with gmin it converges at the third iteration of every step.
  int iterations = 0;
  while (f.Iterate(f.engine->GminActive && f.engine->IterationCount >= 2)) ++iterations;
  EXPECT_FALSE(f.engine->GminActive);
  EXPECT_EQ(f.engine->stats.GminUses, 1);
  EXPECT_EQ(f.engine->stats.LastGminTime, 1e-3);
  EXPECT_EQ(f.engine->stats.LastGminIndex, 3);
  EXPECT_EQ(iterations + 1, 50 + 14 * 3);

  EXPECT_EQ(f.log.Lines().front(), "Acionando gmin stepping com gmin=1.1 em t=0.001 (#3)");
  const std::vector<std::string> steps = f.LinesStarting("Gmin stepping convergiu");
  ASSERT_EQ(steps.size(), 13u);
  const char* gmins[] = {"1.1",    "0.11",   "0.011",  "0.0011", "0.00011", "1.1e-05", "1.1e-06",
                         "1.1e-07", "1.1e-08", "1.1e-09", "1.1e-10", "1.1e-11", "1.1e-12", "1.1e-13"};
  for (size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(steps[i], std::string("Gmin stepping convergiu com gmin=") + gmins[i] +
                            " em t=0.001 (#3) após 3 iterações. Reduzindo gmin para " +
                            gmins[i + 1]);
  EXPECT_EQ(f.log.Lines().back(),
            "Terminando gmin stepping com gmin=1.1e-13 em t=0.001 (#3) após 3 iterações");
  // Each step lists the estimate after its line.
  EXPECT_EQ(f.log.Lines()[2], "1: 0");
  EXPECT_EQ(f.log.Lines()[4], "jV1: 0");
}

TEST(GminStepping, FailuresBackOffBySquareRootsUntilTheMinimumFactor) {
  AidFixture f;
  f.settings.CBdetalhes = true;
  // Converges only at the first gmin, 1.1; fails at everything below (the last back-off
  // reaches 0.11·10^(31/32) ≈ 1.02).
  AidResult result = AidResult::kContinue;
  while (f.Iterate(f.engine->GminActive && f.engine->Gmin > 1.05 && f.engine->IterationCount >= 2,
                   &result)) {
  }
  EXPECT_EQ(result, AidResult::kGiveUp);
  const std::vector<std::string> backOffs = f.LinesStarting("Não convergiu em t=0.001 (#3) usando");
  const char* factors[] = {"3.16228", "1.77828", "1.33352", "1.15478", "1.07461"};
  ASSERT_EQ(backOffs.size(), 5u);
  double gmin = 0.11;
  for (int i = 0; i < 5; ++i) {
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "Não convergiu em t=0.001 (#3) usando gmin=%g. Tentando aumentar gmin por %s "
                  "e recalcular.",
                  gmin, factors[i]);
    EXPECT_EQ(backOffs[i], expected);
    gmin *= std::pow(10.0, std::pow(0.5, i + 1));
  }
  char last[200];
  std::snprintf(last, sizeof last, "Não convergiu em t=0.001 (#3), usando gmin=%g. Erro=1 no nó 2",
                gmin);
  EXPECT_EQ(f.log.Lines().back(), last);
  EXPECT_EQ(f.engine->RestartCount, 0);
}

TEST(GminStepping, WithoutCBdetalhesStepsSilently) {
  AidFixture f;
  while (f.Iterate(f.engine->GminActive && f.engine->IterationCount >= 2)) {
  }
  EXPECT_TRUE(f.log.Lines().empty());
}

TEST(GminStepping, EachConvergenceReadsTheFactorFromTheWindowAgain) {
  AidFixture f;
  // Start stepping, then let the factor back off once before the first convergence.
  for (int i = 0; i < 50; ++i) f.Iterate(false);
  ASSERT_TRUE(f.engine->GminActive);
  for (int i = 0; i < 50; ++i) f.Iterate(false);
  EXPECT_NEAR(f.engine->GminFactor, std::sqrt(10.0), 1e-12);
  const double before = f.engine->Gmin;

  f.controls.Efatorgmin.SetText("100");
  f.Iterate(true);
  EXPECT_EQ(f.engine->GminFactor, 100);
  EXPECT_DOUBLE_EQ(f.engine->Gmin, before / 100);
  EXPECT_EQ(f.engine->MaxError, 2 * f.settings.Etole);  // the loop goes on

  // A box holding no factor above 1 would leave gmin in place for ever: the run's own
  // factor, validated when the run started, is kept.
  for (const char* text : {"0", "", "1", "0.5"}) {
    SCOPED_TRACE(text);
    f.controls.Efatorgmin.SetText(text);
    const double gmin = f.engine->Gmin;
    f.Iterate(true);
    EXPECT_EQ(f.engine->GminFactor, 10);
    EXPECT_DOUBLE_EQ(f.engine->Gmin, gmin / 10);
  }
}

namespace {

// Nodes 1, 2, 3 and the extra current 4; N1 from 1 to 2 (middle breakpoints 0.5 and 1.5 V),
// S1 from 2 to 3, R1 from 3 to ground.
struct GminTermsFixture : AidFixture {
  GminTermsFixture() {
    circuit->VariableTable[3].Set("3");
    circuit->VariableTable[4].Set("jV1");
    circuit->nodeCount = 3;
    circuit->variableCount = 4;
    circuit->elementCount = 3;
    auto set = [&](int i, const char* name, int a, int b) {
      Element& e = circuit->ElementTable[i];
      e.name.Set(name);
      e.a = a;
      e.b = b;
    };
    set(1, "N1", 1, 2);
    circuit->ElementTable[1].value = {0, 0, 0.5, 1, 1.5, 2, 3, 5};
    set(2, "S1", 2, 3);
    set(3, "R1", 3, 0);
    engine->system.n = 4;
    engine->system.Clear();
    engine->GminActive = true;
    engine->Gmin = 1e-3;
  }
  double M(int r, int c) const { return engine->system.Cell(r, c); }
  double Rhs(int r) const { return engine->system.Cell(r, 5); }
  void Flag(std::initializer_list<int> variables) {
    engine->NotConverged.fill(false);
    for (int k : variables) engine->NotConverged[k] = true;
  }
};

}  // namespace

TEST(GminTerms, InParallelWithNAndSWhoseNodesFailed) {
  GminTermsFixture f;
  f.Flag({1});
  StampGminTerms(*f.engine, *f.circuit, f.settings);
  // N1 (node 1 failed): gmin in series with the mean middle breakpoint, 1 V.
  EXPECT_EQ(f.M(1, 1), 1e-3);
  EXPECT_EQ(f.M(1, 2), -1e-3);
  EXPECT_EQ(f.M(2, 2), 1e-3);
  EXPECT_DOUBLE_EQ(f.Rhs(1), 1e-3 * 1.0);
  EXPECT_DOUBLE_EQ(f.Rhs(2), -1e-3 * 1.0);
  // S1 (nodes 2, 3 converged): nothing; R1 is never concerned.
  EXPECT_EQ(f.M(3, 3), 0.0);
  EXPECT_EQ(f.M(2, 3), 0.0);

  f.engine->system.Clear();
  f.settings.CBtodos = true;
  f.settings.CBfontegmin = false;
  StampGminTerms(*f.engine, *f.circuit, f.settings);
  EXPECT_EQ(f.M(2, 2), 2e-3);  // N1 and S1
  EXPECT_EQ(f.M(3, 3), 1e-3);
  EXPECT_EQ(f.Rhs(1), 0.0);

  f.engine->system.Clear();
  f.settings.CBgminpar = false;
  StampGminTerms(*f.engine, *f.circuit, f.settings);
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(f.M(r, c), 0.0);
}

TEST(GminTerms, OnNodesToGroundNeverOnExtraCurrentRows) {
  struct Case {
    bool todos;
    std::initializer_list<int> failed;
    double expected[5];  // diagonal of rows 1..4
  };
  const Case cases[] = {
      {false, {2, 4}, {0, 0, 1e-3, 0, 0}},
      {true, {}, {0, 1e-3, 1e-3, 1e-3, 0}},
      {true, {4}, {0, 1e-3, 1e-3, 1e-3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.todos);
    GminTermsFixture f;
    f.settings.CBgminpar = false;
    f.settings.CBgminnos = true;
    f.settings.CBtodos = c.todos;
    f.Flag(c.failed);
    StampGminTerms(*f.engine, *f.circuit, f.settings);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(f.M(k, k), c.expected[k]) << k;
    EXPECT_EQ(f.M(1, 2), 0.0);
  }
}
