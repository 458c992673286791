#include "engine/operating_point.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/analysis_run.h"

namespace {

TEST(OperatingPoint, ADividerIsExactAndLoggedWithNamesValuesAndUnits) {
  AnalysisRun run("div", "divisor\nV1 1 0 DC 12\nR1 1 2 1000\nR2 2 0 2000\n.op\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  EXPECT_EQ(run.host.waits, 0);  // .OP alone does not wait for "Aplicar"
  EXPECT_EQ(run.LinesFrom("Calculando...", 5),
            (std::vector<std::string>{"Calculando...", "Ponto de operação:", "1 = 12 V",
                                      "2 = 8 V", "jV1 = -0.004 A"}));
  EXPECT_TRUE(run.Logged("Terminado com sucesso em 0 s. Resultados salvos em div.op.tab."));
  const Table op = run.Read(".op.tab");
  EXPECT_EQ(op.headerLine, "1 2 jV1 ");
  ASSERT_EQ(op.rows.size(), 1u);
  EXPECT_EQ(op.At(0, "2"), 12.0 * 2000 / 3000);
  EXPECT_EQ(op.At(0, "jV1"), -12.0 / 3000);
  EXPECT_FALSE(run.Read(".tab").exists);  // no transient run
  EXPECT_EQ(run.app->plot.OpenDialog1.FileName(), "div.op.tab");
}

TEST(OperatingPoint, DeviceLinesGiveCurrentsVoltagesAndRegions) {
  // A diode to a resistor, a bipolar transistor with a fixed base current, a MOS transistor
  // with its drain resistor, and one of each in another region.
  AnalysisRun run("dev",
                  "dispositivos\n"
                  "V1 1 0 DC 5\nR1 1 2 1000\nD1 2 0 1e-14 0.025\n"
                  "V2 4 0 DC 5\nI1 0 5 DC 1e-5\nQ1 4 5 0 NPN\n"
                  "V3 7 0 DC 2\nV4 8 0 DC 5\nR4 8 6 1000\nM1 6 7 0 0 NMOS 1e-6 1e-5\n"
                  "V5 9 0 DC 0.05\nI2 0 10 DC 1e-4\nQ2 9 10 0 NPN\n"
                  "M2 8 0 0 0 NMOS\n"
                  ".OP\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  const Table op = run.Read(".op.tab");
  const double vd = op.At(0, "2");
  const double id = (5 - vd) / 1000;
  EXPECT_NEAR(id, 1e-14 * std::expm1(vd / 0.025), 5e-5 * id);  // six digits of vd
  const auto deviceLine = [&](const std::string& name) {
    for (const std::string& line : run.app->log.Lines())
      if (line.rfind(name + ": ", 0) == 0) return line;
    return std::string();
  };
  double i = 0, v = 0;
  ASSERT_EQ(std::sscanf(deviceLine("D1").c_str(), "D1: I=%lg A, V=%lg V", &i, &v), 2);
  EXPECT_NEAR(i, id, 1e-5 * id);
  EXPECT_NEAR(v, vd, 1e-5);
  double ic = 0, ib = 0, vbe = 0, vce = 0;
  char region[40] = "";
  const std::string q1 = deviceLine("Q1");
  ASSERT_EQ(std::sscanf(q1.c_str(), "Q1: Ic=%lg A, Ib=%lg A, Vbe=%lg V, Vce=%lg V, região: %39[^\n]",
                        &ic, &ib, &vbe, &vce, region),
            5)
      << q1;
  EXPECT_NEAR(ib, 1e-5, 1e-9);
  EXPECT_NEAR(ic, -op.At(0, "jV2"), 1e-9);
  EXPECT_NEAR(vce, 5, 1e-9);
  EXPECT_STREQ(region, "ativa");
  EXPECT_NE(deviceLine("Q2").find("região: saturação"), std::string::npos) << deviceLine("Q2");
  const std::string m1 = deviceLine("M1");
  double idm = 0, vgs = 0, vds = 0;
  ASSERT_EQ(std::sscanf(m1.c_str(), "M1: Id=%lg A, Vgs=%lg V, Vds=%lg V, região: %39[^\n]", &idm,
                        &vgs, &vds, region),
            4)
      << m1;
  EXPECT_NEAR(idm, (5 - op.At(0, "6")) / 1000, 1e-5 * idm);  // six digits each
  EXPECT_EQ(vgs, 2);
  EXPECT_STREQ(region, "saturação");
  EXPECT_NE(deviceLine("M2").find("região: corte"), std::string::npos) << deviceLine("M2");
}

TEST(OperatingPoint, RegionsOfABipolarTransistorFollowItsJunctions) {
  EXPECT_EQ(BipolarRegionOf(0.7, -4), BipolarRegion::kActive);
  EXPECT_EQ(BipolarRegionOf(0.75, 0.6), BipolarRegion::kSaturation);
  EXPECT_EQ(BipolarRegionOf(0.2, -5), BipolarRegion::kCutOff);
  EXPECT_EQ(BipolarRegionOf(-3, 0.7), BipolarRegion::kReverseActive);
  EXPECT_STREQ(RegionName(BipolarRegion::kReverseActive), "ativa reversa");
  EXPECT_STREQ(RegionName(MosRegion::kTriode), "triodo");
}

TEST(OperatingPoint, RunsBeforeTheTransientAnalysisAndWithoutInitialConditions) {
  // With UIC the transient run starts from the capacitor's 3 V; the operating point never.
  AnalysisRun run("rc", "rc\nV1 1 0 DC 1\nR1 1 2 1000\nC1 2 0 1e-6 IC=3\n.TRAN 1e-3 1e-4 BE 1 UIC\n"
                        ".OP\n");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  const auto& lines = run.app->log.Lines();
  size_t op = 0, tran = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (lines[k] == "Ponto de operação:") op = k;
    if (lines[k].find("Resultados salvos em rc.tab") != std::string::npos) tran = k;
  }
  EXPECT_GT(op, 0u);
  EXPECT_GT(tran, op);
  EXPECT_NEAR(run.Read(".op.tab").At(0, "2"), 1.0, 1e-5);  // C as EG0: 1 V through 1 kΩ
  EXPECT_EQ(run.app->results.count, 2);
  EXPECT_EQ(run.app->results.results[0].kind, AnalysisKind::kOperatingPoint);
  EXPECT_EQ(run.app->results.results[1].table, "rc.tab");
}

TEST(OperatingPoint, ACommandWithWordsIsRefusedOnItsLine) {
  AnalysisRun run("bad", "t\nV1 1 0 DC 1\nR1 1 0 1\n.OP 3\n");
  EXPECT_EQ(run.outcome, RunOutcome::kNotStarted);
  EXPECT_TRUE(run.Logged("Número errado de parâmetros no comando .OP. Lidos 1 e deviam ser 0."));
  EXPECT_EQ(run.app->circuit.lineNumber, 4);
  EXPECT_FALSE(run.Read(".op.tab").exists);
}

}  // namespace
