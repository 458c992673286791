#pragma once

#include <string>

#include "engine/transient.h"

struct App;

// The netlist name with ".net" added when it has no "." of its own, and the result-table
// name: the netlist name up to its first "." plus ".tab". A "." or ".." path component
// does not count as a dot for either rule.
struct RunFileNames {
  std::string netlist;
  std::string table;
};
RunFileNames DeriveFileNames(const std::string& dialogName);

// One complete analysis of the current netlist (OpenDialog1 of the main window).
RunOutcome AnalyzeNetlist(App& app);
