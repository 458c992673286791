#include "engine/transient.h"

#include <algorithm>

#include "circuit/parameters_model.h"
#include "engine/newton.h"
#include "engine/result_table.h"
#include "engine/stamp_element.h"
#include "foundation/message_log.h"
#include "foundation/run_monitor.h"

// A resistor or gyrator of zero resistance has no conductance to stamp.
bool CheckResistances(const Circuit& circuit, MessageLog& log) {
  for (const Element& e : circuit.Elements()) {
    const bool linearResistor = e.Kind() == 'R' && e.degree < 1;
    if ((linearResistor || e.Kind() == 'Y') && e.value[0] == 0.0) {
      log.log_message("O elemento %s tem resistência nula.", e.name.c_str());
      return false;
    }
  }
  return true;
}

void StartRun(const Circuit& circuit, Engine& engine, const RunSettings& settings) {
  const int n = circuit.variableCount;
  engine.matrixStaysTheSame = !circuit.hasNonlinear;
  engine.rhsElementCount = 0;
  for (int k = 1; k <= circuit.elementCount; ++k) {
    const MatrixPart part = MatrixPartAfterFirstPoint(circuit.ElementTable[size_t(k)]);
    if (part == MatrixPart::kVaries) engine.matrixStaysTheSame = false;
    if (part == MatrixPart::kSameWithRhs) engine.rhsElements[size_t(engine.rhsElementCount++)] = k;
  }
  engine.system.n = n;
  engine.PivotThreshold = settings.Etolg;
  engine.Approximation[0] = 0;
  for (int k = 1; k <= n; ++k) engine.Approximation[k] = settings.Einicio;
  for (UnknownVector& row : engine.SolutionHistory) row[0] = 0;
  engine.CurrentTime = 0;
  engine.AnalysisIndex = 0;
  engine.stats = RunStatistics{};
  engine.MaxError = 0;
  engine.WorstVariable = 0;
  engine.NotConverged[0] = false;
  engine.GminActive = false;
  engine.Gmin = 0;
  engine.GminFactor = settings.Efatorgmin;
}

void RecordPointStatistics(Engine& engine) {
  RunStatistics& stats = engine.stats;
  if (engine.IterationCount >= stats.MaxIterations) {
    stats.MaxIterations = engine.IterationCount;
    stats.MaxIterationsTime = engine.CurrentTime;
  }
  if (engine.RestartCount > stats.MaxRestarts) stats.MaxRestarts = engine.RestartCount;
}

void LogStatistics(const Engine& engine, const RunSettings& settings, MessageLog& log) {
  const RunStatistics& stats = engine.stats;
  log.log_message("Número máximo de iterações: %d, em t=%g.", stats.MaxIterations,
                  stats.MaxIterationsTime);
  if (settings.CBusargmin)
    log.log_message("Usos de gmin stepping: %d, último (se houve) em t=%g (#%d).",
                    stats.GminUses, stats.LastGminTime, stats.LastGminIndex);
  else
    log.log_message("Máximo de reinícios: %d; Randomizações: %d, última (se houve) em t=%g.",
                    stats.MaxRestarts, stats.Randomizations, stats.LastRandomizationTime);
  if (stats.JunctionLimitingUses > 0)
    log.log_message("Usos da limitação de junções: %d", stats.JunctionLimitingUses);
}

void LogWriteError(const std::string& tableName, MessageLog& log) {
  log.log_message("Erro ao gravar a tabela %s. A análise foi interrompida.", tableName.c_str());
}

namespace {

// The history rows 0..order that the integration methods read.
int HistoryOrder(const RunSettings& settings) {
  return std::clamp(settings.Eordem, 0, kHistoryRows - 1);
}

// Row 0 takes the accepted solution; the older rows move one place back, except at the
// initial analysis, which fills every row with the initial solution.
void UpdateHistory(Engine& engine, int n, int order) {
  HistoryTable& history = engine.SolutionHistory;
  if (engine.AnalysisIndex == 0) {
    for (int r = 0; r <= order; ++r)
      std::copy_n(engine.Approximation.begin() + 1, n, history[r].begin() + 1);
    return;
  }
  for (int r = order; r >= 1; --r)
    std::copy_n(history[r - 1].begin() + 1, n, history[r].begin() + 1);
  std::copy_n(engine.Approximation.begin() + 1, n, history[0].begin() + 1);
}

}  // namespace

RunOutcome RunTransient(Circuit& circuit, Engine& engine, const RunSettings& settings,
                        const ParametersControls& controls, MessageLog& log) {
  RunMonitor quiet;
  return RunTransient(circuit, engine, settings, controls, log, quiet);
}

RunOutcome RunTransient(Circuit& circuit, Engine& engine, const RunSettings& settings,
                        const ParametersControls& controls, MessageLog& log,
                        RunMonitor& monitor) {
  if (!CheckResistances(circuit, log)) return RunOutcome::kNotStarted;
  log.log_message("Calculando...");
  const long startClock = engine.clock();
  StartRun(circuit, engine, settings);
  engine.stats.StartClock = startClock;
  engine.random.Seed(std::uint32_t(engine.clock()));

  ResultTable& table = engine.table;
  if (!table.Open(settings.Etabela)) {
    log.log_message("Não foi possível criar a tabela %s.", settings.Etabela.c_str());
    return RunOutcome::kNotStarted;
  }
  table.WriteHeader(circuit);

  const int n = circuit.variableCount;
  const int order = HistoryOrder(settings);
  const long listEvery = std::max(settings.Einterno, 1L);
  const long lastPoint = settings.totalSteps;
  long untilRow = 0;  // points left before the next listed one
  double rowTime = 0;  // time and index of the last listed point
  int rowIndex = 0;
  monitor.Begin(lastPoint + 1, double(lastPoint) * settings.internalStep);
  const auto finish = [&](RunOutcome outcome, long pointsDone) {
    monitor.End(outcome == RunOutcome::kSucceeded     ? RunState::kSucceeded
                : outcome == RunOutcome::kInterrupted ? RunState::kInterrupted
                                                      : RunState::kFailed,
                pointsDone, rowTime);
    return outcome;
  };
  for (long point = 0; point <= lastPoint; ++point) {
    engine.AnalysisIndex = int(point);
    engine.IterationCount = 0;
    engine.RestartCount = 0;
    engine.FirstIteration = true;
    if (SolvePoint(circuit, engine, settings, controls, log, &monitor) !=
        PointOutcome::kConverged) {
      if (!table.Close()) LogWriteError(settings.Etabela, log);
      return finish(RunOutcome::kFailed, point);
    }
    RecordPointStatistics(engine);
    UpdateHistory(engine, n, order);
    if (untilRow == 0) {
      table.WriteRow(engine.CurrentTime, engine.SolutionHistory[0], n);
      if (!table.Good()) {
        LogWriteError(settings.Etabela, log);
        (void)table.Close();
        return finish(RunOutcome::kFailed, point);
      }
      untilRow = listEvery;
      rowTime = engine.CurrentTime;
      rowIndex = engine.AnalysisIndex;
    }
    --untilRow;
    if (monitor.StopRequested() && point < lastPoint) {
      if (!table.Close()) {
        LogWriteError(settings.Etabela, log);
        return finish(RunOutcome::kFailed, point + 1);
      }
      log.log_message(
          "Análise interrompida pelo usuário em t=%g (#%d). Resultados parciais salvos em %s.",
          rowTime, rowIndex, settings.Etabela.c_str());
      return finish(RunOutcome::kInterrupted, point + 1);
    }
    engine.CurrentTime += settings.internalStep;
  }

  if (!table.Close()) {
    LogWriteError(settings.Etabela, log);
    return finish(RunOutcome::kFailed, lastPoint + 1);
  }
  LogStatistics(engine, settings, log);
  log.log_message("Terminado com sucesso em %g s. Resultados salvos em %s.",
                  double(engine.clock() - engine.stats.StartClock), settings.Etabela.c_str());
  return finish(RunOutcome::kSucceeded, lastPoint + 1);
}
