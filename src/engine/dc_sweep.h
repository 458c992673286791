#pragma once

// The DC sweep of ".DC": one operating point for every value of the swept element (and,
// with a second sweep, for every value of the outer element), each by Newton-Raphson from
// the previous point's solution, every other source at its t = 0 value.

#include <string>

#include "circuit/analysis_commands.h"
#include "engine/run_context.h"

// Checks the swept elements (an independent V or I source, or a linear resistor, whose value
// the sweep replaces) and runs the sweep, writing tableName: the swept elements' names, then
// the unknowns; rows in blocks of the inner sweep, one block for each outer value. The
// elements keep their own values afterwards. kNotStarted, with the command's line in
// Circuit::lineNumber, when an element is missing or of another kind.
RunOutcome RunDcSweep(const RunContext& run, const DcCommand& dc, const std::string& tableName);
