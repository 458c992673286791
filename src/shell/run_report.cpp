#include "shell/run_report.h"

std::string RunEndStatusText(RunOutcome outcome, const RunProgress& progress,
                             const std::string& reason) {
  if (outcome == RunOutcome::kSucceeded) return RunStatusText(progress);
  if (outcome == RunOutcome::kInterrupted && progress.state == RunState::kInterrupted)
    return RunStatusText(progress);
  std::string text;
  if (progress.state == RunState::kIdle)
    text = outcome == RunOutcome::kInterrupted ? "Análise interrompida antes de começar"
                                               : "Análise não realizada";
  else
    text = "Análise terminada sem sucesso após " + FormatDuration(progress.elapsed);
  if (reason.empty()) return text + ".";
  text += ": ";
  for (const char c : reason) text += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
  return text;
}
