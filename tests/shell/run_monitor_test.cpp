#include "foundation/run_monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "plot/curve_loader.h"
#include "plot/table_selection.h"
#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/batch_host.h"
#include "support/engine_fixture.h"

namespace {

// Splits at spaces and skips empty pieces, so padding between columns gives no fields. The min
// turns npos, returned when no further space exists, into the line's length; the last field then
// ends there and the loop stops.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t at = 0;
  while (at < line.size()) {
    const size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) fields.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

TEST(RunProgressTexts, ShowTheShareTheTimesAndHowTheRunEnded) {
  RunProgress p{RunState::kRunning, 370, 1000, 0.0123, 0.1, 10.0, RunAxis::Time()};
  EXPECT_EQ(p.Percent(), 37);
  EXPECT_NEAR(p.Remaining(), 10.0 * 630 / 370, 1e-12);
  EXPECT_EQ(RunTitle(p), "VORN - 37%");
  EXPECT_EQ(RunStatusText(p), "t = 0.0123 s de 0.1 s    decorrido 0:10    restante 0:17");
  char line[160];
  FormatProgressLine(p, line, sizeof line);
  EXPECT_STREQ(line, " 37%  t = 0.0123 s de 0.1 s  37 pontos/s  restante 0:17");

  // A frequency sweep counts frequencies, in Hz.
  const RunProgress sweep{RunState::kRunning, 370, 1000, 1000, 1e6, 10.0, RunAxis::Frequency()};
  EXPECT_EQ(RunTitle(sweep), "VORN - 37%");
  EXPECT_EQ(RunStatusText(sweep), "f = 1000 Hz de 1e+06 Hz    decorrido 0:10    restante 0:17");
  FormatProgressLine(sweep, line, sizeof line);
  EXPECT_STREQ(line, " 37%  f = 1000 Hz de 1e+06 Hz  37 frequências/s  restante 0:17");
  const RunProgress stopped{RunState::kInterrupted, 370, 1000, 1000, 1e6, 65, RunAxis::Frequency()};
  EXPECT_EQ(RunStatusText(stopped), "Análise interrompida em f = 1000 Hz, após 1:05.");

  // A DC sweep steps through the swept element's values, in its unit.
  const RunProgress dc{RunState::kRunning, 370, 1000, 0.35, 5, 10.0, RunAxis::Make("V1", "V")};
  EXPECT_EQ(RunStatusText(dc), "V1 = 0.35 V de 5 V    decorrido 0:10    restante 0:17");
  FormatProgressLine(dc, line, sizeof line);
  EXPECT_STREQ(line, " 37%  V1 = 0.35 V de 5 V  37 pontos/s  restante 0:17");

  // Nothing done yet: no estimate.
  const RunProgress start{RunState::kRunning, 0, 1000, 0, 0.1, 0, RunAxis::Time()};
  EXPECT_EQ(start.Percent(), 0);
  EXPECT_LT(start.Remaining(), 0);
  EXPECT_EQ(RunStatusText(start), "t = 0 s de 0.1 s    decorrido 0:00    restante ?");

  struct Case {
    RunState state;
    int percent;
    const char* status;
  };
  const Case ends[] = {
      {RunState::kIdle, 0, ""},
      {RunState::kSucceeded, 100, "Análise terminada com sucesso em 1:01:05."},
      // Issue 30: a run that did not finish shows the share it reached, not 100 %.
      {RunState::kInterrupted, 37, "Análise interrompida em t = 0.0123 s, após 1:01:05."},
      {RunState::kFailed, 37, "Análise terminada sem sucesso após 1:01:05."},
  };
  for (const Case& c : ends) {
    const RunProgress end{c.state, 370, 1000, 0.0123, 0.1, 3665.9, RunAxis::Time()};
    EXPECT_EQ(end.Percent(), c.percent);
    EXPECT_EQ(RunTitle(end), "VORN");
    EXPECT_EQ(RunStatusText(end), c.status);
  }
  EXPECT_EQ(FormatDuration(59.99), "0:59");
  EXPECT_EQ(FormatDuration(-1), "0:00");
}

// Asks for one stop, at its n-th service (Begin's is the first) or at the first one after it
// that sees `points` points solved, and records what it saw. The services come by the wall
// clock: on a loaded machine the second one may come before the first point is solved.
class StoppingMonitor : public RunMonitor {
 public:
  explicit StoppingMonitor(int stopAt, long points = 0) : stopAt_(stopAt), points_(points) {}
  int services = 0;
  std::vector<RunState> states;

 protected:
  void Service() override {
    states.push_back(Progress().state);
    if (++services >= stopAt_ && !asked_ && Running() && Progress().done >= points_) {
      asked_ = true;
      RequestStop(StopReason::kUser);
    }
  }

 private:
  int stopAt_;
  long points_;
  bool asked_ = false;
};

// A linear RC with a source: about a microsecond a point, so a service comes every few
// tens of thousands of points.
void BuildRc(EngineFixture& f) {
  f.AddSource("V1", "in", "0", 'S', {0, 1, 1e3, 0, 0, 0, 1e9});
  f.Add("R1", {"in", "out"}, {1e3});
  f.Add("C1", {"out", "0"}, {1e-6});
  // A failed ASSERT leaves this helper but not the test that called it.
  ASSERT_TRUE(f.Finish());
}

TEST(RunInterruption, EndsAfterAWholePointWithTheLastListedRowInTheMessage) {
  for (const long every : {1L, 7L}) {
    EngineFixture f;
    BuildRc(f);
    f.SetTiming(2.0, 1e-6 * double(every), every);  // 2,000,000 points
    StoppingMonitor monitor(2, 1);
    ASSERT_EQ(RunTransient(f.Ctx(&monitor)),
              RunOutcome::kInterrupted);
    const std::string& last = f.log.Lines().back();
    double t = -1;
    int index = -1;
    ASSERT_EQ(std::sscanf(last.c_str(), "Análise interrompida pelo usuário em t=%lg (#%d).", &t,
                          &index),
              2)
        << last;
    EXPECT_TRUE(last.ends_with(". Resultados parciais salvos em " + f.settings.Etabela + "."));
    EXPECT_EQ(index % every, 0);
    EXPECT_GT(index, 0);
    const auto rows = f.TableRows();
    ASSERT_EQ(long(rows.size()), index / every + 1);
    for (const auto& row : rows) EXPECT_EQ(row.size(), 4u);  // t, in, out, jV1
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", t);
    EXPECT_EQ(Fields(f.TableLines().back()).at(0), shown);
    // No statistics and no success line; the monitor saw the run begin and end.
    for (const std::string& line : f.log.Lines())
      EXPECT_FALSE(line.starts_with("Número máximo de iterações")) << line;
    EXPECT_EQ(monitor.states.front(), RunState::kRunning);
    EXPECT_EQ(monitor.states.back(), RunState::kInterrupted);
    char seen[32];
    std::snprintf(seen, sizeof seen, "%g", monitor.Progress().time);
    EXPECT_STREQ(seen, shown);
    EXPECT_FALSE(monitor.Running());
  }
}

TEST(RunInterruption, AStopAfterTheLastPointLeavesASuccessfulRunAsItIs) {
  // The stop comes at the first service, so a run of one point has nothing left to stop.
  EngineFixture f;
  BuildRc(f);
  f.SetTiming(0, 1e-6, 1);
  StoppingMonitor monitor(1);
  ASSERT_EQ(RunTransient(f.Ctx(&monitor)),
            RunOutcome::kSucceeded);
  EXPECT_EQ(f.TableRows().size(), 1u);
  EXPECT_EQ(monitor.states.back(), RunState::kSucceeded);

  // With two points the same stop ends the run after the first one, and the next run on
  // the same monitor starts with no stop left over.
  f.SetTiming(1e-6, 1e-6, 1);
  StoppingMonitor twice(1);
  ASSERT_EQ(RunTransient(f.Ctx(&twice)),
            RunOutcome::kInterrupted);
  EXPECT_EQ(f.TableRows().size(), 1u);
  EXPECT_EQ(f.log.Lines().back().rfind("Análise interrompida pelo usuário em t=0 (#0).", 0), 0u);
  ASSERT_EQ(RunTransient(f.Ctx(&twice)),
            RunOutcome::kSucceeded);
  EXPECT_EQ(f.TableRows().size(), 2u);
}

}  // namespace

namespace {

// While the windows are live inside long work, the other long work refuses to start.
TEST(LongWorkRefusals, NoRunDuringPlotarAndNoPlotarDuringARun) {
  BatchHost host;
  std::unique_ptr<App> app = MakeApp(host);
  {
    // The guard needs a name: it keeps the monitor busy until the block ends, while an unnamed
    // temporary would release it at once.
    const LongWork plotting(host.Monitor(), "Plotar");
    EXPECT_TRUE(host.Monitor().Busy());
    EXPECT_EQ(AnalyzeNetlist(*app), RunOutcome::kNotStarted);
    EXPECT_EQ(app->log.Lines().back(), "\"Plotar\" está em andamento; nenhuma análise foi iniciada.");
    EXPECT_FALSE(LoadCurves(app->plot, app->log, host));
    EXPECT_EQ(app->log.Lines().back(), "\"Plotar\" está em andamento; \"Plotar\" não foi executado.");
    EXPECT_FALSE(SelectSpectralCurve(app->plot, app->log, host, app->spectrum.form6.Esegmentos));
    EXPECT_EQ(app->log.Lines().back(),
              "\"Plotar\" está em andamento; \"Calcular espectro\" não foi executado.");
  }
  EXPECT_FALSE(host.Monitor().Busy());

  // Begin makes the monitor busy as a run would, without calculating anything; the refusals then
  // speak of an analysis and not of "Plotar".
  host.Monitor().Begin(10, 1e-3);
  app->runInProgress = true;
  EXPECT_EQ(AnalyzeNetlist(*app), RunOutcome::kNotStarted);
  EXPECT_EQ(app->log.Lines().back(),
            "Uma análise está em andamento; nenhuma outra análise foi iniciada. Para pará-la, use "
            "\"Interromper análise\" (Esc).");
  EXPECT_FALSE(LoadCurves(app->plot, app->log, host));
  EXPECT_EQ(app->log.Lines().back(), "Uma análise está em andamento; \"Plotar\" não foi executado.");
  EXPECT_FALSE(SelectSpectralCurve(app->plot, app->log, host, app->spectrum.form6.Esegmentos));
  EXPECT_EQ(app->log.Lines().back(),
            "Uma análise está em andamento; \"Calcular espectro\" não foi executado.");
  host.Monitor().End(RunState::kSucceeded, 10, 1e-3);
  // Busy follows the monitor's End, even though app->runInProgress is still set here.
  EXPECT_FALSE(host.Monitor().Busy());
}

}  // namespace
