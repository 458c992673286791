/*
 * Drives an analysis from its first message to its last, leaving the solving of each point to the
 * SweepAnalysis object it is given. RunSweep starts the engine, opens the table, writes the header
 * and then asks for the points in order, ending early on a failed point, a failed write or a stop
 * request. Once the monitor has begun, each way out closes the table and passes through one lambda
 * that reports the outcome. The helpers share the Engine: StartRun resets it,
 * RecordPointStatistics updates its statistics after a solved point and LogStatistics prints them.
 */
#include "engine/sweep.h"

#include <cstdint>

#include "engine/stamp_element.h"
#include "foundation/message_log.h"

bool CheckResistances(const Circuit& circuit, MessageLog& log) {
  for (const Element& e : circuit.Elements()) {
    // A resistor of degree 1 or more is not linear, so a zero in its value[0] is accepted here.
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
  // The loop goes on after the first varying element, since the list of right-hand-side elements
  // must still be completed. It holds 1-based indices into ElementTable.
  for (int k = 1; k <= circuit.elementCount; ++k) {
    const MatrixPart part = MatrixPartAfterFirstPoint(circuit.ElementTable[size_t(k)]);
    if (part == MatrixPart::kVaries) engine.matrixStaysTheSame = false;
    if (part == MatrixPart::kSameWithRhs) engine.rhsElements[size_t(engine.rhsElementCount++)] = k;
  }
  engine.system.n = n;
  engine.PivotThreshold = settings.Etolg;
  engine.Approximation[0] = 0;
  for (int k = 1; k <= n; ++k) engine.Approximation[k] = settings.Einicio;
  // Entry 0 lies outside the unknowns 1..n. Later history updates copy from entry 1 on, so this
  // zero lasts the whole run.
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
  // A tie moves the time forward: counts of 4, 7 and 7 at t = 0, 1 and 2 report 7 at t = 2.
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

RunOutcome RunSweep(const RunContext& run, SweepAnalysis& analysis) {
  Engine& engine = run.engine;
  MessageLog& log = run.log;
  RunMonitor& monitor = run.monitor;
  log.log_message("Calculando...");
  const long startClock = engine.clock();
  analysis.Start(run);
  // Start may reset the statistics, as StartRun does, so the clock read before it is stored only
  // now.
  engine.stats.StartClock = startClock;
  engine.random.Seed(std::uint32_t(engine.clock()));

  const std::string& name = analysis.TableName();
  TableWriter& table = analysis.Table();
  if (!table.Open(name)) {
    table.LogOpenFailure(name, log);
    return RunOutcome::kNotStarted;
  }
  analysis.WriteHeader(run);

  const long points = analysis.Points();
  monitor.Begin(points, analysis.FinalValue(), analysis.Axis());
  const auto finish = [&](RunOutcome outcome, long done) {
    monitor.End(outcome == RunOutcome::kSucceeded     ? RunState::kSucceeded
                : outcome == RunOutcome::kInterrupted ? RunState::kInterrupted
                                                      : RunState::kFailed,
                done, analysis.RowValue());
    return outcome;
  };
  for (long i = 0; i < points; ++i) {
    const PointStep step = analysis.Point(run, i);
    if (step == PointStep::kFailed) {
      if (!table.Close()) LogWriteError(name, log);
      return finish(RunOutcome::kFailed, i);
    }
    // Only a listed point has written a row, so only then is the writer checked. The failing point
    // is not counted as done.
    if (step == PointStep::kRow && !table.Good()) {
      LogWriteError(name, log);
      (void)table.Close();
      return finish(RunOutcome::kFailed, i);
    }
    // A stop asked for during the last point is ignored: with 11 points, i = 10 fails the test and
    // the run ends normally.
    if (monitor.StopRequested() && i + 1 < points) {
      if (!table.Close()) {
        LogWriteError(name, log);
        return finish(RunOutcome::kFailed, i + 1);
      }
      char place[80];
      analysis.StopPlace(place, sizeof place);
      log.log_message("Análise interrompida pelo usuário em %s. Resultados parciais salvos em %s.",
                      place, name.c_str());
      return finish(RunOutcome::kInterrupted, i + 1);
    }
  }
  // Closing writes what is still buffered and can fail, so success is logged only after it.
  if (!table.Close()) {
    LogWriteError(name, log);
    return finish(RunOutcome::kFailed, points);
  }
  LogStatistics(engine, analysis.StatisticsSettings(run), log);
  log.log_message("Terminado com sucesso em %g s. Resultados salvos em %s.",
                  double(engine.clock() - engine.stats.StartClock), name.c_str());
  return finish(RunOutcome::kSucceeded, points);
}
