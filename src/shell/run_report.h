#pragma once

// The main window's one-line account of how a run ended, for its status bar.

#include <string>

#include "engine/run_context.h"
#include "foundation/run_monitor.h"

// A run that succeeded, or was stopped in its time loop, reads as RunStatusText has it. One
// that failed, or ended before its time loop, says so and why: `reason` is the run's last
// message. Tabs and line ends in it become blanks, so that it stays one line.
std::string RunEndStatusText(RunOutcome outcome, const RunProgress& progress,
                             const std::string& reason);
