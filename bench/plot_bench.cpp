// Loading a 200000-row result table into the curve store, and full paints of the graph
// window with 20 curves of 200000 points on a 696 x 480 picture; "Plotar" of a table of
// 2000001 rows (the most a run writes) as a user sees it: the load and the first paint,
// of a table another program wrote and of one written through the table writer (whose
// summary gives the envelope), and the paint of a zoom.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "foundation/distinct_column.h"
#include "foundation/format_g.h"
#include "foundation/message_log.h"
#include "foundation/table_summary.h"
#include "foundation/table_writer.h"
#include "plot/curve_loader.h"
#include "plot/graph_painter.h"
#include "plot/plot_state.h"
#include "shell/batch_host.h"

#ifdef VORN_BENCH_QT
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "plot/qt_canvas_qt.h"
#endif

namespace {

// Times the two costly steps behind the graph window: reading text tables into curves, and
// painting the curves. The loading benchmark has its table written to a temporary file once and
// lets the loader read that file as often as asked. The painting benchmarks fill the curve store
// directly, so they need no file. They run the same painter on a canvas that draws nothing and,
// when Qt is built in, on an image, so the difference between the two figures is roughly the cost
// of the drawing itself.
constexpr int kW = 696, kH = 480;

// A table as a run writes it: "t 1 2 3 jV1 " and 200000 rows of "%g" numbers.
const std::string& TablePath() {
  static const std::string path = [] {
    // The process id in the name keeps two benchmark processes running at once from writing to the
    // same file.
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("vorn_plot_bench_" + std::to_string(getpid()) + ".tab"))
                              .string();
    std::FILE* f = std::fopen(p.c_str(), "w");
    std::fputs("t 1 2 3 jV1 \n", f);
    for (int j = 0; j < kMaxCurvePoints; ++j) {
      const double t = j * 1e-7;
      std::fprintf(f, "%g %g %g %g %g\n", t, 1.0, std::sin(2e4 * t), 1 - std::exp(-t / 1e-3),
                   -1e-3 * std::cos(2e4 * t));
    }
    std::fclose(f);
    return p;
  }();
  // Registered only after path is built: exit handlers and the destructors of statics run in
  // reverse order of registration, so path is still alive when the handler calls TablePath again.
  static const bool removedAtExit =
      std::atexit([] { std::filesystem::remove(TablePath()); }) == 0;
  (void)removedAtExit;
  return path;
}

void BM_LoadTable(benchmark::State& state) {
  const std::string& table = TablePath();
  auto plot = std::make_unique<PlotState>();
  MessageLog log;
  log.SetKeepLines(false);
  BatchHost host;
  std::vector<std::string> lines;
  // Each line asks for column 2, the sine, against t. They all name the same file, so an argument
  // of 20 reads that table for 20 equal curves.
  for (int i = 0; i < state.range(0); ++i) lines.push_back(table + " t 2");
  plot->Memo1.SetLines(lines);
  for (auto _ : state) {
    if (!LoadCurves(*plot, log, host)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(plot->table->curves[1].yData[kMaxCurvePoints]);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * kMaxCurvePoints);
}
BENCHMARK(BM_LoadTable)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

// 20 curves of 200000 points: sines of different frequencies across the whole plot.
std::unique_ptr<PlotState> TwentyFullCurves() {
  auto plot = std::make_unique<PlotState>();
  CurveTable& table = *plot->table;
  for (int i = 1; i <= kMaxCurves; ++i) {
    Curve& c = table.curves[size_t(i)];
    c.xName.Set("t");
    c.yName.Set(std::to_string(i));
    c.rowCount = kMaxCurvePoints;
    for (int j = 1; j <= kMaxCurvePoints; ++j) {
      c.xData[size_t(j)] = j * 1e-7;
      // Over 200000 points curve 1 runs through 20 rad, about 3 periods, and curve 20 through 400
      // rad, about 64. The offsets of 0.05 to 1 keep the values between -0.95 and 2, inside the -1
      // to 2 given to PlotScales below.
      c.yData[size_t(j)] = std::sin(j * 1e-4 * i) + 0.05 * i;
    }
    ComputeExtents(c);
  }
  table.curveCount = kMaxCurves;
  table.curvesLoaded = true;
  table.PlotScales = {0, kMaxCurvePoints * 1e-7, -1, 2};
  return plot;
}

// Counts what it is asked to draw and draws nothing: the painter's own cost.
class NullCanvas : public Canvas {
 public:
  int Width() const override { return kW; }
  int Height() const override { return kH; }
  void SetPen(Color, PenStyle, int) override {}
  void SetPenMode(PenMode) override {}
  void SetBrush(Color) override {}
  void SetFontColor(Color) override {}
  void Line(Point, Point) override { ++calls; }
  // Adds the last x instead of 1, so that the result depends on the points the painter computed;
  // calls is therefore not a plain count here. The count must be at least 1, because p[count - 1]
  // is read.
  void Polyline(const Point* p, int count) override { calls += p[count - 1].x; }
  void Rectangle(Point, Point) override { ++calls; }
  void Ellipse(Point, Point) override { ++calls; }
  void FillRect(Point, Point) override { ++calls; }
  void Text(Point, const std::string&) override { ++calls; }
  int TextWidth(const std::string& text) const override { return 7 * int(text.size()); }
  int TextHeight() const override { return 13; }
  long calls = 0;
};

void BM_PaintPainterOnly(benchmark::State& state) {
  auto plot = TwentyFullCurves();
  plot->CBmarcar.SetChecked(state.range(0) != 0);
  NullCanvas canvas;
  for (auto _ : state) {
    PaintGraph(*plot, canvas);
    benchmark::DoNotOptimize(canvas.calls);
  }
  state.SetItemsProcessed(state.iterations() * kMaxCurves * kMaxCurvePoints);
}
BENCHMARK(BM_PaintPainterOnly)->ArgName("marks")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A table of `rows` rows in the same format, written by fprintf (as another program would),
// or, given the program's summaries, through the table writer as a run writes it.
std::string LongTablePath(int rows, TableSummaries* summaries = nullptr) {
  const std::string p = (std::filesystem::temp_directory_path() /
                         ("vorn_plot_bench_" + std::to_string(getpid()) + "_" +
                          std::to_string(rows) + (summaries ? "w" : "") + ".tab"))
                            .string();
  if (summaries != nullptr) {
    TableWriter writer;
    writer.SetSummaries(summaries);
    if (!writer.Open(p)) return p;
    DistinctColumn time;
    const std::string_view heading = "t 1 2 3 jV1 \n";
    char* out = writer.Line(200);
    std::memcpy(out, heading.data(), heading.size());
    writer.EndLine(out + heading.size());
    for (int j = 0; j < rows; ++j) {
      const double t = j * 1e-7;
      const double values[4] = {1.0, std::sin(2e4 * t), 1 - std::exp(-t / 1e-3),
                                -1e-3 * std::cos(2e4 * t)};
      out = writer.Line(200);
      out += time.Write(t, out);
      out += FormatRow(values, 4, out);
      *out++ = '\n';
      writer.EndLine(out);
    }
    (void)writer.Close();
    return p;
  }
  if (std::filesystem::exists(p)) return p;
  std::FILE* f = std::fopen(p.c_str(), "w");
  std::fputs("t 1 2 3 jV1 \n", f);
  for (int j = 0; j < rows; ++j) {
    const double t = j * 1e-7;
    std::fprintf(f, "%g %g %g %g %g\n", t, 1.0, std::sin(2e4 * t), 1 - std::exp(-t / 1e-3),
                 -1e-3 * std::cos(2e4 * t));
  }
  std::fclose(f);
  return p;
}

// "Plotar" of curves from a table of range(0) rows and the first full paint (range(1)
// curves, all from that table); range(2) = 1: the table was written by this process (its
// summary gives the envelope), 0: by another program (every row is read).
void BM_PlotarAndPaint(benchmark::State& state) {
  auto plot = std::make_unique<PlotState>();
  const std::string table = LongTablePath(int(state.range(0)),
                                          state.range(2) != 0 ? &plot->table->summaries : nullptr);
  MessageLog log;
  log.SetKeepLines(false);
  BatchHost host;
  std::vector<std::string> lines;
  for (int i = 0; i < state.range(1); ++i) lines.push_back(table + " t 2");
  plot->Memo1.SetLines(lines);
  NullCanvas canvas;
  // The load and the paint apart (wall time, ms per iteration).
  double tl = 0, tp = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!LoadCurves(*plot, log, host)) state.SkipWithError("load failed");
    const auto t1 = std::chrono::steady_clock::now();
    PaintGraph(*plot, canvas);
    const auto t2 = std::chrono::steady_clock::now();
    tl += std::chrono::duration<double, std::milli>(t1 - t0).count();
    tp += std::chrono::duration<double, std::milli>(t2 - t1).count();
    benchmark::DoNotOptimize(canvas.calls);
  }
  state.counters["load_ms"] = tl / double(state.iterations());
  state.counters["paint_ms"] = tp / double(state.iterations());
  std::filesystem::remove(table);
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_PlotarAndPaint)->ArgNames({"rows", "curves", "written"})
    ->Args({200000, 1, 0})->Args({2000001, 1, 0})->Args({200000, 20, 0})->Args({2000001, 20, 0})
    ->Args({200000, 1, 1})->Args({2000001, 1, 1})->Args({200000, 20, 1})->Args({2000001, 20, 1})
    ->Unit(benchmark::kMillisecond);

// Full paints of one curve of 2000001 rows: the whole table (the envelope, with the runs
// that cross pixel columns read again), and zoomed to 50000 rows (the real rows, read again
// whenever the view changes: here every time); of a table another program wrote and of one
// written through the table writer (whose summary has shorter runs: only those of them that
// cross pixel columns are read again).
void BM_PaintLongTable(benchmark::State& state) {
  auto plot = std::make_unique<PlotState>();
  const std::string table =
      LongTablePath(2000001, state.range(1) != 0 ? &plot->table->summaries : nullptr);
  MessageLog log;
  log.SetKeepLines(false);
  BatchHost host;
  plot->Memo1.SetLines({table + " t 2"});
  if (!LoadCurves(*plot, log, host)) state.SkipWithError("load failed");
  NullCanvas canvas;
  const bool zoomed = state.range(0) != 0;
  int k = 0;
  for (auto _ : state) {
    const double start = zoomed ? 0.05 + 0.001 * (k++ % 10) : 0;
    plot->table->PlotScales = {start, zoomed ? start + 0.005 : 0.2, -1, 1};
    PaintGraph(*plot, canvas);
    benchmark::DoNotOptimize(canvas.calls);
  }
  std::filesystem::remove(table);
}
BENCHMARK(BM_PaintLongTable)->ArgNames({"zoomed", "written"})->Args({0, 0})->Args({1, 0})
    ->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

#ifdef VORN_BENCH_QT
void BM_PaintQImage(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "plot_bench";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() == nullptr) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);  // lives until the process ends
  }
  auto plot = TwentyFullCurves();
  plot->CBmarcar.SetChecked(state.range(0) != 0);
  QImage picture(kW, kH, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&picture);
    QtCanvas canvas(painter);
    PaintGraph(*plot, canvas);
    painter.end();
    benchmark::DoNotOptimize(picture.constBits());
  }
  state.SetItemsProcessed(state.iterations() * kMaxCurves * kMaxCurvePoints);
}
BENCHMARK(BM_PaintQImage)->ArgName("marks")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
