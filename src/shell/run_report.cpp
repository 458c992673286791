/*
 * Builds the status line for the end of a run and collects the account of its analyses. While a
 * RunAccount lives, each call of RunResults::finished stores the outcome, the monitor's progress
 * and the last message logged since the previous call. RunEndStatusText then picks the analysis to
 * report from that list, or falls back on its simpler overload. The reasons are read from the log,
 * so a message must be logged before `finished` is called.
 */
#include "shell/run_report.h"

#include <cstdio>

namespace {

// The reason as one line: tabs and line ends become blanks.
std::string OneLine(const std::string& reason) {
  std::string text;
  for (const char c : reason) text += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
  return text;
}

// Only a text without a reason gets a full stop here; a reason keeps its own ending.
std::string WithReason(std::string text, const std::string& reason) {
  if (reason.empty()) return text + ".";
  return text + ": " + OneLine(reason);
}

// The account of one analysis that did not succeed, named, in a run of several.
std::string NamedEnd(const AnalysisEnd& end) {
  const RunProgress& p = end.progress;
  std::string text = "Análise ";
  if (p.steps > 0) text = "Passo " + std::to_string(p.step) + " de " + std::to_string(p.steps) +
                          ", análise ";
  text += AnalysisLabel(end.kind);
  switch (end.outcome) {
    case RunOutcome::kNotStarted:
      return WithReason(text + " não realizada", end.reason);
    case RunOutcome::kInterrupted:
      // Only a progress that was itself interrupted has a place on the axis to quote; otherwise
      // the reason explains the stop.
      if (p.state == RunState::kInterrupted) {
        char place[160];
        std::snprintf(place, sizeof place, " interrompida em %s = %g %s, após %s.", p.axis.name,
                      p.time, p.axis.unit, FormatDuration(p.elapsed).c_str());
        return text + place;
      }
      return WithReason(text + " interrompida", end.reason);
    case RunOutcome::kFailed:
      return WithReason(text + " terminada sem sucesso após " + FormatDuration(p.elapsed),
                        end.reason);
    case RunOutcome::kSucceeded:
      break;
  }
  return text + " terminada com sucesso.";
}

}  // namespace

std::string RunEndStatusText(RunOutcome outcome, const RunProgress& progress,
                             const std::string& reason) {
  if (outcome == RunOutcome::kSucceeded) return RunStatusText(progress);
  if (outcome == RunOutcome::kInterrupted && progress.state == RunState::kInterrupted)
    return RunStatusText(progress);
  std::string text;
  // An idle monitor has no elapsed time worth quoting, so the text says that the analysis did not
  // take place.
  if (progress.state == RunState::kIdle)
    text = outcome == RunOutcome::kInterrupted ? "Análise interrompida antes de começar"
                                               : "Análise não realizada";
  else
    text = "Análise terminada sem sucesso após " + FormatDuration(progress.elapsed);
  return WithReason(text, reason);
}

const char* AnalysisLabel(AnalysisKind kind) {
  switch (kind) {
    case AnalysisKind::kOperatingPoint: return ".OP";
    case AnalysisKind::kDcSweep: return ".DC";
    case AnalysisKind::kTransient: return ".TRAN";
    case AnalysisKind::kFrequency: return ".AC";
  }
  return "";
}

std::string RunEndStatusText(RunOutcome outcome, const RunProgress& progress,
                             const std::string& reason, const std::vector<AnalysisEnd>& ends) {
  // The monitor's progress is the last analysis's: a run of several that succeeded took
  // the time of them all.
  const auto together = [&ends](RunProgress p) {
    // Works on a copy, with the time replaced by the sum: analyses of 2 s and 3 s read as 5 s.
    p.elapsed = 0;
    for (const AnalysisEnd& e : ends) p.elapsed += e.progress.elapsed;
    return p;
  };
  // A single analysis still counts as several when it belongs to a step series, since its step
  // must be named.
  const bool several = ends.size() > 1 || (!ends.empty() && ends.back().progress.steps > 0);
  if (outcome == RunOutcome::kSucceeded && several)
    return RunEndStatusText(outcome, together(progress), reason);
  // Returning on an empty list also protects the ends.back() further down.
  if (outcome == RunOutcome::kSucceeded || ends.empty())
    return RunEndStatusText(outcome, progress, reason);
  size_t first = 0;
  while (first < ends.size() && ends[first].outcome == RunOutcome::kSucceeded) ++first;
  if (first == ends.size()) {
    // Every analysis succeeded: what ended the run came after them.
    if (outcome == RunOutcome::kInterrupted) return WithReason("Análise interrompida", reason);
    std::string text = RunStatusText(together(ends.back().progress));
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (reason.empty()) return text + ".";
    return text + "; " + OneLine(reason);
  }
  const AnalysisEnd& failed = ends[first];
  if (!several) return RunEndStatusText(outcome, failed.progress, failed.reason);
  std::string text = NamedEnd(failed);
  std::string others;
  for (size_t i = first + 1; i < ends.size(); ++i) {
    if (ends[i].outcome == RunOutcome::kSucceeded) continue;
    const std::string label = AnalysisLabel(ends[i].kind);
    // Compares whole labels between a blank and a comma, so a kind that fails in many steps is
    // listed once. The kind of the first failure can still appear, if it fails again later.
    if ((" " + others + ",").find(" " + label + ",") != std::string::npos) continue;
    others += (others.empty() ? "" : ", ") + label;
  }
  if (!others.empty()) text += " Também sem sucesso: " + others + ".";
  return text;
}

std::string LastMessageSince(const MessageLog& log, long from) {
  const auto& lines = log.Lines();
  // `from` counts dropped lines too: 120 with 100 dropped is index 20. When the line itself has
  // been dropped, the search covers what is left.
  long first = from - log.DroppedLines();
  if (first < 0) first = 0;
  std::string reason, remarks;
  // Walks backwards, gathering remarks until a line that is not one: "E", "(a)", "(b)" gives "E
  // (a) (b)". An empty line leaves `reason` empty, so the search passes over it.
  for (size_t i = lines.size(); i > size_t(first) && reason.empty(); --i) {
    const std::string& line = lines[i - 1];
    if (line.starts_with("("))
      remarks = remarks.empty() ? line : line + " " + remarks;
    else
      reason = line;
  }
  if (!remarks.empty()) reason = reason.empty() ? remarks : reason + " " + remarks;
  return reason;
}

// The callback captures `this`, so the account must stay in place, and `results` must outlive it.
RunAccount::RunAccount(RunResults& results, const MessageLog& log, const RunMonitor& monitor)
    : results_(results),
      log_(log),
      monitor_(monitor),
      start_(LogPosition(log)),
      last_(start_),
      before_(results.finished) {
  // The earlier callback runs first, so what it logs still belongs to this analysis; the next one
  // is searched from `now`.
  results_.finished = [this](const AnalysisResult& r) {
    if (before_) before_(r);
    const long now = LogPosition(log_);
    ends_.push_back({r.kind, r.outcome, monitor_.Progress(), LastMessageSince(log_, last_)});
    last_ = now;
  };
}

// Nested accounts must end in reverse order, as each puts back the callback it found.
RunAccount::~RunAccount() { results_.finished = before_; }
