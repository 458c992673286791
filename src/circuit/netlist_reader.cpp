#include "circuit/netlist_reader.h"

#include "shell/message_log.h"

bool ReadNetlist(Circuit&, MessageLog& log, const ParametersControls&, std::FILE*,
                 const std::string& netlistName, AnalysisCommand&) {
  log.log_message("Lendo netlist %s:", netlistName.c_str());
  return false;
}
