// The logarithmic frequency axis of the graph window: the map, the decade grid and labels,
// the points that cannot be drawn, and the keys, zoom and readouts in that mode.

#include "plot/log_axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "plot/curve_loader.h"
#include "plot/graph_input.h"
#include "plot/graph_painter.h"
#include "plot/plot_fixture.h"
#include "support/recording_canvas.h"

namespace {

// A 1085 x 528 paint box: plot area 75..1075 across, 10..510 down (1000 x 500 pixels).
constexpr int kW = 1085, kH = 528;

class LogAxis : public PlotFixture {
 protected:
  void SetUp() override {
    PlotFixture::SetUp();
    plot->CBlogf.SetChecked(true);
    plot->CBrotulos.SetChecked(false);  // the axis with its end labels (grid_labels_test.cpp: with)
  }
  void SetCurve(int i, std::vector<std::pair<double, double>> points) {
    Curve& c = plot->table->curves[size_t(i)];
    c.rowCount = int(points.size());
    for (size_t j = 0; j < points.size(); ++j) {
      c.xData[j + 1] = points[j].first;
      c.yData[j + 1] = points[j].second;
    }
    c.xName.Set("f");
    c.yName.Set("dB(2)");
    ComputeExtents(c);
    plot->table->curveCount = std::max(plot->table->curveCount, i);
    plot->table->curvesLoaded = true;
  }
  void Scales(double xMin, double xMax, double yMin, double yMax) {
    plot->table->PlotScales = {xMin, xMax, yMin, yMax};
  }
  RecordingCanvas Paint() {
    RecordingCanvas canvas(kW, kH);
    PaintGraph(*plot, canvas);
    return canvas;
  }
  // Columns of the dotted vertical lines.
  static std::vector<int> GridColumns(const RecordingCanvas& c) {
    std::vector<int> columns;
    for (const CanvasCall* line : c.Of(CanvasCall::kLine))
      if (line->style == PenStyle::kDotted && line->points[0].x == line->points[1].x)
        columns.push_back(line->points[0].x);
    return columns;
  }
};

TEST_F(LogAxis, DecadesAreEvenlySpacedAndPointsAtOrBelowZeroAreNotDrawn) {
  SetCurve(1, {{1, 0}, {10, -10}, {100, -20}, {0, -25}, {1000, -30}, {-5, -35}, {1e4, -40}});
  Scales(1, 1e4, -40, 0);
  const RecordingCanvas canvas = Paint();
  const auto curves = canvas.Of(CanvasCall::kPolyline);
  ASSERT_EQ(curves.size(), 1u);  // 1000 stands alone between the two points left out
  EXPECT_EQ(curves[0]->points, (std::vector<Point>{{75, 10}, {325, 135}, {575, 260}}));
  EXPECT_EQ(MapX(plot->graph, 1, 1e4), 1075);
  EXPECT_TRUE(plot->graph.CurveMap[1].logX);
  EXPECT_DOUBLE_EQ(UnmapX(plot->graph.CurveMap[1], 575), 100);
  // The ends and the decades inside, centred under their lines.
  const std::vector<std::string> texts = canvas.Texts();
  for (const char* label : {"1", "10000", "10", "100", "1000", "-40", "0"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
}

TEST_F(LogAxis, GridOnDecadesAndOnTwoToNineWhenADecadeIsWide) {
  SetCurve(1, {{1, 0}, {1e4, -40}});
  Scales(1, 1e4, -40, 0);
  std::vector<int> columns = GridColumns(Paint());
  // 250 pixels a decade: 2..9 of the first decade, then 10..90, 100..900 and 1000..9000.
  ASSERT_EQ(columns.size(), 35u);
  EXPECT_EQ(columns[0], 75 + int(std::lround(250 * std::log10(2.0))));
  EXPECT_EQ(columns[8], 325);
  EXPECT_EQ(columns[17], 575);
  EXPECT_EQ(columns[26], 825);

  struct Case {
    double lo, hi;
    size_t lines;
  };
  const Case cases[] = {
      {1e-3, 1e12, 14},      // 67 pixels a decade: the decades alone
      {2, 8, 5},             // inside one decade: 3..7 and no decade
      {1e-300, 1e300, 29},   // every 20th decade
      {5, 50, 8},            // 6..9, 10 and 20..40
  };
  for (const Case& c : cases) {
    double values[64];
    bool decades[64];
    const double pixels = 1000 / std::log10(c.hi / c.lo);
    const int n = LogGridValues(c.lo, c.hi, pixels, values, decades, 64);
    EXPECT_EQ(size_t(n), c.lines) << c.lo << " " << c.hi;
    for (int k = 0; k < n; ++k) {
      EXPECT_GT(values[k], c.lo);
      EXPECT_LT(values[k], c.hi);
    }
  }
}

TEST_F(LogAxis, ARangeFromZeroStartsAtTheSmallestPositiveFrequency) {
  SetCurve(1, {{0, 0}, {10, -10}, {1000, -20}});
  Scales(0, 1000, -20, 0);
  const RecordingCanvas canvas = Paint();
  EXPECT_EQ(canvas.Of(CanvasCall::kPolyline)[0]->points,
            (std::vector<Point>{{75, 260}, {1075, 510}}));
  EXPECT_EQ(canvas.Texts()[0], "10");

  // Nothing above 0 at all: drawn on the linear axis.
  plot->table->curveCount = 0;
  SetCurve(1, {{-1, 0}, {0, 1}});
  Scales(-1, 0, 0, 1);
  const RecordingCanvas linear = Paint();
  EXPECT_FALSE(plot->graph.CurveMap[1].logX);
  EXPECT_EQ(linear.Of(CanvasCall::kPolyline)[0]->points,
            (std::vector<Point>{{75, 510}, {1075, 10}}));
}

TEST_F(LogAxis, EachCurveOnItsOwnDecades) {
  SetCurve(1, {{1, 0}, {100, 1}});
  SetCurve(2, {{1e3, 0}, {1e6, 1}});
  plot->CBauto.SetChecked(true);
  const RecordingCanvas canvas = Paint();
  EXPECT_EQ(MapX(plot->graph, 1, 10), 575);
  EXPECT_EQ(MapX(plot->graph, 2, 1e4), 75 + 333);
  EXPECT_TRUE(GridColumns(canvas).empty());
}

TEST_F(LogAxis, KeysZoomAndReadoutsWorkInDecades) {
  SetCurve(1, {{10, 0}, {100, -1}, {1e3, -2}, {1e4, -3}, {1e5, -4}, {1e6, -5}});
  Scales(10, 1e6, -5, 0);
  Paint();
  // The status shows the frequency under the mouse.
  GraphMouseMove(*plot, 275, 260);
  EXPECT_EQ(plot->graph.StatusBar1.Text(), "X=100 Y=-2.5");
  // The nearest point and its readout.
  EXPECT_TRUE(GraphMouseDown(*plot, MouseButton::kRight, 480, 200, {}).overlayChanged);
  ASSERT_EQ(plot->graph.readouts.size(), 1u);
  EXPECT_EQ(plot->graph.readouts[0].lines[0], "1000 -2");
  EXPECT_EQ(plot->graph.readouts[0].at.x, 475);

  // A band from 100 Hz to 10 kHz zooms to those two decades.
  GraphMouseDown(*plot, MouseButton::kLeft, 275, 10, {});
  GraphMouseMove(*plot, 675, 510);
  EXPECT_TRUE(GraphMouseUp(*plot).zoomed);
  PlotScalesT& s = plot->table->PlotScales;
  EXPECT_NEAR(s.xMin, 100, 1e-9);
  EXPECT_NEAR(s.xMax, 1e4, 1e-7);
  GraphKeyPress(*plot, 'z');
  EXPECT_DOUBLE_EQ(s.xMin, 10);

  // "a" halves the decades, "r" doubles them, "<" and ">" move by a quarter of them; the
  // y keys stay linear.
  GraphKeyPress(*plot, 'a');
  EXPECT_DOUBLE_EQ(s.xMin, 10);
  EXPECT_NEAR(s.xMax, std::pow(10.0, 3.5), 1e-9);
  GraphKeyPress(*plot, 'r');
  EXPECT_NEAR(s.xMax, 1e6, 1e-6);
  GraphKeyPress(*plot, '>');
  EXPECT_NEAR(s.xMin, std::pow(10.0, 2.25), 1e-9);
  EXPECT_NEAR(s.xMax, std::pow(10.0, 7.25), 1e-5);
  GraphArrowKey(*plot, ArrowKey::kLeft);
  EXPECT_NEAR(s.xMin, 10, 1e-12);
  GraphKeyPress(*plot, '+');
  EXPECT_DOUBLE_EQ(s.yMax, -2.5);

  // With the box unchecked the same keys act on the linear range.
  plot->CBlogf.SetChecked(false);
  Scales(10, 1e6, -5, 0);
  GraphKeyPress(*plot, 'a');
  EXPECT_DOUBLE_EQ(s.xMax, 10 + 0.5 * (1e6 - 10));
}

}  // namespace
