#pragma once

// A netlist written into a scratch folder and run as "Abrir" would run it, without windows;
// the frequency table read back by column name.
//
//   FrequencyRun run("rc", "title\nV1 1 0 DC 0\nR1 1 2 1000\nC1 2 0 1e-6\n.AC V1 DEC 10 1 1e5\n");
//   EXPECT_EQ(run.outcome, RunOutcome::kSucceeded);
//   double db = run.At(1000, "dB(2)");

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/run_monitor.h"
#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/batch_host.h"
#include "support/scratch_folder.h"

// Counts the waits for "Aplicar", which it presses at once.
class CountingHost : public BatchHost {
 public:
  bool WaitForParameters(ParametersControls& controls) override {
    ++waits;
    return BatchHost::WaitForParameters(controls);
  }
  int waits = 0;
};

// A batch host whose monitor asks for a stop at its first service of a run (the one at
// its start), as "Interromper análise" pressed at once would, and records what it saw.
class StoppingHost : public BatchHost {
 public:
  class StopAtBegin : public RunMonitor {
   public:
    std::vector<RunProgress> seen;

   protected:
    void Service() override {
      seen.push_back(Progress());
      if (Progress().Running()) RequestStop(StopReason::kUser);
    }
  };
  RunMonitor& Monitor() override { return monitor; }
  StopAtBegin monitor;
};

struct FrequencyRun {
  ScratchFolder folder{"vorn_ac"};
  CountingHost host;
  std::unique_ptr<App> app = MakeApp(host);
  RunOutcome outcome = RunOutcome::kNotStarted;
  std::vector<std::string> header;
  std::vector<std::vector<double>> rows;

  FrequencyRun() = default;
  FrequencyRun(const std::string& name, const std::string& netlist) { Run(name, netlist); }

  std::string netlistText;  // of the last run

  void Run(const std::string& name, const std::string& netlist) {
    netlistText = netlist;
    std::ofstream(name + ".net") << netlist;
    app->form1.OpenDialog1.SetFileName(name + ".net");
    // The success line gives whole seconds of the wall clock: held still, so that a run that
    // crosses a second on a loaded machine logs "em 0 s" too.
    app->engine.clock = [] { return 0L; };
    outcome = AnalyzeNetlist(*app);
    header.clear();
    rows.clear();
    std::ifstream in(name + ".ac.tab");
    std::string line;
    if (!std::getline(in, line)) return;
    headerLine = line;
    std::istringstream words(line);
    for (std::string w; words >> w;) header.push_back(w);
    while (std::getline(in, line)) {
      std::istringstream numbers(line);
      std::vector<double>& row = rows.emplace_back();
      for (double v; numbers >> v;) row.push_back(v);
    }
  }

  int Column(const std::string& name) const {
    for (size_t i = 0; i < header.size(); ++i)
      if (header[i] == name) return int(i);
    ADD_FAILURE() << "no column " << name;
    return 0;
  }
  // The value of a column in the row of the frequency closest to f.
  double At(double f, const std::string& column) const {
    const int c = Column(column);
    size_t best = 0;
    for (size_t i = 0; i < rows.size(); ++i)
      if (std::fabs(rows[i][0] - f) < std::fabs(rows[best][0] - f)) best = i;
    if (rows.empty()) {
      ADD_FAILURE() << "no rows";
      return NAN;
    }
    return rows[best][size_t(c)];
  }
  bool Logged(const std::string& text) const {
    for (const std::string& line : app->log.Lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  int CountLogged(const std::string& text) const {
    int count = 0;
    for (const std::string& line : app->log.Lines())
      if (line.find(text) != std::string::npos) ++count;
    return count;
  }

  std::string headerLine;
};
