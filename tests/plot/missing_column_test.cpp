// "Plotar" of a frequency table with "Variável Y" at its default `1`: after "Coluna 1 não
// encontrada." one more line names the columns that hold node 1 (dB(1) and fase(1)). Other
// missing columns get no such line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/curve_loader.h"
#include "plot/table_selection.h"
#include "support/analysis_run.h"

namespace {

TEST(MissingColumn, AFrequencyTableNamesTheColumnsOfTheNode) {
  const char* circuit = "divisor\nV1 1 0 DC 1\nR1 1 2 1000\nR2 2 0 1000\n";
  struct Case {
    const char* commands;
    const char* y;
    std::vector<std::string> last;  // the log's last lines after "Plotar"
  };
  const Case cases[] = {
      {".AC V1 DEC 2 1 100\n", "1",
       {"Coluna 1 não encontrada.",
        "Na tabela 1, de frequência, as colunas de 1 são dB(1) e fase(1)."}},
      {".AC V1 DEC 2 1 100\n", "jV1",
       {"Coluna jV1 não encontrada.",
        "Na tabela 1, de frequência, as colunas de jV1 são dB(jV1) e fase(jV1)."}},
      // No such unknown, or not a frequency table: the line as it was, alone.
      {".AC V1 DEC 2 1 100\n", "9", {"Colunas: f dB(1) fase(1) dB(2) fase(2) dB(jV1) fase(jV1) ",
                                     "Coluna 9 não encontrada."}},
      {".TRAN 1e-3 1e-4 BE\n", "9", {"Colunas: t 1 2 jV1 ", "Coluna 9 não encontrada."}},
      {".TRAN 1e-3 1e-4 BE\n", "dB(1)", {"Colunas: t 1 2 jV1 ", "Coluna dB(1) não encontrada."}},
  };
  for (const Case& c : cases) {
    AnalysisRun run("div", std::string(circuit) + c.commands);
    ASSERT_EQ(run.outcome, RunOutcome::kSucceeded) << c.commands;
    PlotState& plot = run.app->plot;
    plot.Ecoly.SetText(c.y);
    CopyCurveLine(plot);
    EXPECT_FALSE(LoadCurves(plot, run.app->log, run.host));
    const std::vector<std::string>& lines = run.app->log.Lines();
    ASSERT_GE(lines.size(), c.last.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - long(c.last.size()), lines.end()), c.last)
        << c.commands << " Y=" << c.y;
  }
}

}  // namespace
