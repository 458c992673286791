#include "shell/batch.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "foundation/checked_file.h"
#include "foundation/message_log.h"
#include "foundation/run_monitor.h"
#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/batch_host.h"
#include "spice/spice_import.h"
#include "shell/compare_netlist.h"

namespace {

// SIGINT and SIGTERM stay blocked for the whole batch run, so that they never interrupt a
// write: they wait as pending signals, which the monitor takes at each service (and once
// more after the run) and turns into a stop request. Nothing is shared with a handler.
class BlockedStopSignals {
 public:
  BlockedStopSignals() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    sigprocmask(SIG_BLOCK, &signals_, &previous_);
  }
  ~BlockedStopSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  BlockedStopSignals(const BlockedStopSignals&) = delete;
  BlockedStopSignals& operator=(const BlockedStopSignals&) = delete;

  // The stop that a pending SIGINT or SIGTERM asks for (the signal taken), or kNone.
  StopReason TakePending() const {
    sigset_t pending;
    if (sigpending(&pending) != 0) return StopReason::kNone;
    for (const int signal : {SIGINT, SIGTERM}) {
      if (sigismember(&pending, signal) != 1) continue;
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, signal);
      const timespec now{0, 0};
      (void)sigtimedwait(&one, nullptr, &now);
      return signal == SIGINT ? StopReason::kInterruptSignal : StopReason::kTerminateSignal;
    }
    return StopReason::kNone;
  }

 private:
  sigset_t signals_{};
  sigset_t previous_{};
};

// Batch mode's monitor: takes the stop signals and, when standard error is a terminal,
// keeps one progress line there, redrawn at most ten times a second and erased at the end.
class TerminalMonitor : public RunMonitor {
 public:
  explicit TerminalMonitor(const BlockedStopSignals& signals)
      : signals_(signals), drawProgress_(isatty(STDERR_FILENO) == 1) {}

  // Before a log line: a progress line on the same terminal would be mixed into it. The
  // next service draws it again below.
  void ClearLine() {
    if (drawn_) std::fputs("\r\033[K", stderr);
    drawn_ = false;
  }

 protected:
  void Service() override {
    if (const StopReason reason = signals_.TakePending(); reason != StopReason::kNone)
      RequestStop(reason);
    if (!drawProgress_) return;
    if (!Running()) {
      ClearLine();
      return;
    }
    const Clock::time_point now = Clock::now();
    if (drawn_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = now;
    char line[160];
    FormatProgressLine(Progress(), line, sizeof line);
    std::fprintf(stderr, "\r%s\033[K", line);
    drawn_ = true;
  }

 private:
  const BlockedStopSignals& signals_;
  bool drawProgress_;
  bool drawn_ = false;
  Clock::time_point lastDraw_{};
};

class TerminalHost : public BatchHost {
 public:
  explicit TerminalHost(const BlockedStopSignals& signals) : monitor_(signals) {}
  RunMonitor& Monitor() override { return monitor_; }
  TerminalMonitor& Terminal() { return monitor_; }

 private:
  TerminalMonitor monitor_;
};

// A picture written over the netlist, over the table it is drawn from or over any other file
// the run wrote (another analysis's table, a step's, NAME.meas, NAME.four) would replace the
// very data the run read or wrote: logs why and returns true (nothing is written then).
bool RefusePictureOverInputs(const std::string& picture, const std::string& netlist,
                             const std::string& table, const std::vector<RunOutput>& outputs,
                             MessageLog& log) {
  const bool overNetlist = SameExistingFile(picture, netlist);
  const bool overTable = !overNetlist && SameExistingFile(picture, table);
  const RunOutput* over = nullptr;
  for (const RunOutput& o : outputs)
    if (over == nullptr && !overNetlist && !overTable && SameExistingFile(picture, o.file))
      over = &o;
  if (!overNetlist && !overTable && over == nullptr) return false;
  log.log_message("Não foi possível gravar o gráfico em %s.", picture.c_str());
  if (overNetlist)
    log.log_message("(%s é o próprio netlist %s.)", picture.c_str(), netlist.c_str());
  else if (overTable)
    log.log_message("(%s é a tabela de onde o gráfico é desenhado.)", picture.c_str());
  else
    log.log_message("(%s guarda %s.)", picture.c_str(), over->what.c_str());
  return true;
}

}  // namespace

int RunBatch(const CommandLine& cl, const AfterBatchRun& afterRun) {
  const BlockedStopSignals signals;
  TerminalHost host(signals);
  std::unique_ptr<App> app = MakeApp(host);
  app->log.SetKeepLines(false);
  // Line by line: a run killed from outside still leaves every line it logged.
  // A line standard output did not take (a full disk behind a redirection, /dev/full) is
  // remembered with its reason: the run cannot then end as a success.
  int outputError = 0;
  app->log.AddObserver([&host, &outputError](const std::string& line) {
    host.Terminal().ClearLine();
    errno = 0;
    const bool written = std::fwrite(line.data(), 1, line.size(), stdout) == line.size() &&
                         std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0;
    if (!written && outputError == 0) outputError = errno != 0 ? errno : EIO;
    std::clearerr(stdout);
  });
  const auto outputLost = [&outputError] {
    if (outputError == 0) return false;
    std::fprintf(stderr, "vorn: as mensagens não puderam ser escritas na saída padrão: %s.\n",
                 SystemReason(outputError).c_str());
    return true;
  };
  for (const auto& [name, value] : cl.sets) {
    if (!SetParameterControlAsNetlist(app->form2, name, value, app->log)) {
      std::fprintf(stderr, "vorn: controle desconhecido ou valor inválido em --set %s=%s\n",
                   name.c_str(), value.c_str());
      std::fputs(NearestControlsText(name).c_str(), stderr);
      return kExitUsage;
    }
  }
  app->form1.CBignorar.SetChecked(cl.ignoreCommand);
  app->form1.OpenDialog1.SetFileName(cl.netlist);
  const bool imported =
      !cl.spice || IsSpiceDeckName(cl.netlist) || ImportSpiceForRun(*app, cl.netlist);
  const RunOutcome outcome =
      !imported             ? RunOutcome::kNotStarted
      : cl.compare.empty() ? AnalyzeNetlist(*app)
                           : CompareNetlist(*app, {cl.compare, cl.steps, cl.column, cl.reference},
                                            app->comparison);
  // A signal that came outside the time loop (while reading, or after the last point)
  // ends the program the same way.
  if (const StopReason late = signals.TakePending(); late != StopReason::kNone)
    host.Monitor().RequestStop(late);
  const StopReason stop = host.Monitor().Reason();
  if (stop == StopReason::kInterruptSignal || stop == StopReason::kTerminateSignal) {
    // A stop inside a run's loop has logged its own line; one at any other moment says so
    // here.
    if (outcome != RunOutcome::kInterrupted)
      app->log.log_message("Programa terminado por %s.",
                           stop == StopReason::kInterruptSignal ? "SIGINT" : "SIGTERM");
    std::fflush(stdout);
    (void)outputLost();
    return stop == StopReason::kInterruptSignal ? kExitInterrupted : kExitTerminated;
  }
  std::fflush(stdout);
  bool ok = outcome == RunOutcome::kSucceeded;
  // The graph is the last analysis's: the Bode plot of a netlist with ".AC". A run whose
  // measures alone failed has whole tables: it is drawn, and still ends with status 1.
  if ((ok || app->results.onlyMeasuresFailed) && afterRun) {
    const std::string* table = app->results.LastTable();
    const std::string& drawn = table != nullptr ? *table : app->settings.Etabela;
    const bool drew =
        !RefusePictureOverInputs(cl.png, DeriveFileNames(cl.netlist).netlist, drawn,
                                 app->results.outputs, app->log) &&
        afterRun(*app, drawn);
    ok = ok && drew;
  }
  std::fflush(stdout);
  if (outputLost()) return kExitRunFailed;
  return ok ? kExitSuccess : kExitRunFailed;
}
