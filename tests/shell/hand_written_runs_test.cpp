// Whole runs of hand-written netlists: what the suffixes, the new waveforms and the first
// columns' digits do to the tables, and where the table goes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/batch_host.h"
#include "support/scratch_folder.h"

namespace {

// A netlist run as "Abrir" runs it, and its table read back: the first column as text, the
// rest as numbers.
struct HandRun {
  ScratchFolder folder{"vorn_hand"};
  BatchHost host;
  std::unique_ptr<App> app = MakeApp(host);
  RunOutcome outcome = RunOutcome::kNotStarted;
  std::vector<std::string> header;
  std::vector<std::string> first;
  std::vector<std::vector<double>> rows;

  void Go(const std::string& netlist, const std::string& text, const std::string& table) {
    std::ofstream(netlist) << text;
    app->form1.OpenDialog1.SetFileName(netlist);
    outcome = AnalyzeNetlist(*app);
    std::ifstream in(table);
    std::string line;
    if (!std::getline(in, line)) return;
    std::istringstream words(line);
    for (std::string w; words >> w;) header.push_back(w);
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string t;
      fields >> t;
      first.push_back(t);
      std::vector<double>& row = rows.emplace_back(1, std::strtod(t.c_str(), nullptr));
      for (double v; fields >> v;) row.push_back(v);
    }
  }
  double Column(const std::string& name, size_t row) const {
    for (size_t c = 0; c < header.size(); ++c)
      if (header[c] == name) return rows.at(row)[c];
    ADD_FAILURE() << "no column " << name;
    return NAN;
  }
  // The row whose first value is nearest t.
  size_t RowAt(double t) const {
    size_t best = 0;
    for (size_t i = 0; i < rows.size(); ++i)
      if (std::fabs(rows[i][0] - t) < std::fabs(rows[best][0] - t)) best = i;
    return best;
  }
};

TEST(HandWrittenRun, SuffixesGiveTheValuesMeant) {
  HandRun r;
  r.Go("r.net", "R de 10k\nV1 1 0 10\nR1 1 0 10k\n.tran 1m 0.1m be\n", "r.tab");
  ASSERT_EQ(r.outcome, RunOutcome::kSucceeded);
  EXPECT_NEAR(r.Column("jV1", 1), -1e-3, 1e-9);  // 10 V across 10 kΩ

  HandRun ac;
  ac.Go("ac.net", "RC\nV1 1 0 DC 0\nR1 1 2 1k\nC1 2 0 1u\n.AC V1 DEC 10 10 100k\n", "ac.ac.tab");
  ASSERT_EQ(ac.outcome, RunOutcome::kSucceeded);
  ASSERT_EQ(ac.rows.size(), 41u);
  EXPECT_EQ(ac.first.front(), "10");
  EXPECT_EQ(ac.first.back(), "100000");
}

TEST(HandWrittenRun, PwlExpAndSffmDriveTheTransientAndTheOperatingPoint) {
  HandRun r;
  r.Go("w.net",
       "fontes\nV1 a 0 PWL(0 0 1m 1 2m 1 3m 0)\nR1 a 0 1k\nV2 b 0 PWL(1m 3 2m 0)\nR2 b 0 1\n"
       "V3 c 0 EXP(0 1 0.5m 0.2m 2m 0.3m)\nR3 c 0 1\nI4 0 d SFFM(0.5 2 1k 3 200)\nR4 d 0 1\n"
       ".TRAN 4m 10u BE\n",
       "w.tab");
  ASSERT_EQ(r.outcome, RunOutcome::kSucceeded);
  // The operating point: each source's value at t = 0, the first PWL value before its first
  // time.
  EXPECT_NEAR(r.Column("a", 0), 0, 1e-9);
  EXPECT_NEAR(r.Column("b", 0), 3, 1e-9);
  EXPECT_NEAR(r.Column("d", 0), 0.5, 1e-9);
  const double pi = std::numbers::pi;
  for (double t : {0.5e-3, 1.5e-3, 2.5e-3, 3.5e-3}) {
    const size_t row = r.RowAt(t);
    const double tr = r.rows[row][0];
    const double a = tr < 1e-3 ? tr / 1e-3 : tr < 2e-3 ? 1 : tr < 3e-3 ? (3e-3 - tr) / 1e-3 : 0;
    EXPECT_NEAR(r.Column("a", row), a, 1e-5) << tr;
    double c = tr < 0.5e-3 ? 0 : 1 - std::exp(-(tr - 0.5e-3) / 0.2e-3);
    if (tr >= 2e-3) c -= 1 - std::exp(-(tr - 2e-3) / 0.3e-3);
    EXPECT_NEAR(r.Column("c", row), c, 1e-5) << tr;
    const double d = 0.5 + 2 * std::sin(2 * pi * 1e3 * tr + 3 * std::sin(2 * pi * 200 * tr));
    EXPECT_NEAR(r.Column("d", row), d, 1e-5) << tr;
  }

  // In .AC a PWL source is an exciting source like the others.
  HandRun ac;
  ac.Go("wac.net", "divisor\nV1 1 0 PWL(0 0 1 1)\nR1 1 2 1k\nR2 2 0 1k\n.AC V1 LIN 2 10 20\n",
        "wac.ac.tab");
  ASSERT_EQ(ac.outcome, RunOutcome::kSucceeded);
  EXPECT_NEAR(ac.Column("dB(2)", 0), 20 * std::log10(0.5), 1e-4);
}

TEST(HandWrittenRun, FirstColumnsKeepConsecutiveRowsApart) {
  HandRun fine;
  fine.Go("fino.net", "fino\nV1 1 0 PULSE(0 1 0 1n 1n 5m 10m)\nR1 1 0 1\n.TRAN 0.02 1e-8 BE\n",
          "fino.tab");
  ASSERT_EQ(fine.outcome, RunOutcome::kSucceeded);
  ASSERT_EQ(fine.rows.size(), 2000001u);
  size_t repeats = 0, backwards = 0;
  for (size_t i = 1; i < fine.rows.size(); ++i) {
    repeats += fine.first[i] == fine.first[i - 1];
    backwards += fine.rows[i][0] <= fine.rows[i - 1][0];
  }
  EXPECT_EQ(repeats, 0u);
  EXPECT_EQ(backwards, 0u);
  EXPECT_EQ(fine.first.back(), "0.02");
  EXPECT_EQ(fine.first[1999999], "0.01999999");
  std::filesystem::remove("fino.tab");

  HandRun narrow;
  narrow.Go("lin.net", "LIN estreito\nI1 0 1 DC 1\nR1 1 0 1k\n.AC I1 LIN 21 10e6 10.00002e6\n",
            "lin.ac.tab");
  ASSERT_EQ(narrow.outcome, RunOutcome::kSucceeded);
  ASSERT_EQ(narrow.rows.size(), 21u);
  EXPECT_EQ(narrow.first.front(), "1e+07");
  for (size_t i = 1; i < 21; ++i)
    EXPECT_DOUBLE_EQ(narrow.rows[i][0], 10e6 + double(i)) << narrow.first[i];

  // The swept value of .DC, in steps of 1e-6 from 10.
  HandRun dc;
  dc.Go("dc.net", "DC estreito\nV1 1 0 DC 1\nR1 1 0 1k\n.DC V1 10 10.00002 1e-6\n", "dc.dc.tab");
  ASSERT_EQ(dc.outcome, RunOutcome::kSucceeded);
  ASSERT_EQ(dc.rows.size(), 21u);
  EXPECT_EQ(dc.first.front(), "10");
  EXPECT_EQ(dc.first[1], "10.000001");
  for (size_t i = 1; i < 21; ++i) EXPECT_LT(dc.rows[i - 1][0], dc.rows[i][0]) << dc.first[i];
}

TEST(HandWrittenRun, ANetlistInADottedFolderWritesItsTableBesideItself) {
  HandRun r;
  std::filesystem::create_directory("joao.silva");
  r.Go("joao.silva/amp.net", "amp\nV1 1 0 1\nR1 1 0 1\n.TRAN 1e-3 1e-4 BE\n",
       "joao.silva/amp.tab");
  ASSERT_EQ(r.outcome, RunOutcome::kSucceeded);
  EXPECT_FALSE(r.rows.empty());
  EXPECT_FALSE(std::filesystem::exists("joao.tab"));
}

// A lower-case "uic" uses the initial conditions: the capacitor starts at its IC.
TEST(HandWrittenRun, ALowerCaseUicUsesTheInitialConditions) {
  for (const char* word : {"uic", "UIC", ""}) {
    SCOPED_TRACE(word);
    HandRun r;
    r.Go("ic.net", "RC\nV1 1 0 1\nR1 1 2 1k\nC1 2 0 1u IC=0\n.tran 1m 1u be 1 " +
                       std::string(word) + "\n",
         "ic.tab");
    ASSERT_EQ(r.outcome, RunOutcome::kSucceeded);
    EXPECT_NEAR(r.Column("2", 0), *word != '\0' ? 0 : 1, 1e-3);
  }
}

// Two outputs of one run that are one file: the run is refused before anything is written,
// with both named; outputs of distinct names run as ever.
TEST(HandWrittenRun, TwoOutputsOfOneRunOnOneFileAreRefusedBeforeTheRun) {
  const std::string rc = "RC\nV1 1 0 SIN(0 1 1k)\nR1 1 2 1k\nC1 2 0 1u\n";
  const struct {
    const char* commands;  // after the elements
    const char* table;     // Etabela, the transient table from the window
    const char* message;   // the refusal, or nullptr when the run goes on
    std::vector<const char*> written;
  } cases[] = {
      {".AC V1 DEC 10 1 1k\n", "n.ac.tab",
       "A tabela da análise no tempo (n.ac.tab) e a tabela da resposta em frequência (n.ac.tab) "
       "seriam o mesmo arquivo: nenhuma análise foi feita.",
       {}},
      {".OP\n", "./n.op.tab",
       "A tabela do ponto de operação (n.op.tab) e a tabela da análise no tempo (./n.op.tab) "
       "seriam o mesmo arquivo: nenhuma análise foi feita.",
       {}},
      {".DC V1 0 1 0.5\n", "sub/../n.dc.tab",
       "A tabela da varredura DC (n.dc.tab) e a tabela da análise no tempo (sub/../n.dc.tab) "
       "seriam o mesmo arquivo: nenhuma análise foi feita.",
       {}},
      {".MEAS TRAN vmax MAX v(2)\n", "n.meas",
       "A tabela da análise no tempo (n.meas) e as medidas (n.meas) seriam o mesmo arquivo: "
       "nenhuma análise foi feita.",
       {}},
      {".FOUR 1k v(2)\n", "n.four",
       "A tabela da análise no tempo (n.four) e os componentes de Fourier (n.four) seriam o "
       "mesmo arquivo: nenhuma análise foi feita.",
       {}},
      // Each step's tables, named alike: n_p1.ac.tab for both.
      {".AC V1 DEC 10 1 1k\n.STEP R1 LIST 1k 2k\n", "n.ac.tab",
       "A tabela da análise no tempo do passo 1 (n_p1.ac.tab) e a tabela da resposta em "
       "frequência do passo 1 (n_p1.ac.tab) seriam o mesmo arquivo: nenhuma análise foi feita.",
       {}},
      // Distinct names: every output written.
      {".AC V1 DEC 10 1 1k\n.MEAS TRAN vmax MAX v(2)\n.FOUR 1k v(2)\n", "outra.tab", nullptr,
       {"outra.tab", "n.ac.tab", "n.meas", "n.four"}},
      {".AC V1 DEC 10 1 1k\n.STEP R1 LIST 1k 2k\n", "n.tab", nullptr,
       {"n_p1.tab", "n_p2.tab", "n_p1.ac.tab", "n_p2.ac.tab"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commands);
    HandRun r;
    std::filesystem::create_directory("sub");
    r.app->form1.CBignorar.SetChecked(true);
    r.app->form2.Etempo.SetText("1e-3");
    r.app->form2.Epasso.SetText("1e-5");
    r.app->form2.Etabela.SetText(c.table);
    r.Go("n.net", rc + c.commands, c.table);
    if (c.message != nullptr) {
      EXPECT_EQ(r.outcome, RunOutcome::kNotStarted);
      EXPECT_EQ(r.app->log.Lines().back(), c.message);
      EXPECT_FALSE(std::filesystem::exists(c.table));
    } else {
      EXPECT_EQ(r.outcome, RunOutcome::kSucceeded) << r.app->log.Lines().back();
    }
    for (const char* file : c.written) EXPECT_TRUE(std::filesystem::exists(file)) << file;
  }
}

}  // namespace
