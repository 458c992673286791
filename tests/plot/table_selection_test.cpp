#include "plot/table_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/curve_loader.h"
#include "support/analysis_run.h"

namespace {

// "Copiar" after a run lists its table with an X column the table has: "t" for a transient
// table, as the field says; the first column (the swept element, "f") for the tables of the
// DC sweep and of the frequency analysis, which have no "t" (the line used to name "t", and
// "Plotar" answered "Coluna t não encontrada.").
TEST(TableSelection, CopyListsAnXColumnTheTableHas) {
  const char* circuit = "divisor\nV1 1 0 DC 1\nR1 1 2 1000\nR2 2 0 1000\nC1 2 0 1e-6\n";
  struct Case {
    const char* commands;
    const char* line;
  };
  const Case cases[] = {
      {".TRAN 1e-3 1e-4 BE\n", "div.tab t 2"},
      {".DC V1 0 1 0.5\n", "div.dc.tab V1 2"},
      {".DC R2 100 200 100 V1 0 1 1\n", "div.dc.tab R2 2"},
      {".AC V1 DEC 2 1 100\n", "div.ac.tab f dB(2)"},
  };
  for (const Case& c : cases) {
    AnalysisRun run("div", std::string(circuit) + c.commands);
    ASSERT_EQ(run.outcome, RunOutcome::kSucceeded) << c.commands;
    PlotState& plot = run.app->plot;
    plot.Ecoly.SetText(std::string(c.line).ends_with(")") ? "dB(2)" : "2");
    CopyCurveLine(plot);
    EXPECT_EQ(plot.Memo1.Lines().back(), c.line);
    EXPECT_EQ(plot.Ecolx.Text(), "t");  // the field itself stays
    EXPECT_TRUE(LoadCurves(plot, run.app->log, run.host)) << run.app->log.Lines().back();
  }

  // Another X than "t", columns by number, or a table that cannot be read: Ecolx as it is.
  AnalysisRun run("div", std::string(circuit) + ".DC V1 0 1 0.5\n");
  PlotState& plot = run.app->plot;
  plot.Ecolx.SetText("x");
  CopyCurveLine(plot);
  plot.Ecolx.SetText("t");
  plot.CBnomes.SetChecked(false);
  CopyCurveLine(plot);
  plot.CBnomes.SetChecked(true);
  plot.OpenDialog1.SetFileName("nenhuma.tab");
  CopyCurveLine(plot);
  plot.OpenDialog1.SetFileName(".");
  CopyCurveLine(plot);
  const std::vector<std::string> lines = plot.Memo1.Lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{"div.dc.tab x 1", "div.dc.tab t 1", "nenhuma.tab t 1",
                                      ". t 1"}));
}

// "Curvas dos passos" lists every step's DC table with its swept column, and the list plots.
TEST(TableSelection, StepCurvesOfADcSweepListTheSweptColumn) {
  AnalysisRun run("passos", "passos\nV1 1 0 DC 1\nR1 1 2 1000\nR2 2 0 1000\n.DC V1 0 1 0.5\n"
                            ".STEP R2 LIST 1k 2k\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  PlotState& plot = run.app->plot;
  plot.Ecoly.SetText("2");
  ASSERT_TRUE(FillStepCurves(plot, run.app->log));
  const std::vector<std::string> lines = plot.Memo1.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "passos_p1.dc.tab V1 2 R2=1000");
  EXPECT_EQ(lines[2], "passos_p2.dc.tab V1 2 R2=2000");
  EXPECT_TRUE(LoadCurves(plot, run.app->log, run.host)) << run.app->log.Lines().back();
}

}  // namespace
