#include "circuit/resolve_settings.h"

bool ResolveRunSettings(const AnalysisCommand&, bool, const std::string&, ParametersControls&,
                        WindowHost&, MessageLog&, RunSettings&) {
  return false;
}
