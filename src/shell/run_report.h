#pragma once

// The main window's one-line account of how a run ended, for its status bar.

#include <string>
#include <vector>

#include "engine/run_context.h"
#include "foundation/message_log.h"
#include "foundation/run_monitor.h"

// A run that succeeded, or was stopped in its time loop, reads as RunStatusText has it. One
// that failed, or ended before its time loop, says so and why: `reason` is the run's last
// message. Tabs and line ends in it become blanks, so that it stays one line.
std::string RunEndStatusText(RunOutcome outcome, const RunProgress& progress,
                             const std::string& reason);

// How one analysis of a run ended, as the run account saw it then.
struct AnalysisEnd {
  AnalysisKind kind = AnalysisKind::kTransient;
  RunOutcome outcome = RunOutcome::kNotStarted;
  RunProgress progress;  // the monitor's, as the analysis ended (its step, its time)
  std::string reason;    // its last message, with the remarks in parentheses after it
};

// ".OP", ".DC", ".TRAN", ".AC".
const char* AnalysisLabel(AnalysisKind kind);

// The account of a run with its analyses. A run of one analysis (and no ".STEP") reads as
// above, with that analysis's own last message as the reason. A run of several, or a step
// series, that did not succeed names the first analysis that did not succeed, with its step,
// its outcome and its reason ("Análise .DC não realizada: Elemento V9 do comando .DC não
// encontrado."), and lists any other that did not succeed after it. When every analysis
// succeeded and the run did not (a measure, a series stopped between steps), it says so
// with the run's last message.
std::string RunEndStatusText(RunOutcome outcome, const RunProgress& progress,
                             const std::string& reason, const std::vector<AnalysisEnd>& ends);

// The last message among the log's lines from number `from` (counted from the log's start,
// dropped lines included), with the remarks in parentheses that follow it.
std::string LastMessageSince(const MessageLog& log, long from);
// The number of lines the log has had so far, dropped ones included.
inline long LogPosition(const MessageLog& log) {
  return log.DroppedLines() + long(log.Lines().size());
}

// Records the end of each analysis of one run (through RunResults::finished) for as long as
// it lives; the callback there before is put back after.
class RunAccount {
 public:
  RunAccount(RunResults& results, const MessageLog& log, const RunMonitor& monitor);
  ~RunAccount();
  RunAccount(const RunAccount&) = delete;
  RunAccount& operator=(const RunAccount&) = delete;

  const std::vector<AnalysisEnd>& Ends() const { return ends_; }
  // The share of its points that the first analysis that did not succeed reached (0 for one
  // that did not start), for the progress bar; -1 when every analysis succeeded.
  int UnsuccessfulShare() const {
    for (const AnalysisEnd& end : ends_) {
      if (end.outcome == RunOutcome::kSucceeded) continue;
      return end.outcome == RunOutcome::kNotStarted ? 0 : end.progress.Percent();
    }
    return -1;
  }
  // The run's own last message.
  std::string Reason() const { return LastMessageSince(log_, start_); }
  std::string StatusText(RunOutcome outcome) const {
    return RunEndStatusText(outcome, monitor_.Progress(), Reason(), ends_);
  }

 private:
  RunResults& results_;
  const MessageLog& log_;
  const RunMonitor& monitor_;
  long start_, last_;
  std::function<void(const AnalysisResult&)> before_;
  std::vector<AnalysisEnd> ends_;
};
