#pragma once

// The comparison of integration methods: one netlist run with every chosen method at every
// chosen step, and once more as a reference (a high order at a step 16 times smaller than
// the smallest chosen, listed at the same times). Each run writes its own table,
// NAME_cmp_TRAP_h1.tab; one column is compared with the reference at every listed time:
// the largest and the RMS error go to the log and to NAME.cmp, with the order each method
// shows (the slope of log error against log step) beside its nominal order. A run that
// fails stays among the results: it diverged at a time, or its error is larger than the
// signal itself (unstable).

#include <string>
#include <vector>

#include "engine/run_context.h"
#include "frequency/frequency_state.h"
#include "tools/stability_region.h"

// How a run of the comparison ended.
enum class RunVerdict {
  kAccurate,  // finished, error below the signal's size
  kUnstable,  // finished, error above it: "instável"
  kDiverged,  // ended at a point that did not converge or was not finite: "divergiu em t=…"
  kNotRun,    // did not start (its message logged)
};

struct ComparedRun {
  MethodChoice method;
  double step = 0;
  int stepIndex = 0;  // 1-based among the chosen steps: the "h1" of the table's name
  std::string table;
  RunVerdict verdict = RunVerdict::kNotRun;
  double failedAt = 0;  // kDiverged: the time of the point that failed
  double maxError = 0, rmsError = 0;
  std::vector<double> times, values;  // the listed rows of the chosen column
};

struct ComparisonPlan {
  std::vector<MethodChoice> methods;
  std::vector<double> steps;  // in the order given
  std::string column;         // an unknown's name; empty: the first unknown
  bool referenceGiven = false;
  MethodChoice reference;
  double referenceStep = 0;   // 0: the smallest step / 16
};

// What a measured order rests on: the method, its nominal order, the slope over the runs
// that are neither unstable nor at round-off, and how many such runs there were.
struct MeasuredOrder {
  MethodChoice method;
  int nominal = 0;
  double measured = 0;
  int points = 0;  // fewer than 2: no order measured
};

struct ComparisonResult {
  RunOutcome outcome = RunOutcome::kNotStarted;
  ComparedRun reference;
  std::vector<ComparedRun> runs;  // method by method, step by step
  std::vector<MeasuredOrder> orders;
  std::string columnName;
  std::string cmpFile;
  // The natural frequencies λ of the circuit linearised at the end of the reference run
  // (empty, with the reason, when they could not be found).
  std::vector<Complex> eigenvalues;
  std::string eigenvaluesWhy;
};

// "1e-5,5e-6" or "h,h/2,h/4,h/8" (h: the netlist's step). False with the word in `bad`.
[[nodiscard]] bool ParseStepList(const std::string& text, double h, std::vector<double>& steps,
                                 std::string& bad);
// "GEAR6" or "GEAR6@1e-7". False when neither.
[[nodiscard]] bool ParseReference(const std::string& text, MethodChoice& method, double& step);

// Least-squares slope of log(error) against log(step) over the points given.
double FittedSlope(const std::vector<double>& steps, const std::vector<double>& errors);

// Runs the comparison on the circuit as read (its records are restored before every run),
// with `run.settings` as the settings of the netlist (final time and the rest). `base` is
// the tables' stem: NAME of NAME_cmp_TRAP_h1.tab and NAME.cmp.
// `state` holds the matrices of the linearised circuit (the frequency analysis's), from which
// the eigenvalues choose the reference: the highest Gear order whose region holds every hλ at
// the reference step, or TRAP.
ComparisonResult RunComparison(const RunContext& run, const ComparisonPlan& plan,
                               const std::string& base, FrequencyState& state);

// The highest k ≤ 6 with every h·λ inside the region of GEARk (λ = 0 counts as inside), 0 when
// none.
int HighestStableGear(const std::vector<Complex>& eigenvalues, double h);

// The text of the verdict: "ok", "instável", "divergiu em t=0.00123", "não executada".
std::string VerdictText(const ComparedRun& run);
// "TRAP h=1e-06"
std::string RunLabel(const ComparedRun& run);
