// Runs with ".STEP": the closed forms of a family of circuits (an RC's time constant, an RLC's
// overshoot, a low-pass corner; from the tables and from NAME.meas), each step's own tables, the log, a stop in mid-series and the
// list of curves the table selection makes of the steps.

#include "shell/parameter_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/run_monitor.h"
#include "plot/curve_loader.h"
#include "plot/graph_painter.h"
#include "plot/table_selection.h"
#include "support/analysis_run.h"
#include "support/recording_canvas.h"

namespace {

// The x at which column y of the table first reaches level (linear between rows; on a
// logarithmic x between the logarithms).
double Crossing(const Table& t, const std::string& x, const std::string& y, double level,
                bool logX = false) {
  const int cx = t.Column(x), cy = t.Column(y);
  for (size_t r = 1; r < t.rows.size(); ++r) {
    const double y0 = t.rows[r - 1][size_t(cy)], y1 = t.rows[r][size_t(cy)];
    if ((y0 - level) * (y1 - level) > 0) continue;
    double x0 = t.rows[r - 1][size_t(cx)], x1 = t.rows[r][size_t(cx)];
    if (logX) x0 = std::log(x0), x1 = std::log(x1);
    const double at = x0 + (x1 - x0) * (level - y0) / (y1 - y0);
    return logX ? std::exp(at) : at;
  }
  ADD_FAILURE() << y << " never reaches " << level;
  return NAN;
}

double Largest(const Table& t, const std::string& y) {
  double most = -HUGE_VAL;
  for (const std::vector<double>& row : t.rows) most = std::max(most, row[size_t(t.Column(y))]);
  return most;
}

TEST(StepTableName, PutsTheStepBeforeTheFirstDotOfTheFileName) {
  const char* cases[][2] = {
      {"rc.tab", "rc_p2.tab"},
      {"rc.ac.tab", "rc_p2.ac.tab"},
      {"/home/ana.lab/rc.op.tab", "/home/ana.lab/rc_p2.op.tab"},
      {"c:\\lab.1\\rc.dc.tab", "c:\\lab.1\\rc_p2.dc.tab"},
      {"saida", "saida_p2"},
  };
  for (const auto& [table, stepped] : cases) EXPECT_EQ(StepTableName(table, 2), stepped);
}

TEST(ParameterSteps, TheRcTimeConstantFollowsTheResistance) {
  AnalysisRun run("rc", "RC\nV1 1 0 DC 1\nR1 1 2 1k\nC1 2 0 1u IC=0\n"
                        ".TRAN 20m 1u TRAP 1 UIC\n.STEP R1 LIST 1k 2k 4k\n"
                        ".MEAS TRAN tau WHEN V(2)=0.632120559\n"
                        ".FOUR 50 V(2)\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  const double resistances[] = {1e3, 2e3, 4e3};
  // NAME.meas: one row a step, the stepped value first, τ proportional to R within the
  // table's six digits.
  const Table meas = run.Read(".meas");
  ASSERT_EQ(meas.header, (std::vector<std::string>{"R1", "tau"}));
  ASSERT_EQ(meas.rows.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(meas.At(k, "R1"), resistances[k]);
    EXPECT_NEAR(meas.At(k, "tau") / (resistances[k] * 1e-6), 1, 2e-5) << k;
  }
  // "Plotar" takes NAME.meas as any table: τ against R.
  PlotState& plot = run.app->plot;
  plot.Memo1.SetLines({kCurveListHeading, "rc.meas R1 tau"});
  ASSERT_TRUE(LoadCurves(plot, run.app->log, run.host));
  EXPECT_EQ(plot.table->curves[1].rowCount, 3);
  EXPECT_EQ(plot.table->curves[1].xData[3], 4000);
  EXPECT_NEAR(plot.table->curves[1].yData[3], 4e-3, 1e-8);
  // Each step's Fourier components in a file of its own.
  for (int step = 1; step <= 3; ++step)
    EXPECT_TRUE(run.Read("_p" + std::to_string(step) + ".four").exists) << step;
  EXPECT_FALSE(std::filesystem::exists("rc.four"));
  for (int step = 1; step <= 3; ++step) {
    const Table t = run.Read("_p" + std::to_string(step) + ".tab");
    ASSERT_TRUE(t.exists) << step;
    ASSERT_EQ(t.rows.size(), 20001u);
    // τ = RC where v(2) reaches 1 − 1/e, within the table's six digits.
    const double tau = Crossing(t, "t", "2", 1 - std::exp(-1.0));
    EXPECT_NEAR(tau / (resistances[step - 1] * 1e-6), 1, 2e-5) << step;
  }
  EXPECT_FALSE(std::filesystem::exists("rc.tab"));
  EXPECT_EQ(run.LinesFrom("Passos de R1", 1),
            std::vector<std::string>{"Passos de R1 (3): 1000 2000 4000 Ω."});
  // (A step's Fourier file is written as the next step begins, or at the end.)
  EXPECT_EQ(run.LinesFrom("Passo 2 de 3", 3),
            (std::vector<std::string>{"Passo 2 de 3: R1 = 2000",
                                      "Componentes de Fourier salvos em rc_p1.four.",
                                      "Calculando..."}));
  EXPECT_EQ(run.LinesFrom("Passos terminados", 3),
            (std::vector<std::string>{"Passos terminados com sucesso: 3 de 3.",
                                      "Componentes de Fourier salvos em rc_p3.four.",
                                      "Medidas salvas em rc.meas."}));
}

TEST(ParameterSteps, TheRlcOvershootFollowsTheDamping) {
  // ζ = R/2·√(C/L); the step response overshoots by exp(−πζ/√(1 − ζ²)).
  AnalysisRun run("rlc", "RLC\nV1 1 0 DC 1\nR1 1 2 10\nL1 2 3 1m\nC1 3 0 1u IC=0\n"
                         ".TRAN 2m 0.2u TRAP 1 UIC\n.STEP R1 LIST 10 20 40\n"
                         ".MEAS TRAN pico MAX V(3)\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  const double resistances[] = {10, 20, 40};
  const Table meas = run.Read(".meas");
  for (int step = 1; step <= 3; ++step) {
    const double zeta = resistances[step - 1] / 2 * std::sqrt(1e-6 / 1e-3);
    const double overshoot = std::exp(-std::numbers::pi * zeta / std::sqrt(1 - zeta * zeta));
    const Table t = run.Read("_p" + std::to_string(step) + ".tab");
    EXPECT_NEAR(Largest(t, "3") - 1, overshoot, 2e-4) << step;
    EXPECT_NEAR(meas.At(size_t(step - 1), "pico") - 1, overshoot, 2e-4) << step;
  }
}

TEST(ParameterSteps, ASteppedCapacitorMovesTheLowPassCorner) {
  AnalysisRun run("bode", "RC\nV1 1 0 DC 0\nR1 1 2 1k\nC1 2 0 1u\n.AC V1 DEC 100 1 1e5\n"
                          ".STEP C1 LIST 100n 200n 400n\n.MEAS AC corte WHEN dB(2)=-3.0103\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  const double capacitances[] = {100e-9, 200e-9, 400e-9};
  const Table meas = run.Read(".meas");
  ASSERT_EQ(meas.rows.size(), 3u);
  for (int step = 1; step <= 3; ++step) {
    const Table t = run.Read("_p" + std::to_string(step) + ".ac.tab");
    const double corner = Crossing(t, "f", "dB(2)", -10 * std::log10(2.0), true);
    EXPECT_NEAR(corner * 2 * std::numbers::pi * 1e3 * capacitances[step - 1], 1, 1e-4) << step;
    EXPECT_EQ(meas.At(size_t(step - 1), "C1"), capacitances[step - 1]);
    // Linear interpolation in f between 100 points a decade: within 1e-4 of the corner.
    EXPECT_NEAR(meas.At(size_t(step - 1), "corte") / corner, 1, 1e-4) << step;
  }
}

TEST(ParameterSteps, EveryAnalysisRunsAtEveryStepWithItsOwnTable) {
  AnalysisRun run("div", "div\nV1 1 0 DC 10\nR1 1 2 1k\nR2 2 0 1k\nC1 2 0 1n\n.OP\n"
                         ".DC V1 0 10 5\n.TRAN 1u 0.1u BE\n.AC V1 DEC 1 1 10\n"
                         ".STEP V1 LIN 2 6 2\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  for (int step = 1; step <= 3; ++step) {
    const std::string p = "_p" + std::to_string(step);
    EXPECT_NEAR(run.Read(p + ".op.tab").At(0, "2"), step, 1e-9);  // half of 2, 4, 6 V
    EXPECT_TRUE(run.Read(p + ".dc.tab").exists);
    EXPECT_NEAR(run.Read(p + ".tab").At(0, "2"), step, 1e-6);
    EXPECT_TRUE(run.Read(p + ".ac.tab").exists);
  }
  // The table selection knows every step's tables, by analysis.
  const StepTables& tables = run.app->plot.stepTables;
  ASSERT_EQ(tables.steps.size(), 3u);
  EXPECT_EQ(tables.steps[1].label, "V1=4");
  EXPECT_EQ(tables.steps[1].tables,
            (std::array<std::string, 4>{"div_p2.op.tab", "div_p2.dc.tab", "div_p2.tab",
                                        "div_p2.ac.tab"}));
}

TEST(ParameterSteps, AStopEndsTheSeriesAfterAWholeRowAndNamesTheStep) {
  AnalysisRun run;
  RunMonitor& monitor = run.host.Monitor();
  // Esc as the second step's time loop begins.
  monitor.AddListener([&monitor](const RunProgress& p) {
    if (p.Running() && p.step == 2) monitor.RequestStop(StopReason::kUser);
  });
  run.Run("rc", "RC\nV1 1 0 DC 1\nR1 1 2 1k\nC1 2 0 1u IC=0\n.TRAN 2m 1u BE 1 UIC\n"
                ".STEP R1 LIST 1k 2k 4k\n");
  EXPECT_EQ(run.outcome, RunOutcome::kInterrupted);
  EXPECT_EQ(run.Read("_p1.tab").rows.size(), 2001u);
  const Table stopped = run.Read("_p2.tab");
  ASSERT_TRUE(stopped.exists);
  EXPECT_LT(stopped.rows.size(), 2001u);
  for (const std::vector<double>& row : stopped.rows) EXPECT_EQ(row.size(), 4u);
  EXPECT_FALSE(std::filesystem::exists("rc_p3.tab"));
  EXPECT_TRUE(run.Logged("Série de passos interrompida no passo 2 de 3 (R1 = 2000 Ω); as tabelas "
                         "já gravadas estão completas."));
  EXPECT_EQ(run.app->log.Lines().back(), "Passos terminados com sucesso: 1 de 3.");
}

TEST(ParameterSteps, AStepThatCannotStartEndsTheSeriesAsFailed) {
  AnalysisRun run;
  std::filesystem::create_directory("rc_p2.tab");  // no table can be written there
  run.Run("rc", "RC\nV1 1 0 DC 1\nR1 1 2 1k\nC1 2 0 1u\n.TRAN 1m 1u BE\n.STEP R1 LIST 1k 2k 4k\n");
  EXPECT_EQ(run.outcome, RunOutcome::kFailed);
  EXPECT_TRUE(run.Logged("Série de passos terminada no passo 2 de 3 (R1 = 2000 Ω): a análise não "
                         "pôde começar."));
  EXPECT_EQ(run.app->log.Lines().back(), "Passos terminados com sucesso: 1 de 3.");
  // An element that cannot be stepped ends the run at the command's line, before any step.
  run.Run("d", "D\nV1 1 0 DC 1\nD1 1 0 1e-14 0.025\n.TRAN 1m 1u BE\n.STEP D1 LIST 1 2\n");
  EXPECT_EQ(run.outcome, RunOutcome::kNotStarted);
  EXPECT_EQ(run.app->circuit.lineNumber, 5);
  EXPECT_TRUE(run.app->plot.stepTables.steps.empty());
}

TEST(ParameterSteps, TheProgressTextsNameTheStep) {
  RunProgress p;
  p.state = RunState::kRunning;
  p.total = 100;
  p.done = 50;
  p.time = 0.5;
  p.finalTime = 1;
  p.step = 2;
  p.steps = 5;
  EXPECT_EQ(RunStatusText(p).rfind("passo 2 de 5    t = 0.5 s de 1 s", 0), 0u);
  char line[200];
  FormatProgressLine(p, line, sizeof line);
  EXPECT_EQ(std::string(line).rfind(" 50%  passo 2 de 5  t = 0.5 s de 1 s", 0), 0u);
  p.steps = 0;
  EXPECT_EQ(RunStatusText(p).rfind("t = 0.5 s", 0), 0u);
}

TEST(ParameterSteps, OneActionListsAColumnOfEveryStepAndTheLegendNamesTheValues) {
  AnalysisRun run("rc", "RC\nV1 1 0 DC 1\nR1 1 2 1k\nC1 2 0 1u IC=0\n.TRAN 5m 10u BE 1 UIC\n"
                        ".STEP R1 LIN 500 2.5k 500\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  PlotState& plot = run.app->plot;
  plot.Ecolx.SetText("t");
  plot.Ecoly.SetText("2");
  ASSERT_TRUE(FillStepCurves(plot, run.app->log));
  EXPECT_EQ(plot.Memo1.Lines(),
            (std::vector<std::string>{kCurveListHeading, "rc_p1.tab t 2 R1=500",
                                      "rc_p2.tab t 2 R1=1000", "rc_p3.tab t 2 R1=1500",
                                      "rc_p4.tab t 2 R1=2000", "rc_p5.tab t 2 R1=2500"}));
  ASSERT_TRUE(LoadCurves(plot, run.app->log, run.host));
  ASSERT_EQ(plot.table->curveCount, 5);
  RecordingCanvas canvas(696, 480);
  PaintGraph(plot, canvas);
  std::vector<std::string> legend;
  for (const CanvasCall& c : canvas.calls)
    if (c.kind == CanvasCall::kText && c.text.find("R1=") != std::string::npos)
      legend.push_back(c.text);
  EXPECT_EQ(legend, (std::vector<std::string>{"1: t x 2 (rc_p1.tab)  R1=500",
                                              "2: t x 2 (rc_p2.tab)  R1=1000",
                                              "3: t x 2 (rc_p3.tab)  R1=1500",
                                              "4: t x 2 (rc_p4.tab)  R1=2000",
                                              "5: t x 2 (rc_p5.tab)  R1=2500"}));

  // "Replotar após a análise" lists the steps of the next run again, and draws them.
  plot.CBreplotar.SetChecked(true);
  run.Run("rc", "RC\nV1 1 0 DC 1\nR1 1 2 1k\nC1 2 0 1u IC=0\n.TRAN 5m 10u BE 1 UIC\n"
                ".STEP R1 LIST 1k 3k\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  EXPECT_EQ(plot.Memo1.Lines(),
            (std::vector<std::string>{kCurveListHeading, "rc_p1.tab t 2 R1=1000",
                                      "rc_p2.tab t 2 R1=3000"}));
  EXPECT_EQ(plot.table->curveCount, 2);
  // A list the user changed since is replotted as it stands.
  plot.Memo1.SetLines({kCurveListHeading, "rc_p1.tab t 1"});
  run.Run("rc", "RC\nV1 1 0 DC 1\nR1 1 2 1k\nC1 2 0 1u IC=0\n.TRAN 5m 10u BE 1 UIC\n"
                ".STEP R1 LIST 1k 3k\n");
  EXPECT_EQ(plot.Memo1.Lines(), (std::vector<std::string>{kCurveListHeading, "rc_p1.tab t 1"}));

  // Without steps in the last run there is nothing to list.
  run.Run("rc", "RC\nV1 1 0 DC 1\nR1 1 2 1k\nC1 2 0 1u\n.TRAN 1m 10u BE\n");
  EXPECT_FALSE(FillStepCurves(plot, run.app->log));
  EXPECT_EQ(run.app->log.Lines().back(),
            "A última análise não teve passos (.STEP): não há curvas dos passos.");
}

TEST(ParameterSteps, TheListTakesTheTwentyFirstStepsAndTheAnalysisOfTheDialogsTable) {
  AnalysisRun run("rc", "RC\nV1 1 0 DC 1\nR1 1 2 1k\nC1 2 0 1u\n.TRAN 10u 10u BE\n"
                        ".AC V1 DEC 1 1 10\n.STEP R1 LIN 1k 25k 1k\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  PlotState& plot = run.app->plot;
  ASSERT_TRUE(FillStepCurves(plot, run.app->log));  // the last analysis: .AC
  ASSERT_EQ(plot.Memo1.Lines().size(), 21u);
  // X is the frequency table's own first column, not the "t" it lacks.
  EXPECT_EQ(plot.Memo1.Lines()[20], "rc_p20.ac.tab f 1 R1=20000");
  EXPECT_EQ(run.app->log.Lines().back(), "A lista tem as curvas dos 20 primeiros passos de 25.");
  plot.OpenDialog1.SetFileName("rc_p7.tab");  // "Procurar..." chose a transient table
  ASSERT_TRUE(FillStepCurves(plot, run.app->log));
  EXPECT_EQ(plot.Memo1.Lines()[1], "rc_p1.tab t 1 R1=1000");
}

}  // namespace
