// The example netlists of the semiconductor, switch and gate models, run as the program runs
// them (reader, settings from their .TRAN line, time loop), each from a scratch copy so that
// its table is written there.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/batch_host.h"

namespace {

struct ExampleRun {
  BatchHost host;
  std::unique_ptr<App> app = MakeApp(host);
  RunOutcome outcome = RunOutcome::kNotStarted;
  std::vector<std::string> header;
  std::vector<std::vector<double>> rows;

  // The scratch folder is new, made by mkdtemp from the prefix and the example's name, so that
  // several builds (and a folder left by a test that crashed) never share it.
  explicit ExampleRun(const std::string& name, const std::string& prefix = "vorn_example_") {
    std::string pattern = ::testing::TempDir() + prefix + name + "_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "mkdtemp " << pattern;
      return;
    }
    const std::filesystem::path dir = pattern;
    const std::filesystem::path netlist = dir / (name + ".net");
    std::filesystem::copy_file(std::filesystem::path(VORN_EXAMPLES_DIR) / (name + ".net"), netlist,
                               std::filesystem::copy_options::overwrite_existing);
    app->form1.OpenDialog1.SetFileName(netlist.string());
    outcome = AnalyzeNetlist(*app);
    std::ifstream in(dir / (name + ".tab"));
    std::string line;
    if (std::getline(in, line)) {
      std::istringstream words(line);
      for (std::string w; words >> w;) header.push_back(w);
    }
    while (std::getline(in, line)) {
      std::istringstream numbers(line);
      auto& row = rows.emplace_back();
      for (double v; numbers >> v;) row.push_back(v);
    }
    in.close();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  int Column(const std::string& name) const {
    for (size_t i = 0; i < header.size(); ++i)
      if (header[i] == name) return int(i);
    ADD_FAILURE() << "no column " << name;
    return 0;
  }
  // Smallest and largest value of a column over the rows from time t0 on.
  std::pair<double, double> Range(const std::string& name, double t0) const {
    const int c = Column(name);
    double lo = INFINITY, hi = -INFINITY;
    for (const auto& row : rows)
      if (row[0] >= t0) lo = std::min(lo, row[c]), hi = std::max(hi, row[c]);
    return {lo, hi};
  }
};

}  // namespace

TEST(Examples, RectifierWithFilterHoldsNearThePeakLessOneDrop) {
  ExampleRun run("rectifier_filter");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  const auto [lo, hi] = run.Range("2", 0.06);
  EXPECT_NEAR(hi, 10 - 0.67, 0.03);
  // Ripple about I/(f·C) = 9 mA/(50 Hz · 100 µF) ≈ 1.8 V at most.
  EXPECT_GT(lo, hi - 1.9);
}

TEST(Examples, CommonEmitterAmplifies) {
  ExampleRun run("common_emitter");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  const auto [lo, hi] = run.Range("7", 3e-3);  // output across RL, after the coupling settles
  EXPECT_GT(hi - lo, 50 * 0.02 * 0.5);  // a 20 mV peak-to-peak source, gain well above 25
}

TEST(Examples, CmosInverterInverts) {
  ExampleRun run("cmos_inverter");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  const int in = run.Column("2"), out = run.Column("3");
  for (const auto& row : run.rows) {
    if (row[in] == 0) {
      EXPECT_NEAR(row[out], 5, 1e-3) << row[0];
    }
    if (row[in] == 5 && row[0] > 1.5e-6 && row[0] < 3e-6) {
      EXPECT_NEAR(row[out], 0, 1e-3) << row[0];
    }
  }
}

TEST(Examples, SwitchedCircuitChargesOnlyWhileClosed) {
  ExampleRun run("switched_rc");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  const auto [lo, hi] = run.Range("4", 0.5e-3);
  EXPECT_GT(hi, lo + 0.5);  // charges and discharges with the switch
  EXPECT_LT(hi, 10 * 1000 / 1100.0);  // never above the closed-switch divider
}

TEST(Examples, GateRingOscillates) {
  ExampleRun run("gate_ring");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  const auto [lo, hi] = run.Range("1", 10e-6);
  EXPECT_GT(hi - lo, 2.0);
}

TEST(Examples, NegativeResistanceNeedsGminStepping) {
  ExampleRun run("gmin_negative_resistance");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  EXPECT_EQ(run.app->engine.stats.GminUses, 1);
  EXPECT_NEAR(run.rows.back()[run.Column("2")], 17.0 / 7, 1e-5);
}

// Every example succeeds with the parameters window as it starts (#15: the astable
// multivibrador needed gmin from every node).
TEST(Examples, EveryExampleSucceedsWithTheDefaultSettings) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VORN_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".net") continue;
    ++count;
    const std::string name = entry.path().stem().string();
    ExampleRun run(name, "vorn_every_example_");  // apart from the single examples' tests
    EXPECT_EQ(run.outcome, RunOutcome::kSucceeded) << name << ": " << run.app->log.Lines().back();
  }
  EXPECT_GT(count, 30);
}

TEST(Examples, AstableMultivibratorOscillates) {
  ExampleRun run("multivibrador_astavel");
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded);
  EXPECT_EQ(run.app->engine.stats.GminUses, 0);
  // Each collector swings between saturation (with the drop of its emitter resistor) and the
  // supply.
  for (const char* collector : {"2", "5"}) {
    const auto [lo, hi] = run.Range(collector, 1e-3);
    EXPECT_LT(lo, 1.0) << collector;
    EXPECT_GT(hi, 4.9) << collector;
  }
}
