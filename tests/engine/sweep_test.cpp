/*
 * Tests how RunSweep drives an analysis from opening the table to the closing log line.
 * CountingAnalysis stands in for a real analysis: it records each point it is asked for and writes
 * predictable rows through its own TableWriter. EngineFixture supplies the settings, the log and a
 * quiet monitor, which StopAtOnce replaces where a stop is wanted. The tests compare the returned
 * outcome and, where it matters, the rows read back from disk, the end of the log and the
 * monitor's final state.
 */
#include "engine/sweep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "support/small_disk.h"

namespace {

// An analysis of its own: point i writes the row "i 10·i", point failAt fails. The driver does
// the rest, so what these tests see is the driver's.
class CountingAnalysis final : public SweepAnalysis {
 public:
  // Points count from 0, so the default failAt of -1 matches none of them.
  CountingAnalysis(std::string table, long points, long failAt = -1)
      : table_(std::move(table)), points_(points), failAt_(failAt) {}

  std::vector<long> solved;
  bool started = false;

  const std::string& TableName() const override { return table_; }
  TableWriter& Table() override { return writer_; }
  void Start(const RunContext&) override { started = true; }
  void WriteHeader(const RunContext&) override { Write("i dez "); }
  long Points() const override { return points_; }
  RunAxis Axis() const override { return RunAxis::Make("I1", "A"); }
  double FinalValue() const override { return double(points_ - 1); }
  double RowValue() const override { return last_; }
  void StopPlace(char* buffer, std::size_t size) const override {
    std::snprintf(buffer, size, "I1=%g A", last_);
  }
  PointStep Point(const RunContext& run, long i) override {
    solved.push_back(i);
    run.monitor.Tick(i, double(i));
    if (i == failAt_) {
      run.log.log_message("falhou em %ld", i);
      return PointStep::kFailed;
    }
    // Two longs of at most 20 characters, a blank and the terminator need 42 bytes, so 64 hold any
    // row.
    char row[64];
    std::snprintf(row, sizeof row, "%ld %ld", i, 10 * i);
    Write(row);
    // Moves on only once the row is written. With failAt 2, last_ stays 1, so RowValue and
    // StopPlace keep naming the last point that has a row.
    last_ = double(i);
    return PointStep::kRow;
  }

 private:
  void Write(const char* text) {
    // The text and its newline must fit in the 64 characters asked for; EndLine takes the position
    // just past the newline, and no terminator is copied.
    char* out = writer_.Line(64);
    for (; *text != '\0'; ++text) *out++ = *text;
    *out++ = '\n';
    writer_.EndLine(out);
  }

  std::string table_;
  TableWriter writer_;
  long points_, failAt_;
  double last_ = 0;
};

// Asks for a stop at its first service, and keeps what it was told.
class StopAtOnce : public RunMonitor {
 public:
  std::vector<RunProgress> seen;

 protected:
  void Service() override {
    // The snapshot comes before the request, so the first entry shows the run as it was before any
    // stop.
    seen.push_back(Progress());
    RequestStop(StopReason::kUser);
  }
};

// Each string keeps its newline, so a last row without one fails the comparison. A file that
// cannot be opened gives the same empty list as an empty file.
std::vector<std::string> Lines(const std::string& file) {
  std::vector<std::string> lines;
  FILE* in = std::fopen(file.c_str(), "r");
  if (in == nullptr) return lines;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, in) != nullptr) lines.emplace_back(buffer);
  std::fclose(in);
  return lines;
}

TEST(SweepDriver, EndsWithTheStatisticsAndTheSuccessLine) {
  EngineFixture f;
  CountingAnalysis a(f.settings.Etabela, 3);
  EXPECT_EQ(RunSweep(f.Ctx(), a), RunOutcome::kSucceeded);
  EXPECT_TRUE(a.started);
  EXPECT_EQ(a.solved, (std::vector<long>{0, 1, 2}));
  EXPECT_EQ(Lines(f.settings.Etabela),
            (std::vector<std::string>{"i dez \n", "0 0\n", "1 10\n", "2 20\n"}));
  const auto& log = f.log.Lines();
  // Must be an ASSERT: the index size() - 2 below is valid only when the log has at least two
  // lines.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "Calculando...");
  EXPECT_EQ(log[log.size() - 2].rfind("Usos de gmin stepping:", 0), 0u);
  EXPECT_EQ(log.back(), "Terminado com sucesso em 0 s. Resultados salvos em " +
                            f.settings.Etabela + ".");
  EXPECT_EQ(f.quiet.Progress().state, RunState::kSucceeded);
  EXPECT_EQ(f.quiet.Progress().done, 3);
}

TEST(SweepDriver, StopsAfterAWholePointAndKeepsTheRows) {
  EngineFixture f;
  CountingAnalysis a(f.settings.Etabela, 100);
  StopAtOnce monitor;
  EXPECT_EQ(RunSweep(f.Ctx(&monitor), a), RunOutcome::kInterrupted);
  // The stop came at Begin's service: the first point is still solved whole.
  EXPECT_EQ(a.solved, (std::vector<long>{0}));
  EXPECT_EQ(Lines(f.settings.Etabela), (std::vector<std::string>{"i dez \n", "0 0\n"}));
  // The place comes from StopPlace, which prints last_: 0 after the single solved point.
  EXPECT_EQ(f.log.Lines().back(), "Análise interrompida pelo usuário em I1=0 A. Resultados "
                                   "parciais salvos em " + f.settings.Etabela + ".");
  ASSERT_FALSE(monitor.seen.empty());
  EXPECT_STREQ(monitor.seen.front().axis.name, "I1");
  EXPECT_STREQ(monitor.seen.front().axis.unit, "A");
  EXPECT_EQ(monitor.seen.front().total, 100);
  EXPECT_EQ(monitor.Progress().state, RunState::kInterrupted);
}

// With one point in all, the stop requested at the start cuts nothing off, so the outcome is
// success and not an interruption.
TEST(SweepDriver, AStopAtTheLastPointLeavesTheRunWhole) {
  EngineFixture f;
  CountingAnalysis a(f.settings.Etabela, 1);
  StopAtOnce monitor;
  EXPECT_EQ(RunSweep(f.Ctx(&monitor), a), RunOutcome::kSucceeded);
}

TEST(SweepDriver, AWriteErrorOrAFailedPointEndsTheRunWithoutTheSuccessLine) {
  // A write error: a full disk (a small file system; a device such as /dev/full is no
  // table and is refused before any point).
  if (SmallDisk disk; disk.Mounted()) {
    disk.Fill();
    EngineFixture f;
    const std::string table = disk.Path("full.tab");
    // 200000 rows come to about 2.8 MB, which cannot fit on the filled disk.
    CountingAnalysis a(table, 200000);
    EXPECT_EQ(RunSweep(f.Ctx(), a), RunOutcome::kFailed);
    EXPECT_EQ(f.log.Lines().back(),
              "Erro ao gravar a tabela " + table + ". A análise foi interrompida.");
    EXPECT_EQ(f.quiet.Progress().state, RunState::kFailed);
  } else {
    // Prints instead of skipping the test, so the cases below still run where no small disk can be
    // mounted.
    std::printf("full disk not tried: %s\n", disk.Reason().c_str());
  }
  {
    EngineFixture f;
    CountingAnalysis a("/dev/full", 20000);
    EXPECT_EQ(RunSweep(f.Ctx(), a), RunOutcome::kNotStarted);
    EXPECT_EQ(f.log.Lines().back(), "(/dev/full é um dispositivo, não um arquivo comum.)");
    EXPECT_TRUE(a.solved.empty());
  }
  {
    EngineFixture f;
    CountingAnalysis a(f.settings.Etabela, 10, 2);
    EXPECT_EQ(RunSweep(f.Ctx(), a), RunOutcome::kFailed);
    // The analysis logs its own reason, and the driver must add no line after it.
    EXPECT_EQ(f.log.Lines().back(), "falhou em 2");
    EXPECT_EQ(Lines(f.settings.Etabela),
              (std::vector<std::string>{"i dez \n", "0 0\n", "1 10\n"}));
  }
  {
    EngineFixture f;
    CountingAnalysis a("/nonexistent-folder/x.tab", 10);
    EXPECT_EQ(RunSweep(f.Ctx(), a), RunOutcome::kNotStarted);
    const auto& lines = f.log.Lines();
    EXPECT_EQ(lines[lines.size() - 2], "Não foi possível criar a tabela /nonexistent-folder/x.tab.");
    EXPECT_EQ(lines.back(), "(a pasta ou o arquivo não existe.)");
    EXPECT_TRUE(a.solved.empty());
  }
}

}  // namespace
