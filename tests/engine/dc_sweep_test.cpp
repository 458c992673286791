/*
 * Runs small netlists containing a .DC command through the whole program and checks the outcome,
 * the log lines and the saved table against values worked out by hand. In most tests an
 * AnalysisRun takes a base name and the netlist text, runs them, and is then asked for the table
 * by its suffix. The interrupted sweep instead builds the App itself, because it needs a host with
 * its own monitor, and the replot test sets up the plot window before it starts the run. The log
 * texts are compared in full or by prefix, so rewording a message in the engine breaks these
 * tests.
 */
#include "engine/dc_sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/run_monitor.h"
#include "support/analysis_run.h"

namespace {

// The command is written in lower case, yet the column and the log carry the name V1 as the
// element line spells it. From 0 to 0.7 in steps of 0.01 there are 70 steps and so 71 rows.
TEST(DcSweep, ADiodesCurveIsItsExponential) {
  AnalysisRun run("diodo", "diodo\nV1 1 0 DC 0\nD1 1 0 1e-14 0.025\n.dc v1 0 0.7 0.01\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  EXPECT_EQ(run.host.waits, 0);  // .DC alone does not wait for "Aplicar"
  const Table dc = run.Read(".dc.tab");
  EXPECT_EQ(dc.headerLine, "V1 1 jV1 ");
  ASSERT_EQ(dc.rows.size(), 71u);
  for (size_t r = 0; r < dc.rows.size(); ++r) {
    const double v = dc.At(r, "V1");
    EXPECT_NEAR(v, 0.01 * double(r), 1e-12);
    EXPECT_EQ(dc.At(r, "1"), v);
    // At v = 0 the expected current is exactly 0 and the relative tolerance vanishes with it, so
    // the 1e-22 term is what leaves that row any margin. The minus sign is there because jV1 is
    // negative while the source delivers current.
    const double expected = 1e-14 * std::expm1(v / 0.025);
    EXPECT_NEAR(-dc.At(r, "jV1"), expected, 1e-5 * expected + 1e-22) << v;
  }
  EXPECT_EQ(dc.rows.back()[0], 0.7);  // the last value is stop itself
  EXPECT_TRUE(run.Logged("Varredura DC: V1 de 0 a 0.7, passo 0.01."));
  EXPECT_TRUE(run.Logged("Terminado com sucesso em 0 s. Resultados salvos em diodo.dc.tab."));
  EXPECT_EQ(run.app->plot.OpenDialog1.FileName(), "diodo.dc.tab");
}

// 100 to 10k in steps of 100 gives 100 rows. The netlist's own R2 of 5 lies outside the swept
// range, so finding 5 afterwards proves that it was restored. Elements are numbered from 1 in
// netlist order, which makes R2 number 3.
TEST(DcSweep, AResistorOfADividerGivesVR2OverR1PlusR2AndGetsItsValueBack) {
  // The values take the netlist's scale suffixes and units.
  AnalysisRun run("div", "divisor\nV1 1 0 DC 10\nR1 1 2 1000\nR2 2 0 5\n.DC R2 100 10k 100Ohm\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  const Table dc = run.Read(".dc.tab");
  ASSERT_EQ(dc.rows.size(), 100u);
  for (size_t r = 0; r < dc.rows.size(); ++r) {
    const double r2 = dc.At(r, "R2");
    EXPECT_NEAR(dc.At(r, "2"), 10 * r2 / (1000 + r2), 5e-6 * 10) << r2;
  }
  EXPECT_EQ(run.app->circuit.ElementTable[3].value[0], 5);  // the netlist's value again
}

// The first sweep of the command is the inner one and varies fastest, so V1 follows r % 3 and I1
// follows r / 3. Row 4, for example, has V1 = 1 V and I1 = 2 mA, hence 2 V at node 2 and 0.5 V at
// node 3.
TEST(DcSweep, ANestedSweepWritesOneBlockForEachOuterValue) {
  AnalysisRun run("fam",
                  "familia\nV1 1 0 DC 7\nI1 0 2 DC 0\nR1 2 0 1000\nR2 1 3 1000\nR3 3 0 1000\n"
                  ".DC V1 0 2 1 I1 1e-3 3e-3 1e-3\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  const Table dc = run.Read(".dc.tab");
  EXPECT_EQ(dc.headerLine, "V1 I1 1 2 3 jV1 ");
  ASSERT_EQ(dc.rows.size(), 9u);
  for (size_t r = 0; r < 9; ++r) {
    const double v = double(r % 3), i = 1e-3 * double(r / 3 + 1);
    EXPECT_EQ(dc.At(r, "V1"), v);
    EXPECT_NEAR(dc.At(r, "I1"), i, 1e-15);
    EXPECT_NEAR(dc.At(r, "2"), i * 1000, 1e-9);
    EXPECT_NEAR(dc.At(r, "3"), v / 2, 1e-9);
  }
  EXPECT_TRUE(run.Logged("Varredura DC: V1 de 0 a 2, passo 1; I1 de 0.001 a 0.003, passo 0.001."));
  EXPECT_TRUE(run.Logged("Total de pontos: 9."));
}

TEST(DcSweep, EachErrorHasItsMessageMarksTheLineAndWritesNoTable) {
  struct Case {
    const char* command;
    const char* message;
  };
  // R1 from -1 in steps of 0.5 meets zero at its third value. From -0.3 in steps of 0.1 the sum
  // only comes within rounding of zero, and that must be refused too. The point counts include
  // both ends and multiply when nested: 1001 values of V1 times 1000 of R1 are 1001000, printed as
  // 1.001e+06.
  const Case cases[] = {
      {".DC V9 0 1 0.1", "Elemento V9 do comando .DC não encontrado."},
      {".DC D1 0 1 0.1",
       "O elemento D1 do comando .DC não é uma fonte independente (V ou I) nem um resistor "
       "linear."},
      {".DC R2 0 1 0.1",
       "O elemento R2 do comando .DC não é uma fonte independente (V ou I) nem um resistor "
       "linear."},
      {".DC R1 -1 1 0.5", "O resistor R1 teria resistência nula no comando .DC."},
      {".DC R1 -0.3 0.3 0.1", "O resistor R1 teria resistência nula no comando .DC."},
      {".DC V1 0 1 0", "Passo nulo no comando .DC para V1."},
      {".DC V1 0 1 -0.1", "O passo -0.1 do comando .DC não leva V1 de 0 a 1."},
      {".DC V1 1 0 0.1", "O passo 0.1 do comando .DC não leva V1 de 1 a 0."},
      {".DC V1 0 1 1e-6", "O comando .DC pede 1e+06 pontos; o programa só aceita até 100000."},
      {".DC V1 0 1 0.001 R1 1 1000 1",
       "O comando .DC pede 1.001e+06 pontos; o programa só aceita até 100000."},
      {".DC V1 0 1", "Número errado de parâmetros no comando .DC. Lidos 3 e deviam ser 4 ou 8."},
      {".DC V1 0 1 0.1 R1", "Número errado de parâmetros no comando .DC. Lidos 5 e deviam ser 4 ou 8."},
      {".DC V1 0 x 0.1", "Valor inválido no comando .DC: x."},
      {".DC V1 0 1x 0.1", "Valor inválido no comando .DC: 1x."},
      {".DC V1 0 1 0.5 v1 0 1 0.5", "O comando .DC varre o elemento V1 duas vezes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // R2 is defined after the command and must still be recognised, so elements can be looked up
    // only once the whole netlist is read. Its two values keep it from counting as a linear
    // resistor.
    AnalysisRun run("erro", std::string("erro\nV1 1 0 DC 1\nR1 1 2 1000\nD1 2 0 1e-14 0.025\n") +
                                c.command + "\nR2 2 0 1 2\n");
    EXPECT_EQ(run.outcome, RunOutcome::kNotStarted);
    EXPECT_EQ(run.app->log.Lines().back(), c.message);
    EXPECT_EQ(run.app->circuit.lineNumber, 5);
    EXPECT_FALSE(run.Read(".dc.tab").exists);
  }
  // Exactly 100000 points are accepted.
  AnalysisRun most("muitos", "t\nV1 1 0 DC 1\nR1 1 0 1000\n.DC V1 1 100000 1\n");
  EXPECT_EQ(most.outcome, RunOutcome::kSucceeded);
  EXPECT_EQ(most.Read(".dc.tab").rows.size(), 100000u);
}

// A batch host whose monitor asks for a stop at its first service of a run, as "Interromper
// análise" pressed at once would, and records what it saw.
class StoppingHost : public BatchHost {
 public:
  class StopAtBegin : public RunMonitor {
   public:
    std::vector<RunProgress> seen;

   protected:
    // The progress is recorded before the stop is requested, so the first entry shows the run as
    // it began. Later services that find the run no longer running are still recorded, but request
    // nothing.
    void Service() override {
      seen.push_back(Progress());
      if (Progress().Running()) RequestStop(StopReason::kUser);
    }
  };
  RunMonitor& Monitor() override { return monitor; }
  StopAtBegin monitor;
};

// The stop is requested at the first service, yet point #1 is completed and its row written, so
// the table holds the header and one whole row.
TEST(DcSweep, AStopKeepsWholeRowsAndTheProgressNamesTheSweptSource) {
  ScratchFolder folder("vorn_dc_stop");
  StoppingHost host;
  std::unique_ptr<App> app = MakeApp(host);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the analysis opens it.
  std::ofstream("parar.net") << "t\nV1 1 0 DC 1\nR1 1 0 1000\n.DC V1 0 5 0.01\n";
  app->form1.OpenDialog1.SetFileName("parar.net");
  EXPECT_EQ(AnalyzeNetlist(*app), RunOutcome::kInterrupted);
  EXPECT_EQ(app->log.Lines().back(),
            "Análise interrompida pelo usuário em V1=0 V (#1). Resultados parciais salvos em "
            "parar.dc.tab.");
  std::ifstream in("parar.dc.tab");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"V1 1 jV1 ", "0 0 0"}));
  ASSERT_FALSE(host.monitor.seen.empty());
  const RunProgress& begun = host.monitor.seen.front();
  EXPECT_EQ(RunStatusText(begun).rfind("V1 = 0 V de 5 V", 0), 0u) << RunStatusText(begun);
  // 5 V in steps of 0.01 V is 500 steps, 501 points with both ends.
  EXPECT_EQ(begun.total, 501);
  EXPECT_EQ(host.monitor.seen.back().state, RunState::kInterrupted);
}

TEST(DcSweep, TheAnalysesRunInTheOrderOpDcTranAc) {
  AnalysisRun run("todas", "todas\n.AC V1 DEC 1 10 100\n.TRAN 1e-3 1e-4 BE\n.DC V1 0 1 0.5\n"
                           "V1 1 0 DC 1\nR1 1 2 1000\nC1 2 0 1e-6\n.OP\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  std::vector<std::string> saved;
  // Keeps the last word of each success line, which is the file name with the sentence's full stop
  // still attached.
  for (const std::string& line : run.app->log.Lines())
    if (line.rfind("Terminado com sucesso", 0) == 0) saved.push_back(line.substr(line.rfind(' ') + 1));
  EXPECT_EQ(saved, (std::vector<std::string>{"todas.op.tab.", "todas.dc.tab.", "todas.tab.",
                                             "todas.ac.tab."}));
  ASSERT_EQ(run.app->results.count, 4);
  EXPECT_EQ(run.app->results.results[1].kind, AnalysisKind::kDcSweep);
  EXPECT_EQ(*run.app->results.LastTable(), "todas.ac.tab");
  // The sweep gave the source its own value back: the transient run sees 1 V.
  EXPECT_NEAR(run.Read(".tab").rows.back()[1], 1.0, 1e-12);
}

}  // namespace

namespace {

TEST(DcSweep, ReplotAfterTheRunDrawsTheFreshTable) {
  AnalysisRun run;
  // The plot options and the curve line must be in place before Run, since the replot happens as
  // part of it. The line names a table that does not exist yet, then the x column and the y
  // column.
  run.app->plot.CBreplotar.SetChecked(true);
  run.app->plot.CBnomes.SetChecked(true);
  run.app->plot.Memo1.SetLines({"rep.dc.tab V1 1"});
  run.Run("rep", "t\nV1 1 0 DC 1\nR1 1 0 1000\n.DC V1 0 1 0.1\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  ASSERT_TRUE(run.app->plot.table->curvesLoaded);
  EXPECT_EQ(run.app->plot.table->curves[1].rowCount, 11);
  EXPECT_EQ(run.app->plot.table->curves[1].xColumn, 1);
}

}  // namespace

namespace {

// The values differ only in the seventh decimal: with six significant digits 1.0000001 would be
// written as 1 and neighbouring rows would tie.
TEST(DcSweep, TheSweptColumnTellsFineStepsApart) {
  AnalysisRun run("fino", "fino\nV1 1 0 DC 1\nR1 1 0 1000\n.DC V1 1 1.000001 1e-7\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  const Table dc = run.Read(".dc.tab");
  ASSERT_EQ(dc.rows.size(), 11u);
  for (size_t r = 1; r < dc.rows.size(); ++r) EXPECT_GT(dc.rows[r][0], dc.rows[r - 1][0]);
}

TEST(DcSweep, ASweepAcrossZeroReachesZero) {
  AnalysisRun run("zero", "zero\nV1 1 0 DC 1\nR1 1 0 1000\n.DC V1 -0.3 0.3 0.1\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  const Table dc = run.Read(".dc.tab");
  ASSERT_EQ(dc.rows.size(), 7u);
  // Row 3 is the middle of the seven and is compared exactly, while its neighbours may carry
  // rounding error.
  EXPECT_EQ(dc.At(3, "V1"), 0);  // not the 5.55e-17 of -0.3 + 3 * 0.1
  EXPECT_EQ(dc.At(3, "1"), 0);
  EXPECT_NEAR(dc.At(2, "V1"), -0.1, 1e-15);
  EXPECT_NEAR(dc.At(4, "V1"), 0.1, 1e-15);
}

}  // namespace

namespace {

// A point without a solution (R2 = -R1 makes the divider singular) keeps the solver's own
// lines and is named by its swept values and its number, with the rows the table kept.
TEST(DcSweep, AFailedPointIsNamedByItsSweptValuesAndNumber) {
  struct Case {
    const char* command;
    const char* line;
    size_t rows;
  };
  // In the first case R2 takes -2000, -1500, -1000 and -500, so point 3 fails after two rows. In
  // the nested case three values of R2 times two of V1 make 6 points, and the failure comes at
  // point 2, while V1 is still 5 V.
  const Case cases[] = {
      {".DC R2 -2000 -500 500",
       "Ponto 3 de 4 da varredura DC sem solução: R2=-1000 Ω. A tabela tem os 2 pontos "
       "anteriores.",
       2},
      {".DC R2 -1000 -500 500",
       "Ponto 1 de 2 da varredura DC sem solução: R2=-1000 Ω. A tabela não tem pontos.", 0},
      {".DC R2 -1500 -500 500 V1 5 10 5",
       "Ponto 2 de 6 da varredura DC sem solução: R2=-1000 Ω, V1=5 V. A tabela tem o ponto "
       "anterior.",
       1},
  };
  for (const Case& c : cases) {
    AnalysisRun run("falha", std::string("falha\nV1 1 0 DC 10\nR1 1 2 1000\nR2 2 0 1000\n") +
                                 c.command + "\n");
    EXPECT_EQ(run.outcome, RunOutcome::kFailed) << c.command;
    const auto& lines = run.app->log.Lines();
    // The checks below index back from the end by up to four; with fewer lines the unsigned
    // subtraction would wrap round.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.back(), c.line);
    EXPECT_EQ(lines[lines.size() - 4], "Possível sistema singular. Pivot=0 na análise # 0");
    EXPECT_EQ(lines[lines.size() - 3],
              "Análise interrompida. Verifique se o circuito está correto.");
    EXPECT_EQ(run.Read(".dc.tab").rows.size(), c.rows) << c.command;
  }
}

}  // namespace
