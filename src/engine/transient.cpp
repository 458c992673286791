/*
 * Supplies the time analysis as a SweepAnalysis whose points are equal steps from t = 0. For each
 * point the object advances the engine's clock, has the Newton-Raphson code solve it, records
 * statistics, shifts the solution history and writes a row when one is due. The history has to be
 * updated before the row, which is read from its row 0.
 */
#include "engine/transient.h"

#include <algorithm>
#include <cstdio>

#include "engine/newton.h"
#include "engine/result_table.h"
#include "foundation/message_log.h"

namespace {

// The history rows 0..order that the integration methods read.
int HistoryOrder(const RunSettings& settings) {
  // The upper bound keeps the order a valid row index in the history table.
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
  // Copying runs from the oldest row down, so each row is saved before it is overwritten; the
  // other direction would spread row 0 through all of them.
  for (int r = order; r >= 1; --r)
    std::copy_n(history[r - 1].begin() + 1, n, history[r].begin() + 1);
  std::copy_n(engine.Approximation.begin() + 1, n, history[0].begin() + 1);
}

// The points 0..N of the time loop; every Einterno-th one is a row.
class TransientPoints final : public SweepAnalysis {
 public:
  TransientPoints(const RunContext& run, ResultTable& table, TransientRowSink* rows)
      : table_(table),
        rows_(rows),
        tableName_(run.settings.Etabela),
        n_(run.circuit.variableCount),
        order_(HistoryOrder(run.settings)),
        listEvery_(std::max(run.settings.Einterno, 1L)),
        lastPoint_(run.settings.totalSteps),
        step_(run.settings.internalStep) {}

  const std::string& TableName() const override { return tableName_; }
  TableWriter& Table() override { return table_.Writer(); }
  void Start(const RunContext& run) override { StartRun(run.circuit, run.engine, run.settings); }
  void WriteHeader(const RunContext& run) override { table_.WriteHeader(run.circuit); }
  long Points() const override { return lastPoint_ + 1; }
  RunAxis Axis() const override { return RunAxis::Time(); }
  double FinalValue() const override { return double(lastPoint_) * step_; }
  double RowValue() const override { return rowTime_; }
  void StopPlace(char* buffer, std::size_t size) const override {
    std::snprintf(buffer, size, "t=%g (#%d)", rowTime_, rowIndex_);
  }

  PointStep Point(const RunContext& run, long point) override {
    Engine& engine = run.engine;
    // StartRun left the time at zero, so point 0 is solved there and the first step is added at
    // point 1.
    if (point > 0) engine.CurrentTime += step_;
    engine.AnalysisIndex = int(point);
    engine.IterationCount = 0;
    engine.RestartCount = 0;
    engine.FirstIteration = true;
    // A failed point returns before the history changes, so rows 0..order still hold accepted
    // solutions only.
    if (SolvePoint(run) != PointOutcome::kConverged) return PointStep::kFailed;
    RecordPointStatistics(engine);
    UpdateHistory(engine, n_, order_);
    // The counter starts at zero, so point 0 is always listed. With listEvery_ = 3 it is set to 3
    // and drops to 2, 1 and 0 after points 0, 1 and 2, which makes point 3 the next row.
    const bool listed = untilRow_ == 0;
    if (listed) {
      table_.WriteRow(engine.CurrentTime, engine.SolutionHistory[0], n_);
      if (rows_ != nullptr) rows_->Row(engine.CurrentTime, engine.SolutionHistory[0].data());
      untilRow_ = listEvery_;
      // The stop message and the monitor quote the last listed point, which may lie before the
      // last solved one.
      rowTime_ = engine.CurrentTime;
      rowIndex_ = engine.AnalysisIndex;
    }
    --untilRow_;
    return listed ? PointStep::kRow : PointStep::kNoRow;
  }

 private:
  ResultTable& table_;
  TransientRowSink* const rows_;
  const std::string tableName_;
  const int n_;
  const int order_;
  const long listEvery_;
  const long lastPoint_;
  const double step_;
  long untilRow_ = 0;  // points left before the next listed one
  double rowTime_ = 0;  // time and index of the last listed point
  int rowIndex_ = 0;
};

}  // namespace

RunOutcome RunTransient(const RunContext& run, TransientRowSink* rows) {
  if (!CheckResistances(run.circuit, run.log)) return RunOutcome::kNotStarted;
  TransientPoints points(run, run.engine.table, rows);
  return RunSweep(run, points);
}
