// The further aids where gmin stepping or the restarts give up (#32): junction limiting at a
// time point, source stepping at the initial analysis, the CBoutrosauxilios box, and the
// line that names the unknowns of a zero pivot.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "circuit/netlist_reader.h"
#include "circuit/resolve_settings.h"
#include "support/engine_fixture.h"

namespace {

std::string ExampleText(const char* name) {
  std::ifstream in(std::filesystem::path(VORN_EXAMPLES_DIR) / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads the netlist text into the fixture, with the settings of its .TRAN line and the
// parameters window's defaults (as a batch run takes them), at most maxPoints points.
struct AidedRun {
  RunOutcome outcome = RunOutcome::kNotStarted;
  std::vector<std::string> log;    // from "Calculando..." on
  std::vector<std::string> table;  // every line
};

AidedRun RunText(const std::string& text, bool otherAids, long maxPoints = 1000000,
            const char* control = nullptr, const char* value = nullptr) {
  EngineFixture f;
  if (control != nullptr) {
    EXPECT_TRUE(SetParameterControl(f.controls, control, value));
  }
  f.controls.CBoutrosauxilios.SetChecked(otherAids);
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  AnalysisCommand command;
  const bool read = ReadNetlist(*f.circuit, f.log, f.controls, file, "teste.net", command);
  std::fclose(file);
  AidedRun run;
  if (!read || !command.commandFound || !f.Finish()) {
    ADD_FAILURE() << "not read";
    return run;
  }
  const double step = command.Epasso / double(command.Einterno);
  f.SetTiming(std::min(command.Etempo, double(maxPoints) * step), command.Epasso,
              command.Einterno);
  f.settings.RGmetodo = command.RGmetodo;
  f.settings.Eordem = command.Eordem;
  f.settings.CBUIC = command.CBUIC;
  ReadEngineSettings(f.controls, f.settings);
  run.outcome = f.Run();
  const auto& lines = f.log.Lines();
  auto start = std::find(lines.begin(), lines.end(), "Calculando...");
  run.log.assign(start, lines.end());
  run.table = f.TableLines();
  return run;
}

size_t Count(const std::vector<std::string>& lines, const std::string& start) {
  return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.rfind(start, 0) == 0;
  }));
}

// The textbook astable: with the box unchecked it ends at the first switching as gmin
// stepping gives up; checked, the same log and rows go on from there, each switching where
// gmin stepping gives up converges with junction limiting, and the statistics count them.
TEST(OtherAids, TheTextbookAstableRunsAndUncheckedEndsAsBefore) {
  const std::string text = ExampleText("multivibrador_classico.net");
  const AidedRun plain = RunText(text, false);
  const AidedRun aided = RunText(text, true);
  ASSERT_EQ(plain.outcome, RunOutcome::kFailed);
  ASSERT_FALSE(plain.log.empty());
  EXPECT_EQ(plain.log.back().rfind("Não convergiu em t=9.7e-05 (#97), usando gmin=", 0), 0u)
      << plain.log.back();
  EXPECT_EQ(Count(plain.log, "Tentando"), 0u);

  ASSERT_EQ(aided.outcome, RunOutcome::kSucceeded);
  ASSERT_GT(aided.log.size(), plain.log.size());
  EXPECT_TRUE(std::equal(plain.log.begin(), plain.log.end(), aided.log.begin()));
  EXPECT_EQ(aided.log[plain.log.size()],
            "Tentando limitação das tensões de junção em t=9.7e-05 (#97).");
  EXPECT_EQ(aided.log[plain.log.size() + 1],
            "A limitação das tensões de junção convergiu em t=9.7e-05 (#97).");
  ASSERT_LT(plain.table.size(), aided.table.size());
  EXPECT_TRUE(std::equal(plain.table.begin(), plain.table.end(), aided.table.begin()));
  EXPECT_EQ(aided.table.size(), 5002u);

  const size_t tried = Count(aided.log, "Tentando limitação das tensões de junção em t=");
  EXPECT_GE(tried, 5u);  // most of the 15 switchings in 5 ms
  EXPECT_EQ(Count(aided.log, "A limitação das tensões de junção convergiu em t="), tried);
  const std::string uses = "Usos da limitação de junções: " + std::to_string(tried);
  ASSERT_GE(aided.log.size(), 2u);
  EXPECT_EQ(aided.log[aided.log.size() - 2], uses);
  EXPECT_EQ(aided.log.back().rfind("Terminado com sucesso em", 0), 0u);

  // The same table at every run: the restarts of the aid draw from a generator seeded by
  // the point, not by the clock.
  EXPECT_EQ(RunText(text, true).table, aided.table);
}

// A run that the specified aids carry to its end is the same with the box checked or not,
// byte for byte (the examples' full checks are the snapshot's; here 300 points of each).
TEST(OtherAids, NeverActWhereTheSpecifiedAidsSucceed) {
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VORN_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".net") continue;
    const std::string text = ExampleText(entry.path().filename().string().c_str());
    if (text.find(".TRAN") == std::string::npos) continue;
    const AidedRun plain = RunText(text, false, 300);
    if (plain.outcome != RunOutcome::kSucceeded) continue;
    const AidedRun aided = RunText(text, true, 300);
    EXPECT_EQ(aided.log, plain.log) << entry.path();
    EXPECT_EQ(aided.table, plain.table) << entry.path();
    ++compared;
  }
  EXPECT_GT(compared, 20);
}

// An N element with a negative slope: Newton from the initial estimate cycles between its
// segments and gmin stepping without terms (CBgminpar unchecked) gives up; with the
// sources ramped up from 0 every step converges from the one before.
TEST(OtherAids, SourceSteppingSolvesTheInitialAnalysis) {
  const std::string text =
      "N de inclinacao negativa\nV1 1 0 DC 10\nR1 1 2 1000\n"
      "N1 2 0 0 0 2.501 0.007473 2.554 0.000309 4.632 0.008243\n.TRAN 1e-6 1e-6 BE\n";
  const AidedRun plain = RunText(text, false, 1000000, "CBgminpar", "0");
  ASSERT_EQ(plain.outcome, RunOutcome::kFailed);
  const AidedRun aided = RunText(text, true, 1000000, "CBgminpar", "0");
  ASSERT_EQ(aided.outcome, RunOutcome::kSucceeded);
  ASSERT_GE(aided.log.size(), 4u);
  EXPECT_EQ(aided.log[1], plain.log.back());
  EXPECT_EQ(aided.log[2], "Tentando rampa das fontes na análise inicial.");
  EXPECT_EQ(aided.log[3], "A rampa das fontes convergiu na análise inicial.");
  EXPECT_EQ(Count(aided.log, "Usos da limitação"), 0u);  // no junction in it
  ASSERT_EQ(aided.table.size(), 3u);
  // The load line meets the last segment only: v = 4.03529 V, 5.96471 mA.
  EXPECT_EQ(aided.table[1], "0 10 4.03529 -0.00596471");
}

// Where the further aids fail too, the run ends with their report as its last line.
TEST(OtherAids, WhenTheyFailTheRunEndsWithTheirReport) {
  struct Case {
    const char* what;
    const char* text;
    const char* control;
    const char* value;
    const char* last;
  };
  const Case cases[] = {
      // No junction, so no limiting; at 0 V the curve still has its negative slope.
      {"N at the initial analysis",
       "N\nV1 1 0 DC 1\nR1 1 2 10000\n"
       "N1 2 0 0.672 0.002432 1.275 0.001742 3.819 0.004774 4.237 0.006831\n"
       ".TRAN 1e-6 1e-6 BE\n",
       "CBgminpar", "0",
       "A rampa das fontes não convergiu na análise inicial (fontes a 0% de seus valores)."},
      // A floating bridge: with every diode cut off nothing holds the source's nodes.
      {"floating bridge",
       "ponte\nV1 1 2 SIN 0 311 60 0 0 90 100\nRS 1 3 0.5\nD1 3 4 1e-14 0.025\n"
       "D2 2 4 1e-14 0.025\nD3 0 3 1e-14 0.025\nD4 0 2 1e-14 0.025\nC1 4 0 4700e-6\n"
       "RL 4 0 1000\n.TRAN 0.05 2e-5 TRAP\n",
       nullptr, nullptr, "A limitação das tensões de junção não convergiu em t=0.00026 (#13)."},
  };
  for (const Case& c : cases) {
    const AidedRun run = RunText(c.text, true, 1000000, c.control, c.value);
    EXPECT_EQ(run.outcome, RunOutcome::kFailed) << c.what;
    ASSERT_FALSE(run.log.empty()) << c.what;
    EXPECT_EQ(run.log.back(), c.last) << c.what;
  }
}

// After the solver's lines for a zero pivot, the unknowns it involves by name (with the box
// checked).
TEST(OtherAids, AZeroPivotNamesTheUnknownsInvolved) {
  const char* buck =
      "buck ideal\nV1 1 0 DC 12\nVG 5 0 PULSE 0 5 0 1e-7 1e-7 5e-6 1e-5 1000\n"
      "S1 1 2 5 0 2.5\nD1 0 2\nL1 2 3 100e-6\nC1 3 0 100e-6\nR1 3 0 10\n.TRAN 1e-3 1e-7 ";
  struct Case {
    std::string text;
    const char* line;
  };
  const Case cases[] = {
      // The switch closes while the diode conducts: a loop of the source, the switch and
      // the diode, whose currents the line names.
      {std::string(buck) + "BE\n", "(variáveis envolvidas: jd1, jV1, js1)"},
      // Forward Euler makes the inductor a current source: with the switch open and the
      // diode cut off its current has no path from the switch's node.
      {std::string(buck) + "FE\n", "(variáveis envolvidas: 2, jL1)"},
      {"so uma fonte de corrente\nR1 1 0 1000\nI1 0 2 DC 1\n.TRAN 1e-3 1e-4 BE\n",
       "(variáveis envolvidas: 2)"},
  };
  for (const Case& c : cases) {
    const AidedRun run = RunText(c.text, true);
    ASSERT_GE(run.log.size(), 3u) << c.line;
    EXPECT_EQ(run.log.back(), c.line);
    EXPECT_EQ(run.log[run.log.size() - 2],
              "Análise interrompida. Verifique se o circuito está correto.");
    EXPECT_EQ(run.log[run.log.size() - 3].rfind("Possível sistema singular. Pivot=0", 0), 0u);
    // Unchecked, the run ends with the solver's lines, as it always did.
    const AidedRun plain = RunText(c.text, false);
    ASSERT_EQ(plain.log.size() + 1, run.log.size()) << c.line;
    EXPECT_TRUE(std::equal(plain.log.begin(), plain.log.end(), run.log.begin())) << c.line;
  }
}

}  // namespace
