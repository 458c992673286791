#pragma once

// "Comparar métodos" for the current netlist (OpenDialog1): reads it as a run does, then
// runs the comparison of src/compare with the methods, steps, column and reference given as
// the user typed them.

#include <string>

#include "compare/method_comparison.h"

struct App;

struct CompareRequest {
  std::string methods;    // "BE,TRAP,GEAR3"
  std::string steps;      // "h,h/2,h/4,h/8" (the default when empty)
  std::string column;     // an unknown's name; empty: the first
  std::string reference;  // "GEAR6" or "GEAR6@1e-7"; empty: GEAR6 (or TRAP) at h/16
};

// Logs why and returns kNotStarted on a bad request or a netlist that cannot run.
RunOutcome CompareNetlist(App& app, const CompareRequest& request, ComparisonResult& result);

// Gives the Gear calculator window's picture the h·λ of the last transient run: the natural
// frequencies of the circuit linearised at its last point, times its step.
void InstallCircuitEigenvalues(App& app);
