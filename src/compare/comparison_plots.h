#pragma once

// The two pictures of a comparison of methods, painted on a Canvas: the chosen column of
// every run over the reference ("TRAP h=1e-06" in the legend), and the largest error
// against the step on logarithmic axes, one line per method, with the measured order
// beside the nominal one in the legend.

#include <string>
#include <vector>

#include "compare/method_comparison.h"
#include "plot/canvas.h"

struct PlotSeries {
  std::string label;
  Color color = 0;
  bool dotted = false;
  std::vector<double> x, y;
};

struct LinePlot {
  bool logX = false, logY = false;
  std::string xName, yName;
  std::vector<PlotSeries> series;
  // Linear y: the range shown (a run that blew up would otherwise flatten every other).
  bool fixedY = false;
  double yMin = 0, yMax = 1;
};

LinePlot ComparedCurvesPlot(const ComparisonResult& result);
LinePlot ErrorOrderPlot(const ComparisonResult& result);

// Axes, a grid (decades on a logarithmic axis), every series as a polyline with its points
// marked, and the legend.
void PaintLinePlot(Canvas& canvas, const LinePlot& plot);
