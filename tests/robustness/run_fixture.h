/*
 * A test puts a netlist in place with Write, simulates it with Run, then checks the table through
 * Contents and the messages through Logged or LoggedStart. The log belongs to app and grows over
 * successive runs, so a test that judges one run alone has to replace it first.
 */
#pragma once

// Whole runs of AnalyzeNetlist without windows, each in a fresh empty folder that becomes the
// current directory for the test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/batch_host.h"
#include "support/scratch_folder.h"

struct RunInFolder : ::testing::Test {
  BatchHost host;
  // Declared after host, which MakeApp receives: members are built in this order and destroyed in
  // reverse.
  std::unique_ptr<App> app = MakeApp(host);
  ScratchFolder scratch{"vorn_robust"};
  const std::filesystem::path& folder = scratch.path();

  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Contents(const std::string& name) {
    // A file that cannot be opened yields an empty string, just like an empty file.
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  RunOutcome Run(const std::string& netlist) {
    app->form1.OpenDialog1.SetFileName(netlist);
    return AnalyzeNetlist(*app);
  }
  bool Logged(const std::string& line) const {
    for (const std::string& l : app->log.Lines())
      if (l == line) return true;
    return false;
  }
  bool LoggedStart(const std::string& start) const {
    for (const std::string& l : app->log.Lines())
      if (l.rfind(start, 0) == 0) return true;
    return false;
  }
};
