#pragma once

// The one driver of every analysis: a sweep of points, each solved by the analysis's point
// function and listed as a row of its table. The driver logs "Calculando...", starts the
// engine and seeds its generator, opens the table and writes its header, tells the run
// monitor (begin, end; the point function ticks it), stops after a whole point when a stop
// is asked for, closes the table and logs any write error, and ends with the statistics and
// the success line. An analysis gives its point function, its table with its first column,
// and its progress text (RunAxis).

#include <cstddef>
#include <string>

#include "engine/run_context.h"
#include "foundation/table_writer.h"

class MessageLog;

// False, after its message, when a resistor or gyrator has zero resistance (it has no
// conductance to stamp).
[[nodiscard]] bool CheckResistances(const Circuit& circuit, MessageLog& log);
// The engine's state at the start of a run, before the initial analysis #0 at t = 0.
void StartRun(const Circuit& circuit, Engine& engine, const RunSettings& settings);
// After a point's Newton-Raphson iterations: the most iterations (and their time) and the
// most restarts of the run so far.
void RecordPointStatistics(Engine& engine);
// The run's statistics lines, before its success line.
void LogStatistics(const Engine& engine, const RunSettings& settings, MessageLog& log);
// "Erro ao gravar a tabela …": a write to the table failed.
void LogWriteError(const std::string& tableName, MessageLog& log);

enum class PointStep {
  kRow,     // solved, and its row written
  kNoRow,   // solved, not listed
  kFailed,  // the run ends here (the message logged)
};

class SweepAnalysis {
 public:
  virtual ~SweepAnalysis() = default;

  virtual const std::string& TableName() const = 0;
  // The file the rows go to; the driver opens, checks and closes it.
  virtual TableWriter& Table() = 0;
  // The engine's start, right after "Calculando...".
  virtual void Start(const RunContext& run) = 0;
  // The header line: the first column(s), then the unknowns.
  virtual void WriteHeader(const RunContext& run) = 0;
  virtual long Points() const = 0;
  // The progress texts: what the points step through, and up to where.
  virtual RunAxis Axis() const = 0;
  virtual double FinalValue() const = 0;
  // Solves point i (0-based, in order) and writes its row when it lists one.
  virtual PointStep Point(const RunContext& run, long i) = 0;
  // The progress value of the last row written.
  virtual double RowValue() const = 0;
  // Where a stop left the table, for "Análise interrompida pelo usuário em …": "t=0.001 (#10)".
  virtual void StopPlace(char* buffer, std::size_t size) const = 0;
  // The settings the statistics lines follow.
  virtual const RunSettings& StatisticsSettings(const RunContext& run) const {
    return run.settings;
  }
};

// Runs every point of the analysis. kNotStarted when the table cannot be created.
RunOutcome RunSweep(const RunContext& run, SweepAnalysis& analysis);
