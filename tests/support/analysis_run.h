#pragma once

// A netlist written into a scratch folder and run as "Abrir" would run it, without windows;
// any of its tables read back by column name.
//
//   AnalysisRun run("div", "t\nV1 1 0 DC 10\nR1 1 2 1000\nR2 2 0 1000\n.OP\n");
//   EXPECT_EQ(run.outcome, RunOutcome::kSucceeded);
//   Table op = run.Read(".op.tab");
//   double v2 = op.At(0, "2");

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/batch_host.h"
#include "support/scratch_folder.h"

struct Table {
  bool exists = false;
  std::string headerLine;
  std::vector<std::string> header;
  std::vector<std::vector<double>> rows;

  int Column(const std::string& name) const {
    for (size_t i = 0; i < header.size(); ++i)
      if (header[i] == name) return int(i);
    ADD_FAILURE() << "no column " << name << " in " << headerLine;
    return 0;
  }
  double At(size_t row, const std::string& column) const {
    if (row >= rows.size()) {
      ADD_FAILURE() << "no row " << row;
      return NAN;
    }
    return rows[row][size_t(Column(column))];
  }
};

// Counts the waits for "Aplicar", which it presses at once.
class WaitCountingHost : public BatchHost {
 public:
  bool WaitForParameters(ParametersControls& controls) override {
    ++waits;
    return BatchHost::WaitForParameters(controls);
  }
  int waits = 0;
};

struct AnalysisRun {
  ScratchFolder folder{"vorn_analysis"};
  WaitCountingHost host;
  std::unique_ptr<App> app = MakeApp(host);
  RunOutcome outcome = RunOutcome::kNotStarted;
  std::string name;

  AnalysisRun() = default;
  AnalysisRun(const std::string& netlistName, const std::string& netlist) {
    Run(netlistName, netlist);
  }

  void Run(const std::string& netlistName, const std::string& netlist) {
    name = netlistName;
    std::ofstream(name + ".net") << netlist;
    app->form1.OpenDialog1.SetFileName(name + ".net");
    // The success line gives whole seconds of the wall clock: held still, so that a run that
    // crosses a second on a loaded machine logs "em 0 s" too.
    app->engine.clock = [] { return 0L; };
    outcome = AnalyzeNetlist(*app);
  }

  // The table NAME + suffix (".op.tab", ".dc.tab", ".tab").
  Table Read(const std::string& suffix) const {
    Table t;
    std::ifstream in(name + suffix);
    std::string line;
    if (!std::getline(in, line)) return t;
    t.exists = true;
    t.headerLine = line;
    std::istringstream words(line);
    for (std::string w; words >> w;) t.header.push_back(w);
    while (std::getline(in, line)) {
      std::istringstream numbers(line);
      std::vector<double>& row = t.rows.emplace_back();
      for (double v; numbers >> v;) row.push_back(v);
    }
    return t;
  }

  bool Logged(const std::string& text) const {
    for (const std::string& line : app->log.Lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // The lines from the first that starts with `first` on, `count` of them.
  std::vector<std::string> LinesFrom(const std::string& first, size_t count) const {
    const auto& lines = app->log.Lines();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(first, 0) == 0)
        return {lines.begin() + long(i), lines.begin() + long(std::min(lines.size(), i + count))};
    return {};
  }
};
