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
