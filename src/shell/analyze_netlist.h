#pragma once

#include <string>

#include "engine/run_context.h"

struct App;

// The netlist name with ".net" added when it has no "." of its own, and the result-table
// name: the netlist name up to its first "." plus ".tab" (and the frequency analysis's,
// plus ".ac.tab", the operating point's ".op.tab", the DC sweep's ".dc.tab"). A "." or ".."
// path component does not count as a dot for either rule.
struct RunFileNames {
  std::string netlist;
  std::string table;
  std::string frequencyTable;
  std::string measures;  // NAME.meas: the results of the ".MEAS" lines
  std::string fourier;   // NAME.four: those of the ".FOUR" lines
  std::string operatingPointTable;
  std::string dcTable;
};
RunFileNames DeriveFileNames(const std::string& dialogName);

// While a run is in progress (its time loop services the windows at intervals) or waits for
// "Aplicar", a command that would start another run logs why nothing starts and returns true.
bool RefuseWhileRunWaits(App& app);

// One complete analysis of the current netlist (OpenDialog1 of the main window): closes the
// graph window, resets the tables, opens the netlist, reads it, assigns the extra currents,
// fixes the run settings and runs the transient analysis, then the frequency analysis when
// the netlist holds ".AC" (alone when it holds no ".TRAN" and "Ignorar linha de comando" is
// unchecked); after each analysis, the netlist's ".MEAS" and ".FOUR" lines of it. kSucceeded
// only when every analysis succeeded and every measure was made (a measure that could not
// be made gives kFailed, its tables kept). The netlist file is opened and
// closed here; ReadNetlist reads it and leaves it open.
RunOutcome AnalyzeNetlist(App& app);

// Translates the SPICE deck (ImportSpiceDeck, src/spice) and makes its translation
// NAME.vorn.net the current netlist; false after the logged reason. AnalyzeNetlist calls it
// for a netlist whose extension is .sp, .spice, .cir or .ckt.
bool ImportSpiceForRun(App& app, const std::string& deck);
