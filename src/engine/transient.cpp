#include "engine/transient.h"

#include "shell/message_log.h"

RunOutcome RunTransient(Circuit&, Engine&, const RunSettings&, const ParametersControls&,
                        MessageLog& log) {
  log.log_message("Calculando...");
  return RunOutcome::kNotStarted;
}
