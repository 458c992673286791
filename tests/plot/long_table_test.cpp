// A table of 2000001 rows, as long as a run writes: "Plotar" reads it whole into a store of
// fixed size, the graph draws every peak of it, and a zoom draws the real rows read again
// from the file, only while the file is still the one read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "plot/curve_loader.h"
#include "plot/graph_painter.h"
#include "plot/plot_fixture.h"
#include "support/recording_canvas.h"

namespace {

constexpr int kRows = 2000001;
constexpr int kPeakRow = 1234567, kDipRow = 1700001;

class LongTable : public PlotFixture {
 protected:
  // t = (row − 1) µs; v a small wave with one peak of 5 and one dip of −7.
  std::string WriteTable() {
    const std::string path = (dir / "longa.tab").string();
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("t v\n", f);
    for (int row = 1; row <= kRows; ++row) {
      const double v = row == kPeakRow ? 5 : row == kDipRow ? -7 : 0.1 * std::sin(row * 1e-3);
      std::fprintf(f, "%.10g %.10g\n", (row - 1) * 1e-6, v);
    }
    std::fclose(f);
    return path;
  }
  RecordingCanvas Paint() {
    RecordingCanvas canvas(696, 458);
    PaintGraph(*plot, canvas);
    return canvas;
  }
  static std::vector<Point> CurvePixels(const RecordingCanvas& c) {
    std::vector<Point> out;
    for (const CanvasCall* p : c.Of(CanvasCall::kPolyline)) out.insert(out.end(), p->points.begin(), p->points.end());
    return out;
  }
};

TEST_F(LongTable, IsPlottedWholeWithEveryPeakAndZoomDrawsTheRealRows) {
  const std::string table = WriteTable();
  List({table + " t v"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  const Curve& c = CurveAt(1);
  const CurveEnvelope& envelope = plot->table->envelopes[1];
  EXPECT_EQ(c.tableRows, kRows);
  EXPECT_EQ(c.rowCount, kMaxCurvePoints);  // the first rows as they are, for the spectrum
  EXPECT_DOUBLE_EQ(c.xMax, 2);
  EXPECT_DOUBLE_EQ(c.yMax, 5);
  EXPECT_DOUBLE_EQ(c.yMin, -7);
  EXPECT_LE(envelope.runCount, kEnvelopeRuns);  // the store does not grow with the table
  EXPECT_EQ(envelope.rowsPerRun, 128);
  EXPECT_TRUE(Logged("A tabela 1, " + table + ", tem 2000001 linhas e está nas colunas 1 e 2"));

  // The whole table on the picture: its last point on the right edge, the peak on the top
  // and the dip on the bottom, each in its own pixel column.
  RecordingCanvas canvas = Paint();
  const DrawnCurve& drawn = plot->graph.drawn[1];
  EXPECT_FALSE(drawn.window);
  EXPECT_LE(drawn.count, 4 * kEnvelopeRuns);
  const std::vector<Point> pixels = CurvePixels(canvas);
  ASSERT_FALSE(pixels.empty());
  EXPECT_EQ(pixels.back().x, 686);
  const int peakColumn = MapX(plot->graph, 1, (kPeakRow - 1) * 1e-6);
  const int dipColumn = MapX(plot->graph, 1, (kDipRow - 1) * 1e-6);
  EXPECT_NE(std::find(pixels.begin(), pixels.end(), Point{peakColumn, 10}), pixels.end());
  EXPECT_NE(std::find(pixels.begin(), pixels.end(), Point{dipColumn, 440}), pixels.end());

  // Zoomed to 300 rows around the peak: the real rows, read again, one microsecond apart.
  plot->table->PlotScales = {1.2344, 1.2347, -1, 6};
  Paint();
  ASSERT_TRUE(drawn.window);
  EXPECT_GE(drawn.count, 300);
  EXPECT_LE(drawn.count, 300 + 4 * 128);
  EXPECT_EQ(drawn.lastRow - drawn.firstRow + 1, drawn.count);
  for (int k = 1; k < drawn.count; ++k) ASSERT_NEAR(drawn.xs[size_t(k)] - drawn.xs[size_t(k - 1)], 1e-6, 1e-12);
  const int peak = int(kPeakRow - drawn.firstRow);
  EXPECT_DOUBLE_EQ(drawn.xs[size_t(peak)], 1.234566);
  EXPECT_DOUBLE_EQ(drawn.ys[size_t(peak)], 5);
  EXPECT_NEAR(drawn.ys[size_t(peak + 1)], 0.1 * std::sin((kPeakRow + 1) * 1e-3), 1e-10);

  // Back to the whole table, then a zoom after the file changed: the envelope, and a word
  // in the status bar.
  plot->table->PlotScales = {0, 2, -7, 5};
  Paint();
  EXPECT_FALSE(drawn.window);
  { std::FILE* f = std::fopen(table.c_str(), "a"); std::fputs("2.000001 0\n", f); std::fclose(f); }
  plot->table->PlotScales = {0.5, 0.5001, -1, 1};
  Paint();
  EXPECT_FALSE(drawn.window);
  EXPECT_NE(plot->graph.StatusBar1.Text().find("Uma tabela mudou desde \"Plotar\""), std::string::npos);
}

// The envelope keeps, of every run, its first, lowest, highest and last row in row order;
// a negative current multiplier swaps lowest and highest.
TEST_F(LongTable, EnvelopeRunsKeepTheirEndsAndExtremesInRowOrder) {
  std::string text = "t jV1\n";
  for (int row = 1; row <= 300000; ++row)
    text += std::to_string(row) + " " + std::to_string(row % 1000 == 500 ? 9 : row % 7) + "\n";
  const std::string table = Write("corrente.tab", text);
  plot->Efatori.SetText("-2");
  List({table + " t jV1"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  const CurveEnvelope& e = plot->table->envelopes[1];
  EXPECT_EQ(e.rowsPerRun, 32);  // 300000 rows in at most 16384 runs
  const EnvelopeRun& r = e.runs[15];  // rows 481..512, with row 500 at 9
  EXPECT_DOUBLE_EQ(r.firstX, 481);
  EXPECT_DOUBLE_EQ(r.lastX, 512);
  EXPECT_EQ(r.lowRow, 500);
  EXPECT_DOUBLE_EQ(r.lowY, -18);
  EXPECT_DOUBLE_EQ(r.highY, 0);
  EXPECT_DOUBLE_EQ(CurveAt(1).yMin, -18);
  EXPECT_DOUBLE_EQ(CurveAt(1).yMax, 0);
}

// An x-y loop of a long table (a phase portrait): every run spans pixel columns, so rows
// are read again until the drawn points' store must keep room for the later runs' ends;
// every point drawn is a row of the table, and none lies past the store.
TEST_F(LongTable, AnXYLoopStaysInsideTheDrawnStoreAndOnItsCurve) {
  const std::string path = (dir / "laco.tab").string();
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fputs("t x y\n", f);
  for (int row = 1; row <= 300001; ++row) {
    const double a = 2 * M_PI * row / 2000;
    std::fprintf(f, "%d %.10g %.10g\n", row, std::sin(a), std::cos(a));
  }
  std::fclose(f);
  List({path + " x y"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  ASSERT_TRUE(CurveAt(1).Thinned());
  Paint();
  const DrawnCurve& drawn = plot->graph.drawn[1];
  EXPECT_FALSE(drawn.window);
  ASSERT_LE(size_t(drawn.count), drawn.xs.size());
  EXPECT_GT(drawn.count, 4 * plot->table->envelopes[1].runCount);  // rows were read again
  for (int k = 0; k < drawn.count; ++k)
    ASSERT_NEAR(std::hypot(drawn.xs[size_t(k)], drawn.ys[size_t(k)]), 1, 1e-6) << k;
}

}  // namespace

namespace {

// Curves of one table are read in one pass; the log is the one of reading each alone, in
// the order of the list, also when a line of the table is not a row (then each curve is
// read alone).
TEST_F(LongTable, CurvesOfOneTableShareOnePassAndKeepTheirMessages) {
  const std::string a = Write("a.tab", "t 1 2 jV1\n0 0 0 0\n1 1 inf 0.5\n2 0 4 1\n");
  const std::string b = Write("b.tab", "t v\n0 5\n1 6\n");
  List({a + " t 1", b + " t v", a + " t 2", a + " t jV1"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  const std::vector<std::string> lines(log.Lines().begin() + 4, log.Lines().end());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Lendo arquivo " + a, "Colunas: t 1 2 jV1", "Tabela 1: t x 1",
                       "A tabela 1, " + a + ", tem 3 linhas e está nas colunas 1 e 2",
                       "Lendo arquivo " + b, "Colunas: t v", "Tabela 2: t x v",
                       "A tabela 2, " + b + ", tem 2 linhas e está nas colunas 1 e 2",
                       "Lendo arquivo " + a, "Colunas: t 1 2 jV1", "Tabela 3: t x 2",
                       "Tabela 3, " + a + ": 1 valor(es) não numérico(s), o primeiro na linha 2; "
                       "esses pontos não são desenhados.",
                       "A tabela 3, " + a + ", tem 3 linhas e está nas colunas 1 e 3",
                       "Lendo arquivo " + a, "Colunas: t 1 2 jV1", "Tabela 4: t x jV1",
                       "A tabela 4, " + a + ", tem 3 linhas e está nas colunas 1 e 4"}));
  EXPECT_DOUBLE_EQ(CurveAt(3).yData[3], 4);
  EXPECT_DOUBLE_EQ(CurveAt(4).yData[2], 0.5);
  EXPECT_DOUBLE_EQ(CurveAt(2).yData[2], 6);
  EXPECT_EQ(CurveAt(4).tableRows, 3);

  const std::string c = Write("c.tab", "t 1\n0 0\n* meio\n1 1\n");
  log = MessageLog();
  List({c + " t 1", c + " t t"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  int ignored = 0;
  for (const std::string& line : log.Lines()) ignored += line == "Linha que seria 3 ignorada: *";  // the line of the file
  EXPECT_EQ(ignored, 2);
  EXPECT_EQ(log.Lines().back(), "A tabela 2, " + c + ", tem 2 linhas e está nas colunas 1 e 1");
}

}  // namespace
