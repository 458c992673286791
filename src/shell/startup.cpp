/*
 * Appends three fixed opening lines to the caller's log.
 */
#include "shell/startup.h"

#include "foundation/message_log.h"

void StartMessageLog(MessageLog& log) {
  log.Append("Programa demonstrativo de análise nodal modificada no tempo com análise espectral.");
  log.Append("Versão experimental com \"gmin stepping\"");
  // The format supplies the closing full stop; kVersionText has none.
  log.log_message("VORN - Versão %s.", kVersionText);
}
