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
// Invalid settings log "Parâmetros inválidos ou número muito grande de análises." and a line
// naming the control that broke its rule (see CheckControlValues).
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

// Every numeric control of the engine that the run will read, before it starts: a value
// that is not finite or lies outside what the run needs (a tolerance, UIC factor or Gcapacitor
// not above 0; a pivot, diode conductance or junction capacitance below 0, the last ones
// only when their check box is on) makes it false. With a log, each such control logs a
// line naming it, its caption, its text and what it must be.
[[nodiscard]] bool CheckControlValues(const ParametersControls& controls,
                                      const RunSettings& settings, MessageLog* log);
