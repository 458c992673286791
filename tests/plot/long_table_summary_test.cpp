// Tables this process writes are summarised as they are written: "Plotar" of such a table
// longer than 200000 rows reads only its first 200000 rows and takes the rest of each curve's
// envelope from the summary, while the file is the one written. The envelope must be the one
// a read of every row gives, run for run; any other file is read whole.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/format_g.h"
#include "foundation/table_writer.h"
#include "plot/curve_loader.h"
#include "plot/graph_painter.h"
#include "shell/analyze_netlist.h"
#include "shell/app.h"
#include "shell/batch_host.h"
#include "support/recording_canvas.h"
#include "support/scratch_folder.h"

namespace {

bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Run for run, field for field (NaN equal to NaN).
void ExpectSameEnvelope(const CurveEnvelope& a, const CurveEnvelope& b) {
  ASSERT_EQ(a.runCount, b.runCount);
  ASSERT_EQ(a.rowsPerRun, b.rowsPerRun);
  int differing = 0;
  for (int k = 0; k < a.runCount && differing < 5; ++k) {
    const EnvelopeRun& p = a.runs[size_t(k)];
    const EnvelopeRun& q = b.runs[size_t(k)];
    const bool same = Same(p.firstX, q.firstX) && Same(p.firstY, q.firstY) &&
                      Same(p.lastX, q.lastX) && Same(p.lastY, q.lastY) && p.gap == q.gap &&
                      p.offset == q.offset && p.lowRow == q.lowRow && p.highRow == q.highRow &&
                      Same(p.lowX, q.lowX) && Same(p.lowY, q.lowY) && Same(p.highX, q.highX) &&
                      Same(p.highY, q.highY) && Same(p.xLo, q.xLo) && Same(p.xHi, q.xHi);
    if (!same) {
      ++differing;
      ADD_FAILURE() << "run " << k << ": rows " << p.lowRow << "/" << q.lowRow << " "
                    << p.highRow << "/" << q.highRow << ", low " << p.lowY << "/" << q.lowY
                    << ", high " << p.highY << "/" << q.highY << ", x " << p.xLo << "/"
                    << q.xLo << " " << p.xHi << "/" << q.xHi << ", gap " << p.gap << "/" << q.gap;
    }
  }
}

class LongTableSummary : public ::testing::Test {
 protected:
  ScratchFolder folder{"vorn_summary"};
  BatchHost host;
  std::unique_ptr<App> app = MakeApp(host);
  size_t plotted = 0;  // the log's lines before the last "Plotar"

  RunOutcome Run(const std::string& name, const std::string& netlist) {
    std::ofstream(name + ".net") << netlist;
    app->form1.OpenDialog1.SetFileName(name + ".net");
    return AnalyzeNetlist(*app);
  }
  bool Plot(const std::vector<std::string>& lines) {
    app->plot.Memo1.SetLines(lines);
    plotted = app->log.Lines().size();
    return LoadCurves(app->plot, app->log, host);
  }
  const CurveTable& Table() const { return *app->plot.table; }
  // The lines "Plotar" logged, with the table's name put as NAME.
  std::vector<std::string> LoggedWith(const std::string& name) const {
    std::vector<std::string> out;
    const auto& lines = app->log.Lines();
    for (size_t k = plotted; k < lines.size(); ++k) {
      std::string line = lines[k];
      for (size_t at; (at = line.find(name)) != std::string::npos;) line.replace(at, name.size(), "NAME");
      out.push_back(line);
    }
    return out;
  }
  // "Plotar" of `curves` (columns "X Y") of `table` and of a byte-for-byte copy of it, which
  // no run wrote and which is read whole: the same curves, envelopes, extents and messages.
  // `summarised`: whether the written table's envelopes are to come from its summary.
  void ExpectAsReadWhole(const std::string& table, const std::vector<std::string>& curves,
                         bool summarised) {
    const std::string copy = "copia_" + table;
    std::filesystem::copy_file(table, copy, std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> lines, copyLines;
    for (const std::string& c : curves) {
      lines.push_back(table + " " + c);
      copyLines.push_back(copy + " " + c);
    }
    ASSERT_TRUE(Plot(lines));
    const std::vector<std::string> logged = LoggedWith(table);
    const int n = int(curves.size());
    std::vector<std::unique_ptr<CurveEnvelope>> envelopes;
    std::vector<std::unique_ptr<Curve>> read;
    for (int i = 1; i <= n; ++i) {
      SCOPED_TRACE(curves[size_t(i - 1)]);
      EXPECT_EQ(Table().envelopes[size_t(i)].summarised, summarised);
      envelopes.push_back(std::make_unique<CurveEnvelope>(Table().envelopes[size_t(i)]));
      read.push_back(std::make_unique<Curve>(Table().curves[size_t(i)]));
      // Whatever its length, the summary gives that envelope.
      auto fromSummary = std::make_unique<CurveEnvelope>();
      if (Table().curves[size_t(i)].xColumn == 1) {
        ASSERT_TRUE(SummarisedEnvelope(Table(), i, *fromSummary));
        envelopes.push_back(std::move(fromSummary));
      } else {
        EXPECT_FALSE(SummarisedEnvelope(Table(), i, *fromSummary));
        envelopes.push_back(nullptr);
      }
    }
    ASSERT_TRUE(Plot(copyLines));
    EXPECT_EQ(LoggedWith(copy), logged);
    for (int i = 1; i <= n; ++i) {
      SCOPED_TRACE(curves[size_t(i - 1)]);
      const Curve& c = Table().curves[size_t(i)];
      const Curve& w = *read[size_t(i - 1)];
      EXPECT_FALSE(Table().envelopes[size_t(i)].summarised);
      EXPECT_EQ(c.tableRows, w.tableRows);
      ASSERT_EQ(c.rowCount, w.rowCount);
      EXPECT_EQ(std::memcmp(c.yData.data() + 1, w.yData.data() + 1, sizeof(double) * size_t(c.rowCount)), 0);
      EXPECT_TRUE(Same(c.xMin, w.xMin) && Same(c.xMax, w.xMax) && Same(c.yMin, w.yMin) &&
                  Same(c.yMax, w.yMax));
      ExpectSameEnvelope(*envelopes[size_t(2 * (i - 1))], Table().envelopes[size_t(i)]);
      if (envelopes[size_t(2 * i - 1)]) ExpectSameEnvelope(*envelopes[size_t(2 * i - 1)], Table().envelopes[size_t(i)]);
    }
  }
};

// A transient of 300001 rows: a pulse through an RC (plateaus whose rows print alike, and
// slopes), the current in milliamperes; the frequency and DC tables are shorter than 200000
// rows (the most a run writes), but their summaries give their envelopes all the same.
TEST_F(LongTableSummary, WrittenTablesGiveTheEnvelopeEveryRowGives) {
  struct Case {
    const char* name;
    const char* netlist;
    const char* table;
    std::vector<std::string> curves;
    bool summarised;
  };
  const Case cases[] = {
      {"rc", "t\nV1 1 0 PULSE(0 1 1e-6 1e-6 1e-6 20e-6 50e-6)\nR1 1 2 1000\nC1 2 0 1e-8\n.TRAN 0.3 1e-6 BE\n",
       "rc.tab", {"t 1", "t 2", "t jV1", "t t"}, true},
      {"filtro", "t\nV1 1 0 DC 0\nR1 1 2 1000\nC1 2 0 1e-8\n.AC V1 DEC 15000 1 1e6\n", "filtro.ac.tab",
       {"f dB(2)", "f fase(2)"}, false},
      {"curva", "t\nV1 1 0 DC 0\nR1 1 2 1000\nR2 2 0 3000\n.DC V1 0 0.99999 0.00001\n", "curva.dc.tab",
       {"V1 2", "V1 jV1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Run(c.name, c.netlist), RunOutcome::kSucceeded);
    app->plot.Efatori.SetText("1000");
    ExpectAsReadWhole(c.table, c.curves, c.summarised);
  }
}

// A table written through the table writer with values that are not numbers (nan, inf), a
// column whose values print alike while they differ, values of exponents far from 0, and an
// x that is not the first column (which is read whole).
TEST_F(LongTableSummary, ValuesThatAreNoNumbersAndEqualPrintsKeepTheirRows) {
  // The rows handed over with their numbers (as the analyses write them) and as text only.
  for (const bool numbers : {true, false}) {
    SCOPED_TRACE(numbers ? "numbers" : "text");
    TableWriter writer;
    writer.SetSummaries(&app->plot.table->summaries);
    ASSERT_TRUE(writer.Open("mista.tab"));
    const std::string heading = "t a b c d \n";
    char* out = writer.Line(heading.size());
    std::memcpy(out, heading.data(), heading.size());
    writer.EndLine(out + heading.size());
    const double inf = std::numeric_limits<double>::infinity();
    for (int row = 1; row <= 250000; ++row) {
      const double t = row * 1e-3;
      const double values[4] = {
          row % 9973 == 0 ? std::nan("") : row % 7919 == 0 ? inf : row == 240000 ? -inf : std::sin(row * 1e-3),
          1 + (row % 17) * 1e-9,  // "1" on every row
          std::floor(row / 3000.0) * 0.5 + (row % 5) * 1e-8,
          // exponents far from 0 (read by strtod), some printing alike
          std::pow(10.0, -(row % 300)) * (1 + (row % 7) * 1e-7) * (row % 1000 < 500 ? 1 : -1)};
      out = writer.Line(100);
      out += FormatG(t, out);
      out += FormatRow(values, 4, out);
      *out++ = '\n';
      if (numbers)
        writer.EndRow(out, values);
      else
        writer.EndLine(out);
    }
    ASSERT_TRUE(writer.Close());
    ExpectAsReadWhole("mista.tab", {"t a", "t b", "t c", "t d", "b c"}, false);
    // (The x-y curve "b c" is read whole, and so then are the others of that table.)
    ExpectAsReadWhole("mista.tab", {"t a", "t b", "t c", "t d"}, true);
    ASSERT_TRUE(Plot({"mista.tab t a"}));
    EXPECT_TRUE(Table().envelopes[1].summarised);
    const std::vector<std::string> logged = LoggedWith("mista.tab");
    EXPECT_NE(std::find(logged.begin(), logged.end(),
                        "Tabela 1, NAME: 57 valor(es) não numérico(s), o primeiro na linha 7919; "
                        "esses pontos não são desenhados."),
              logged.end());
  }
}

// A table through the table writer: heading "t a b", then `rows` rows of value(row, column).
template <class Value>
void WriteTable(TableSummaries& summaries, const std::string& name, int columns, int rows,
                Value value) {
  TableWriter writer;
  writer.SetSummaries(&summaries);
  ASSERT_TRUE(writer.Open(name));
  std::string heading = "t ";
  for (int c = 1; c < columns; ++c) heading += "v" + std::to_string(c) + " ";
  heading += "\n";
  char* out = writer.Line(heading.size());
  std::memcpy(out, heading.data(), heading.size());
  writer.EndLine(out + heading.size());
  std::vector<double> values(size_t(columns - 1));
  for (int row = 1; row <= rows; ++row) {
    for (int c = 1; c < columns; ++c) values[size_t(c - 1)] = value(row, c);
    out = writer.Line(40 * size_t(columns));
    out += FormatG(row * 1e-3, out);
    out += FormatRow(values.data(), columns - 1, out);
    *out++ = '\n';
    writer.EndRow(out, values);
  }
  ASSERT_TRUE(writer.Close());
}

// The writer leaves the rows up to the boundary (2^17) to the reader, which makes their runs
// from its own read: tables that end just before, at and just after it, with extremes, equal
// prints and values that are no numbers on the rows about it, give the envelope of every row.
TEST_F(LongTableSummary, RowsAboutTheBoundaryGiveTheEnvelopeEveryRowGives) {
  const int boundary = 1 << 17;
  for (const int rows : {boundary - 1, boundary, boundary + 1, boundary + 9, boundary + 200}) {
    SCOPED_TRACE(rows);
    WriteTable(app->plot.table->summaries, "borda.tab", 3, rows, [&](int row, int c) {
      const int d = row - boundary;
      if (c == 1) return d == 1 ? 5.0 : d == 0 ? -5.0 : d == 3 ? std::nan("") : std::sin(row * 1e-2);
      return 2 + (d >= -2 && d <= 4 ? 1e-9 * d : 0.0);  // "2" on every row, differing by a hair
    });
    ExpectAsReadWhole("borda.tab", {"t v1", "t v2"}, false);
  }
}

// Tables no longer than the boundary take no cells: however many of them, and however wide,
// they leave the summary of a long table that came before them (up to the 8 newest tables).
TEST_F(LongTableSummary, TablesUpToTheBoundaryTakeNoCells) {
  WriteTable(app->plot.table->summaries, "longa.tab", 2, 250000,
             [](int row, int) { return std::sin(row * 1e-3); });
  for (int k = 0; k < 6; ++k)
    WriteTable(app->plot.table->summaries, "larga" + std::to_string(k) + ".tab", 64, 1 << 17,
               [](int row, int c) { return row * 1e-3 + c; });
  ASSERT_TRUE(Plot({"longa.tab t v1"}));
  EXPECT_TRUE(Table().envelopes[1].summarised);
  // A seventh table past the boundary takes cells again (and the ring holds what it can).
  WriteTable(app->plot.table->summaries, "larga.tab", 64, 250000, [](int row, int c) { return row * 1e-3 + c; });
  ExpectAsReadWhole("larga.tab", {"t v1", "t v63"}, true);
}

// A run stopped part of the way (past its 250000th row): the table it leaves is summarised
// as far as it goes.
TEST_F(LongTableSummary, AStoppedRunsPartialTableIsSummarisedAsFarAsItGoes) {
  class StopLater : public BatchHost {
   public:
    class StopPastARow : public RunMonitor {
     protected:
      void Service() override {
        if (Progress().Running() && Progress().done > 250000) RequestStop(StopReason::kUser);
      }
    };
    RunMonitor& Monitor() override { return monitor; }
    StopPastARow monitor;
  } stopping;
  std::unique_ptr<App> stopped = MakeApp(stopping);
  std::ofstream("parar.net") << "t\nV1 1 0 SIN(0 1 1000)\nR1 1 2 1000\nC1 2 0 1e-7\n.TRAN 2 1e-6 BE\n";
  stopped->form1.OpenDialog1.SetFileName("parar.net");
  ASSERT_EQ(AnalyzeNetlist(*stopped), RunOutcome::kInterrupted);
  std::swap(app, stopped);  // its summaries and its plot
  std::ifstream in("parar.tab");
  long rows = -1;
  for (std::string line; std::getline(in, line);) ++rows;
  EXPECT_GT(rows, 250000);
  EXPECT_LT(rows, 2000001);
  ExpectAsReadWhole("parar.tab", {"t 2"}, true);
  std::swap(app, stopped);
}

// The file changed after it was written: rewritten in place with its size and modification
// time put back, or longer by a row. "Plotar" reads it whole and shows what it holds now.
TEST_F(LongTableSummary, AChangedTableIsReadWhole) {
  ASSERT_EQ(Run("rc", "t\nV1 1 0 PULSE(0 1 1e-6 1e-6 1e-6 20e-6 50e-6)\nR1 1 2 1000\nC1 2 0 1e-8\n"
                      ".TRAN 0.25 1e-6 BE\n"),
            RunOutcome::kSucceeded);
  ASSERT_TRUE(Plot({"rc.tab t 1"}));
  ASSERT_TRUE(Table().envelopes[1].summarised);
  EXPECT_EQ(Table().curves[1].yMax, 1);
  struct stat before {};
  ASSERT_EQ(stat("rc.tab", &before), 0);
  {
    // Row 240001 (t = 0.24): its "1" (a pulse's top) or "0" becomes a "9".
    std::fstream f("rc.tab", std::ios::in | std::ios::out | std::ios::binary);
    std::stringstream whole;
    whole << f.rdbuf();
    const std::string text = whole.str();
    const size_t row = text.find("\n0.24 ");
    ASSERT_NE(row, std::string::npos);
    const size_t value = text.find(' ', row + 1) + 1;
    f.seekp(std::streamoff(value));
    f.put('9');
  }
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, "rc.tab", times, 0), 0);
  ASSERT_TRUE(Plot({"rc.tab t 1"}));
  EXPECT_FALSE(Table().envelopes[1].summarised);
  EXPECT_EQ(Table().curves[1].yMax, 9);

  ASSERT_EQ(Run("rc", "t\nV1 1 0 PULSE(0 1 1e-6 1e-6 1e-6 20e-6 50e-6)\nR1 1 2 1000\nC1 2 0 1e-8\n"
                      ".TRAN 0.25 1e-6 BE\n"),
            RunOutcome::kSucceeded);
  std::ofstream("rc.tab", std::ios::app) << "0.3 -5 0 0\n";
  ASSERT_TRUE(Plot({"rc.tab t 1"}));
  EXPECT_FALSE(Table().envelopes[1].summarised);
  EXPECT_EQ(Table().curves[1].tableRows, 250002);
  EXPECT_EQ(Table().curves[1].yMin, -5);
}

// The graph of a long written table, drawn with the summary's shorter runs, is the graph of
// the same table read whole, pixel column for pixel column.
TEST_F(LongTableSummary, TheGraphIsTheOneOfTheTableReadWhole) {
  ASSERT_EQ(Run("rc", "t\nV1 1 0 PULSE(0 1 1e-6 1e-6 1e-6 20e-6 50e-6)\nR1 1 2 1000\nC1 2 0 1e-8\n"
                      ".TRAN 0.3 1e-6 BE\n"),
            RunOutcome::kSucceeded);
  std::filesystem::copy_file("rc.tab", "copia.tab");
  const auto columns = [this](const std::string& table) {
    EXPECT_TRUE(Plot({table + " t 2"}));
    RecordingCanvas canvas(696, 458);
    PaintGraph(app->plot, canvas);
    // Of every pixel column the highest and lowest row a piece of the curve reaches.
    std::vector<std::pair<int, int>> reach(696, {1 << 20, -(1 << 20)});
    for (const CanvasCall* call : canvas.Of(CanvasCall::kPolyline))
      for (const Point& p : call->points)
        if (p.x >= 0 && p.x < 696) {
          reach[size_t(p.x)].first = std::min(reach[size_t(p.x)].first, p.y);
          reach[size_t(p.x)].second = std::max(reach[size_t(p.x)].second, p.y);
        }
    return reach;
  };
  const auto written = columns("rc.tab");
  EXPECT_TRUE(Table().envelopes[1].summarised);
  const auto whole = columns("copia.tab");
  EXPECT_FALSE(Table().envelopes[1].summarised);
  EXPECT_EQ(written, whole);
}

}  // namespace
