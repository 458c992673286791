// The graph's picture with "Rótulos em todas as linhas da grade" unchecked is the picture of
// the graph as it was before that box: every call of a few scenes (linear and logarithmic
// axes, shared and own scales, point marks) against a record of that painter.
// VORN_WRITE_GRAPH_RECORD=1 writes the record instead (only ever from the painter before
// the box).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "plot/curve_loader.h"
#include "plot/graph_painter.h"
#include "plot/plot_state.h"
#include "support/recording_canvas.h"

namespace {

const char* const kRecord = VORN_SOURCE_DIR "/tests/plot/data/graph_without_grid_labels.txt";

std::string Describe(const RecordingCanvas& canvas) {
  std::ostringstream out;
  for (const CanvasCall& c : canvas.calls) {
    out << int(c.kind) << ' ' << std::hex << c.color << std::dec << ' ' << int(c.style) << ' '
        << int(c.mode);
    for (const Point& p : c.points) out << ' ' << p.x << ',' << p.y;
    if (!c.text.empty()) out << " \"" << c.text << '"';
    out << '\n';
  }
  return out.str();
}

void Fill(PlotState& plot, int curves, int rows, double x0, double dx) {
  CurveTable& table = *plot.table;
  for (int i = 1; i <= curves; ++i) {
    Curve& c = table.curves[size_t(i)];
    c.fileName.Set("tabela.tab");
    c.xName.Set("t");
    c.yName.Set(std::to_string(i));
    c.rowCount = rows;
    c.tableRows = rows;
    for (int j = 1; j <= rows; ++j) {
      c.xData[size_t(j)] = x0 + j * dx;
      c.yData[size_t(j)] = i * std::sin(j * 0.05 * i) - 0.3 * i;
    }
    ComputeExtents(c);
  }
  table.curveCount = curves;
  table.curvesLoaded = true;
}

std::string Scenes() {
  std::string all;
  const auto scene = [&all](const char* name, PlotState& plot, int w, int h) {
    plot.CBrotulos.SetChecked(false);
    RecordingCanvas canvas(w, h);
    PaintGraph(plot, canvas);
    all += std::string("# ") + name + "\n" + Describe(canvas);
  };
  PlotState linear;
  Fill(linear, 3, 400, 0, 2.5e-6);
  linear.table->PlotScales = {0, 400 * 2.5e-6, -4, 2.5};
  scene("linear", linear, 696, 458);
  linear.CBmarcar.SetChecked(true);
  linear.table->PlotScales = {1e-4, 3e-4, -1, 1};
  scene("linear, zoomed, marks", linear, 400, 300);
  linear.CBmarcar.SetChecked(false);
  linear.CBauto.SetChecked(true);
  scene("own scales", linear, 696, 458);

  PlotState log;
  Fill(log, 2, 300, 10, 100);
  log.CBlogf.SetChecked(true);
  log.table->PlotScales = {10, 30010, -3, 1};
  scene("logarithmic", log, 696, 458);
  log.CBauto.SetChecked(true);
  scene("logarithmic, own scales", log, 696, 458);
  return all;
}

TEST(GraphPicture, WithoutGridLabelsTheGraphIsTheOneBeforeThem) {
  const std::string now = Scenes();
  if (std::getenv("VORN_WRITE_GRAPH_RECORD") != nullptr) {
    std::ofstream(kRecord) << now;
    GTEST_SKIP() << "record written";
  }
  std::ifstream in(kRecord);
  ASSERT_TRUE(in) << kRecord;
  std::stringstream before;
  before << in.rdbuf();
  EXPECT_TRUE(before.str() == now) << "the picture without grid labels changed";
}

}  // namespace
