#pragma once

// A run with ".STEP": the list of analyses walked once for each value of the stepped element,
// every step writing its own tables (NAME_p1.tab, NAME_p1.ac.tab, …).

#include <functional>
#include <string>

#include "engine/run_context.h"
#include "shell/analyze_netlist.h"

struct App;
struct StepCommand;

// The table of step `step` (1-based): "_p<step>" before the first "." of the file name
// (rc.ac.tab → rc_p2.ac.tab), at the end when it has none; a folder's dots never count.
std::string StepTableName(const std::string& table, int step);
// Every table name of the run for that step.
RunFileNames StepFileNames(const RunFileNames& names, int step);

// Walks the analyses (walk, with the step's file names) at every value, logging
// "Passo 2 de 5: R1 = 2000" before each step and how many steps succeeded at the end. A
// failed step does not end the series; a stop (Esc, a signal) ends it after the analysis it
// stopped, and so does an analysis that could not start. kSucceeded only when every step
// succeeded; kInterrupted when stopped; kNotStarted when the element cannot be stepped or
// the first step could not start.
//   beginStep, when set, is told the element's name and the value before each step's walk
// (the measures lead their rows with it).
struct StepHooks {
  std::function<void(const char* element, double value)> beginStep;
};
RunOutcome RunParameterSteps(App& app, const StepCommand& step, const RunFileNames& names,
                             const std::function<RunOutcome(const RunFileNames&)>& walk,
                             const StepHooks& hooks = {});
