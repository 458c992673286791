/*
 * Runs the analyses once for each value of a stepped element. Each pass sets the element, derives
 * the step's file names, clears the results and calls `walk`, then copies the tables found in
 * app.results into app.plot.stepTables. The element and the transient table's name are shared
 * state changed in place, so two guard objects put them back when the function returns. The
 * outcomes of the steps are folded into one for the series.
 */
#include "shell/parameter_step.h"

#include <cstdio>

#include "circuit/netlist_reader.h"
#include "circuit/step_command.h"
#include "foundation/message_log.h"
#include "foundation/window_host.h"
#include "shell/app.h"

std::string StepTableName(const std::string& table, int step) {
  // Stops just after the last '/' or '\', so that "out.d/rc.tab" is searched from "rc.tab" and
  // becomes "out.d/rc_p2.tab" for step 2.
  size_t start = table.size();
  while (start > 0 && table[start - 1] != '/' && table[start - 1] != '\\') --start;
  size_t dot = table.find('.', start);
  if (dot == std::string::npos) dot = table.size();
  return table.substr(0, dot) + "_p" + std::to_string(step) + table.substr(dot);
}

RunFileNames StepFileNames(const RunFileNames& names, int step) {
  RunFileNames named = names;
  named.table = StepTableName(names.table, step);
  named.frequencyTable = StepTableName(names.frequencyTable, step);
  named.operatingPointTable = StepTableName(names.operatingPointTable, step);
  named.dcTable = StepTableName(names.dcTable, step);
  named.fourier = StepTableName(names.fourier, step);  // NAME.meas has a row per step
  return named;
}

namespace {

// The value SetStepValue gives, as the element holds it.
double StepValueOf(const Element& e) {
  // The slot read here has to be the one SetStepValue writes, because the result is handed back to
  // it when the series ends.
  if ((e.Kind() == 'V' || e.Kind() == 'I') && e.y != 'D') return e.value[1];
  return e.value[0];
}

// The stepped element with its own value again when the series ends, however it ends.
class SteppedElement {
 public:
  SteppedElement(Circuit& circuit, Element& element)
      : circuit_(circuit), element_(element), own_(StepValueOf(element)) {}
  // The guard holds references: the element must stay where it is in the circuit until the series
  // is over.
  ~SteppedElement() { SetStepValue(circuit_, element_, own_); }
  SteppedElement(const SteppedElement&) = delete;
  SteppedElement& operator=(const SteppedElement&) = delete;

 private:
  Circuit& circuit_;
  Element& element_;
  double own_;
};

// The transient table's name of the run settings, put back at the end.
class TransientTableName {
 public:
  explicit TransientTableName(std::string& name) : name_(name), own_(name) {}
  ~TransientTableName() { name_ = own_; }
  TransientTableName(const TransientTableName&) = delete;
  TransientTableName& operator=(const TransientTableName&) = delete;
  const std::string& Own() const { return own_; }

 private:
  std::string& name_;
  std::string own_;
};

}  // namespace

RunOutcome RunParameterSteps(App& app, const StepCommand& step, const RunFileNames& names,
                             const std::function<RunOutcome(const RunFileNames&)>& walk,
                             const StepHooks& hooks) {
  MessageLog& log = app.log;
  RunMonitor& monitor = app.host.Monitor();
  Element* element = FindSteppedElement(app.circuit, step, log);
  if (element == nullptr) {
    app.circuit.lineNumber = step.line;  // the command's line ended the run
    return RunOutcome::kNotStarted;
  }
  // Built before the first SetStepValue, while the element still holds its own value.
  const SteppedElement restore(app.circuit, *element);
  const TransientTableName transientTable(app.settings.Etabela);
  const char* name = element->name.c_str();
  const char* unit = StepUnit(*element);
  {
    char values[kLogBufferSize];
    int at = 0;
    // snprintf returns the length it wanted, so after a cut `at` can pass the buffer's size; the
    // condition then ends the loop before the subtraction wraps around.
    for (int i = 0; i < step.count && at < int(sizeof values); ++i)
      at += std::snprintf(values + at, sizeof values - size_t(at), "%s%g", i == 0 ? "" : " ",
                          step.values[size_t(i)]);
    log.log_message("Passos de %s (%d): %s %s.", name, step.count, values, unit);
  }

  StepTables& tables = app.plot.stepTables;
  tables.steps.clear();
  int succeeded = 0, started = 0;
  RunOutcome series = RunOutcome::kSucceeded;
  for (int i = 0; i < step.count; ++i) {
    const int number = i + 1;
    const double value = step.values[size_t(i)];
    log.log_message("%s", "");
    log.log_message("Passo %d de %d: %s = %g", number, step.count, name, value);
    monitor.SetStep(number, step.count);
    SetStepValue(app.circuit, *element, value);
    // Derived from the saved name, since the setting already holds the previous step's: from that,
    // step 2 would give "rc_p1_p2.tab".
    app.settings.Etabela = StepTableName(transientTable.Own(), number);
    app.results.Clear();
    const RunFileNames stepNames = StepFileNames(names, number);
    if (hooks.beginStep) hooks.beginStep(name, value);
    const RunOutcome outcome = walk(stepNames);

    StepTables::Step record;
    char label[64];
    std::snprintf(label, sizeof label, "%s=%g", name, value);
    record.label = label;
    // The tables are indexed by kind, so a later result of the same kind replaces an earlier one.
    for (int k = 0; k < app.results.count; ++k) {
      const AnalysisResult& r = app.results.results[size_t(k)];
      record.tables[size_t(r.kind)] = r.table;
    }
    // Recorded before the outcome is examined, so a failed or stopped step has its entry too.
    tables.steps.push_back(std::move(record));

    if (outcome != RunOutcome::kNotStarted) ++started;
    if (outcome == RunOutcome::kSucceeded) ++succeeded;
    // The monitor is asked as well because a stop can arrive when `walk` has already returned
    // another outcome, even success.
    if (outcome == RunOutcome::kInterrupted || monitor.StopRequested()) {
      log.log_message("Série de passos interrompida no passo %d de %d (%s = %g %s); as tabelas "
                      "já gravadas estão completas.",
                      number, step.count, name, value, unit);
      series = RunOutcome::kInterrupted;
      break;
    }
    if (outcome == RunOutcome::kNotStarted) {
      log.log_message("Série de passos terminada no passo %d de %d (%s = %g %s): a análise não "
                      "pôde começar.",
                      number, step.count, name, value, unit);
      // If step 1 cannot start, nothing ran and the series is kNotStarted; if step 3 cannot after
      // two that ran, it is kFailed.
      series = started == 0 ? RunOutcome::kNotStarted : RunOutcome::kFailed;
      break;
    }
    // The loop goes on, and a later success does not clear the failure.
    if (outcome != RunOutcome::kSucceeded) series = RunOutcome::kFailed;
  }
  log.log_message("%s", "");
  log.log_message("Passos terminados com sucesso: %d de %d.", succeeded, step.count);
  return series;
}
