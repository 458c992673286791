// The graph's full paint hands its curves to the canvas without the points that repeat the
// pixel before them. Drawn by Qt on the window's kind of picture, that must give the very
// pixels of every point drawn: curves dense and sparse, flat and back and forth, broken by
// points that are not drawn, running off the picture, with and without point marks.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "plot/curve_loader.h"
#include "plot/graph_painter.h"
#include "plot/plot_state.h"
#include "plot/qt_canvas_qt.h"

namespace {

QImage Paint(PlotState& plot, CurvePoints points, int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  QPainter painter(&picture);
  QtCanvas canvas(painter);
  PaintGraph(plot, canvas, points);
  painter.end();
  return picture;
}

// Fills curves 1..count with f(i, j) against x_j = j for j = 1..rows.
std::unique_ptr<PlotState> Curves(int count, int rows,
                                  const std::function<double(int, int)>& f) {
  auto plot = std::make_unique<PlotState>();
  CurveTable& table = *plot->table;
  for (int i = 1; i <= count; ++i) {
    Curve& c = table.curves[size_t(i)];
    c.xName.Set("t");
    c.yName.Set(std::to_string(i));
    c.rowCount = rows;
    for (int j = 1; j <= rows; ++j) {
      c.xData[size_t(j)] = j;
      c.yData[size_t(j)] = f(i, j);
    }
    ComputeExtents(c);
  }
  table.curveCount = count;
  table.curvesLoaded = true;
  table.PlotScales = {0, double(rows), -1, 2};
  return plot;
}

// Pixels of the thinned paint against every point drawn, at the window's size and a small
// one, with the curves on the common scales and on their own, marks off and on.
// (Marks on 4 million points take seconds; the dense pictures go without.)
void ExpectSamePictures(PlotState& plot, const char* what, bool withMarks = true) {
  for (const auto& [w, h] : {std::pair{696, 480}, std::pair{137, 61}})
    for (const bool own : {false, true})
      for (const bool marks : {false, true}) {
        if (marks && !withMarks) continue;
        plot.CBauto.SetChecked(own);
        plot.CBmarcar.SetChecked(marks);
        const QImage thinned = Paint(plot, CurvePoints::kThinned, w, h);
        const QImage every = Paint(plot, CurvePoints::kEvery, w, h);
        int differ = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) differ += thinned.pixel(x, y) != every.pixel(x, y);
        EXPECT_EQ(differ, 0) << what << " at " << w << " x " << h << (own ? ", own scales" : "")
                             << (marks ? ", marks" : "");
      }
}

TEST(GraphPixels, ThinnedCurvesGiveThePixelsOfEveryPoint) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937 generator(18);
  std::uniform_real_distribution<double> unit(0, 1);

  // The benchmark's picture: 20 sines of 200000 points.
  auto sines = Curves(20, 200000, [](int i, int j) { return std::sin(j * 1e-4 * i) + 0.05 * i; });
  ExpectSamePictures(*sines, "20 sines", false);

  // Noise and random walks: pieces of every direction and length, back and forth.
  std::vector<double> walk(30001);
  for (double& v : walk) v = unit(generator);
  auto noise = Curves(3, 30000, [&](int i, int j) {
    return i == 1 ? walk[size_t(j)] : i == 2 ? std::sin(j * 0.37) : std::floor(walk[size_t(j)] * 4) / 4;
  });
  ExpectSamePictures(*noise, "noise");
  double level = 0;
  auto walks = Curves(2, 50000, [&](int i, int j) {
    if (j == 1) level = 0.5;
    level += (unit(generator) - 0.5) * (i == 1 ? 0.001 : 0.02);
    return level;
  });
  ExpectSamePictures(*walks, "random walks");
  // The logarithmic frequency axis: x through log10, points at x ≤ 0 not drawn.
  walks->CBlogf.SetChecked(true);
  ExpectSamePictures(*walks, "random walks, logarithmic x");
  walks->table->curves[2].xData[size_t(700)] = 0;
  walks->table->curves[2].xData[size_t(701)] = -3;
  ExpectSamePictures(*walks, "random walks, logarithmic x, points at x <= 0");

  // Flat lines (every point on the pixel before), steps, runs broken by points that are
  // not drawn, single points between breaks, and repeats at the ends of runs.
  auto breaks = Curves(5, 4000, [&](int i, int j) {
    switch (i) {
      case 1: return 0.5;
      case 2: return j % 997 < 3 ? nan : (j / 500) % 2 * 0.7;
      case 3: return j % 2 == 0 ? nan : 0.25;
      case 4: return j % 50 < 2 ? nan : std::sin(j * 0.01);
      default: return j % 300 == 0 ? std::numeric_limits<double>::infinity() : 0.1 * (j % 7);
    }
  });
  ExpectSamePictures(*breaks, "flat lines and breaks");

  // Curves running off the picture and back (clamped to ±32000 and beyond the edges), and
  // a zoom where many points land outside.
  auto outside = Curves(3, 20000, [&](int i, int j) {
    if (i == 1) return 40 * std::sin(j * 1e-3);
    if (i == 2) return j % 3000 < 1500 ? 1e300 : -1e300;
    return std::tan(j * 1e-3);
  });
  ExpectSamePictures(*outside, "off the picture");
  outside->table->PlotScales = {9000, 9400, 0.2, 0.3};
  ExpectSamePictures(*outside, "zoomed in");
}

}  // namespace
