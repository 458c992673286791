#include "engine/convergence_aids.h"

#include "shell/message_log.h"

AidResult ApplyConvergenceAid(Engine& engine, const Circuit&, const RunSettings& settings,
                              const ParametersControls&, MessageLog& log) {
  if (engine.IterationCount >= 50 && engine.MaxError > settings.Etole) {
    log.log_message("Não convergiu em t=%g (#%d) após %d tentativas. Erro=%g no nó %d",
                    engine.CurrentTime, engine.AnalysisIndex, engine.RestartCount,
                    engine.MaxError, engine.WorstVariable);
    return AidResult::kGiveUp;
  }
  return AidResult::kContinue;
}

void StampGminTerms(Engine&, const Circuit&, const RunSettings&) {}
