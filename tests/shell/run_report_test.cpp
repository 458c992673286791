// The status bar's account of a run of several analyses, or of a step series, that
// succeeded gives the time the run's analyses took together: the monitor's own progress is
// the last analysis's alone (an .AC of 0:00 after a .TRAN of a minute).

#include <gtest/gtest.h>

#include <vector>

#include "shell/run_report.h"

namespace {

AnalysisEnd Ended(AnalysisKind kind, RunOutcome outcome, double elapsed, int step = 0,
                  int steps = 0) {
  AnalysisEnd end;
  end.kind = kind;
  end.outcome = outcome;
  end.progress.state = outcome == RunOutcome::kSucceeded ? RunState::kSucceeded : RunState::kFailed;
  end.progress.elapsed = elapsed;
  end.progress.step = step;
  end.progress.steps = steps;
  return end;
}

TEST(RunReport, ARunOfSeveralAnalysesThatSucceededTakesTheirTimeTogether) {
  using K = AnalysisKind;
  constexpr RunOutcome ok = RunOutcome::kSucceeded;
  const struct {
    std::vector<AnalysisEnd> ends;
    RunOutcome outcome;
    const char* reason;
    const char* status;
  } cases[] = {
      // One analysis: its own time, as before.
      {{Ended(K::kTransient, ok, 61.5)}, ok, "", "Análise terminada com sucesso em 1:01."},
      // .OP, .TRAN of a minute, .AC: the three together, not the .AC's 0:00.
      {{Ended(K::kOperatingPoint, ok, 0.2), Ended(K::kTransient, ok, 61.5),
        Ended(K::kFrequency, ok, 0.4)},
       ok, "", "Análise terminada com sucesso em 1:02."},
      // A step series of one analysis: every step's.
      {{Ended(K::kTransient, ok, 30, 1, 3), Ended(K::kTransient, ok, 30, 2, 3),
        Ended(K::kTransient, ok, 30.5, 3, 3)},
       ok, "", "Análise terminada com sucesso em 1:30."},
      // Every analysis succeeded and a measure did not: the same time, then the reason.
      {{Ended(K::kTransient, ok, 61.5), Ended(K::kFrequency, ok, 0.4)},
       RunOutcome::kFailed, "Medidas não feitas: m (linha 7).",
       "Análise terminada com sucesso em 1:01; Medidas não feitas: m (linha 7)."},
      // One that failed keeps its own time.
      {{Ended(K::kTransient, ok, 61.5), Ended(K::kFrequency, RunOutcome::kFailed, 2.2)},
       RunOutcome::kFailed, "", "Análise .AC terminada sem sucesso após 0:02."},
  };
  for (const auto& k : cases) {
    const RunProgress& last = k.ends.back().progress;
    EXPECT_EQ(RunEndStatusText(k.outcome, last, k.reason, k.ends), k.status)
        << k.ends.size() << " analyses";
  }
}

}  // namespace
