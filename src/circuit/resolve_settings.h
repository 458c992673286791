#pragma once

#include <string>

#include "circuit/netlist_reader.h"
#include "circuit/run_settings.h"

class MessageLog;
class WindowHost;
struct ParametersControls;

// Fixes the run settings from the command or, when there is none or ignoreCommand is set,
// from the parameters window after waiting for "Aplicar". Logs them and the step counts;
// returns false after a logged message when they are invalid or the wait was given up.
[[nodiscard]] bool ResolveRunSettings(const AnalysisCommand& command, bool ignoreCommand,
                                      const std::string& tableName, ParametersControls& controls,
                                      WindowHost& host, MessageLog& log, RunSettings& settings);

// The engine's settings as the parameters window holds them: the matrix, tolerance and
// convergence controls and, when "Usar gmin stepping" is checked, the gmin group.
void ReadEngineSettings(const ParametersControls& controls, RunSettings& settings);

// The gmin stepping group, checked only when the run can use gmin stepping: CBusargmin
// checked and a nonlinear circuit (a linear one converges at its first iteration). Stepping
// ends only for a positive initial and final gmin, a factor above 1 and a minimum factor of
// at least 1; each value outside logs a message naming its control, and the run ends.
[[nodiscard]] bool CheckGminSettings(const RunSettings& settings, bool nonlinear,
                                     MessageLog& log);
