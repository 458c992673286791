// The sparse LU gives the tables of the dense elimination: every example and regression
// netlist with ".AC" run with the dense solver, with the sparse one forced, and with the
// solver a run chooses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "circuit/netlist_reader.h"
#include "foundation/message_log.h"
#include "frequency/frequency_fixture.h"
#include "frequency/frequency_table.h"
#include "frequency/sparse_sweep.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Number(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// The netlists with a frequency analysis.
std::vector<std::filesystem::path> FrequencyNetlists() {
  std::vector<std::filesystem::path> found;
  for (const char* folder : {"/examples", "/tests/regress/ac"})
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VORN_SOURCE_DIR) + folder)) {
      const std::filesystem::path& p = entry.path();
      if (p.extension() != ".net") continue;
      const std::string text = ReadFile(p);
      if (text.find("\n.AC ") != std::string::npos || text.find("\n.ac ") != std::string::npos)
        found.push_back(p);
    }
  return found;
}

struct Result {
  std::vector<std::string> lines, log;
  bool sparse = false;
};

Result RunWith(const std::filesystem::path& netlist, ComplexSolver solver) {
  FrequencyRun run;
  run.app->frequency.system.solver = solver;
  const std::string name = netlist.stem().string();
  run.Run(name, ReadFile(netlist));
  Result r;
  r.sparse = run.app->frequency.system.sparsePath;
  // The table the analysis wrote (a stepped netlist's: its last step's).
  std::istringstream table(ReadFile(run.app->frequency.tableName));
  for (std::string line; std::getline(table, line);) r.lines.push_back(line);
  for (std::string line : run.app->log.Lines()) {
    const size_t at = line.find("Terminado com sucesso em ");
    if (at != std::string::npos) line = line.substr(0, at) + line.substr(line.find(" s.", at));
    r.log.push_back(line);
  }
  EXPECT_EQ(run.outcome, RunOutcome::kSucceeded) << name;
  return r;
}

// The frequency's dB and phase of every unknown, at full precision, by one solver over the
// sweep of the last run, from the matrices it left.
std::vector<double> SweepValues(App& app, ComplexSolver solver) {
  FrequencyState& state = app.frequency;
  const int n = app.circuit.variableCount;
  state.system.solver = solver;
  EXPECT_EQ(StartSmallSignalSweep(state, n), solver == ComplexSolver::kSparse);
  double threshold = 1e-15;
  MessageLog log;
  std::vector<double> values;
  const FrequencyCommand& ac = app.command.ac;
  const long count = long(FrequencyCount(ac));
  std::vector<double> omegas;
  for (long i = 0; i < count; ++i) omegas.push_back(2.0 * std::numbers::pi * SweepFrequency(ac, i));
  for (long i = 0; i < count; ++i) {
    const size_t ahead = std::min<size_t>(kSolvedAhead, size_t(count - 1 - i));
    EXPECT_EQ(SolveSmallSignal(state, n, omegas[size_t(i)], threshold, int(i + 1), log,
                               std::span(&omegas[size_t(i)] + 1, ahead)),
              0);
    for (int k = 1; k <= n; ++k) {
      const ComplexSystem& s = state.system;
      values.push_back(MagnitudeDb(s.SolutionRe(k), s.SolutionIm(k)));
      values.push_back(PhaseDegrees(s.SolutionRe(k), s.SolutionIm(k)));
    }
  }
  EXPECT_TRUE(log.Lines().empty());
  return values;
}

std::string Text(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", x);
  return text;
}

// Every netlist run with each solver: the same outcome, log and table size; then each dB
// and phase of the sweep within 1e-9 of the dense one, relative, or absolute in dB and
// degrees for values below 1: a level or a phase near zero is an absolute quantity (1e-9 dB
// is a relative change of 1.2e-10 in the magnitude), where both solvers show their rounding.
// The texts ("%g", as the table writes them) may then differ only where a value lies that
// close to a rounding boundary of its sixth digit.
TEST(FrequencySolvers, TheSparseLuWritesTheDenseEliminationsTables) {
  const std::vector<std::filesystem::path> netlists = FrequencyNetlists();
  ASSERT_GE(netlists.size(), 7u);  // 2 examples, 5 regression decks
  int chosenSparse = 0, textDifferences = 0;
  size_t numbers = 0;
  for (const std::filesystem::path& netlist : netlists) {
    const std::string name = netlist.filename().string();
    const Result dense = RunWith(netlist, ComplexSolver::kDense);
    const Result chosen = RunWith(netlist, ComplexSolver::kChoose);
    EXPECT_FALSE(dense.sparse);
    EXPECT_EQ(dense.log, chosen.log) << name;
    EXPECT_EQ(dense.lines.size(), chosen.lines.size()) << name;
    ASSERT_FALSE(dense.lines.empty());
    EXPECT_EQ(dense.lines[0], chosen.lines[0]) << name;
    chosenSparse += chosen.sparse;

    FrequencyRun run;
    run.Run(netlist.stem().string(), ReadFile(netlist));
    const std::vector<double> a = SweepValues(*run.app, ComplexSolver::kDense);
    const std::vector<double> b = SweepValues(*run.app, ComplexSolver::kSparse);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size(), (dense.lines.size() - 1) * size_t(2 * run.app->circuit.variableCount));
    numbers += a.size();
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_LE(std::fabs(a[i] - b[i]), 1e-9 * std::max({std::fabs(a[i]), std::fabs(b[i]), 1.0}))
          << name << " value " << i << ": " << Number(a[i]) << " " << Number(b[i]);
      textDifferences += Text(a[i]) != Text(b[i]);
    }
  }
  EXPECT_GE(chosenSparse, 1);
  std::printf("%zu numbers in %zu sweeps; %d texts differ, all within the tolerance\n", numbers,
              netlists.size(), textDifferences);
}

}  // namespace
