/*
 * Builds two plots from a comparison of integration methods and paints a plot on a canvas.
 * ComparedCurvesPlot and ErrorOrderPlot only fill a LinePlot with series, labels, colours and axis
 * options. PaintLinePlot knows nothing of the comparison: it finds the ranges, then draws grid,
 * frame, series and legend in that order, so later parts cover earlier ones. On logarithmic axes
 * it works in exponents from the first range scan to the labels.
 */
#include "compare/comparison_plots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr Color kSeriesColors[] = {0x0000C0, 0xC00000, 0x008000, 0xA000A0, 0x008080, 0xC06000,
                                   0x6060FF, 0xFF4040, 0x40A040, 0xC040C0, 0x40A0A0, 0xA08000,
                                   0x404040};

Color ColorOf(size_t i) { return kSeriesColors[i % std::size(kSeriesColors)]; }

// A method without an entry in orders gets index 0, and so shares the colours of the first one.
int MethodIndex(const ComparisonResult& result, const MethodChoice& m) {
  for (size_t i = 0; i < result.orders.size(); ++i)
    if (result.orders[i].method == m) return int(i);
  return 0;
}

// Rounds up to 1, 2 or 5 times a power of ten: for 0.03, p is 0.01, and 0.05 is the first multiple
// large enough. The argument must be positive, as its logarithm is taken.
double NiceStep(double least) {
  const double p = std::pow(10.0, std::floor(std::log10(least)));
  for (const double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= least) return m * p;
  return 10 * p;
}

// On a logarithmic axis v is already the exponent, so -6 reads "1e-6". On a linear one, a tiny
// remainder from adding up grid steps is shown as 0.
std::string Label(double v, bool log) {
  char text[32];
  if (log)
    std::snprintf(text, sizeof text, "1e%d", int(std::lround(v)));
  else
    std::snprintf(text, sizeof text, "%g", std::fabs(v) < 1e-12 ? 0.0 : v);
  return text;
}

constexpr int kLeft = 60, kRight = 12, kTop = 12, kBottom = 30;

}  // namespace

LinePlot ComparedCurvesPlot(const ComparisonResult& result) {
  LinePlot plot;
  plot.xName = "t (s)";
  plot.yName = result.columnName;
  PlotSeries ref;
  ref.label = "referência " + RunLabel(result.reference);
  ref.color = 0x000000;
  ref.dotted = true;
  ref.x = result.reference.times;
  ref.y = result.reference.values;
  // Starting from 0 keeps the zero line in view even when the reference stays on one side of it.
  double lo = 0, hi = 0;
  for (const double v : ref.y) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  const double margin = 0.25 * (hi - lo) + 1e-12;
  // The vertical range follows the reference alone, so a run that diverges leaves the picture
  // instead of flattening the other curves. A reference from 0 to 4 gives -1 to 5; the 1e-12 in
  // the margin keeps some height for one that is zero throughout.
  plot.fixedY = true;
  plot.yMin = lo - margin;
  plot.yMax = hi + margin;
  for (const ComparedRun& r : result.runs) {
    if (r.values.empty()) continue;
    PlotSeries s;
    s.label = RunLabel(r) + (r.verdict == RunVerdict::kAccurate ? "" : " (" + VerdictText(r) + ")");
    s.color = ColorOf(size_t(MethodIndex(result, r.method)) * 3 + size_t(r.stepIndex - 1));
    s.x = r.times;
    s.y = r.values;
    plot.series.push_back(std::move(s));
  }
  // Added last so that its dotted line is drawn over the runs.
  plot.series.push_back(std::move(ref));
  return plot;
}

LinePlot ErrorOrderPlot(const ComparisonResult& result) {
  LinePlot plot;
  plot.logX = plot.logY = true;
  plot.xName = "passo h (s)";
  plot.yName = "erro máx.";
  for (size_t i = 0; i < result.orders.size(); ++i) {
    const MeasuredOrder& o = result.orders[i];
    PlotSeries s;
    char text[120];
    // A slope needs two points; with fewer, the label says that the order was not measured.
    if (o.points >= 2)
      std::snprintf(text, sizeof text, "%s: ordem medida %.2f (nominal %d)",
                    MethodName(o.method).c_str(), o.measured, o.nominal);
    else
      std::snprintf(text, sizeof text, "%s: ordem não medida (nominal %d)",
                    MethodName(o.method).c_str(), o.nominal);
    s.label = text;
    s.color = ColorOf(i);
    for (const ComparedRun& r : result.runs) {
      // Runs that were not accurate would spoil the line, and an error of zero has no logarithm.
      if (!(r.method == o.method) || r.verdict != RunVerdict::kAccurate || !(r.maxError > 0))
        continue;
      s.x.push_back(r.step);
      s.y.push_back(r.maxError);
    }
    // Added even without points, so that the method still appears in the legend.
    plot.series.push_back(std::move(s));
  }
  return plot;
}

void PaintLinePlot(Canvas& canvas, const LinePlot& plot) {
  const int width = canvas.Width(), height = canvas.Height();
  canvas.SetBrush(0xFFFFFF);
  canvas.FillRect({0, 0}, {width, height});
  // The plot area keeps at least 2 pixels each way, however small the canvas is.
  const int left = kLeft, top = kTop, right = std::max(left + 2, width - kRight),
            bottom = std::max(top + 2, height - kBottom);
  const auto mapX = [&](double x) { return plot.logX ? std::log10(x) : x; };
  const auto mapY = [&](double y) { return plot.logY ? std::log10(y) : y; };
  double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
  for (const PlotSeries& s : plot.series) {
    for (size_t k = 0; k < s.x.size() && k < s.y.size(); ++k) {
      const double x = mapX(s.x[k]), y = mapY(s.y[k]);
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  // yMin and yMax are used as they stand, without mapY, so on a logarithmic axis they would have
  // to be exponents.
  if (plot.fixedY) {
    y0 = plot.yMin;
    y1 = plot.yMax;
  }
  // With no finite point the limits are still infinite and in reverse order; 0 to 1 then gives an
  // empty but drawable grid.
  if (!(x0 <= x1)) x0 = 0, x1 = 1;
  if (!(y0 <= y1)) y0 = 0, y1 = 1;
  // Widens to whole decades, with 0.05 to keep points off the frame: steps from 1e-6 to 1e-5 give
  // -6.05 and -4.95, so the axis runs from -7 to -4.
  if (plot.logX) x0 = std::floor(x0 - 0.05), x1 = std::ceil(x1 + 0.05);
  if (plot.logY) y0 = std::floor(y0 - 0.05), y1 = std::ceil(y1 + 0.05);
  if (x1 - x0 < 1e-300) x1 = x0 + 1;
  if (y1 - y0 < 1e-300) y1 = y0 + 1;
  // With a fixed range a point can lie far outside the plot; the clamp keeps the result within
  // what an int holds, and the clip region cuts off the rest.
  const auto px = [&](double x) {
    return int(std::lround(std::clamp(left + (x - x0) / (x1 - x0) * (right - left), -1e5, 1e5)));
  };
  const auto py = [&](double y) {
    return int(std::lround(std::clamp(bottom - (y - y0) / (y1 - y0) * (bottom - top), -1e5, 1e5)));
  };

  // Grid and its labels.
  const double xStep = plot.logX ? 1 : NiceStep((x1 - x0) / 8);
  const double yStep = plot.logY ? 1 : NiceStep((y1 - y0) / 8);
  canvas.SetFontColor(0x000000);
  const int th = canvas.TextHeight();
  // Starts at the first multiple of the step inside the range. The small allowance at the end
  // keeps the last line when the additions overshoot x1 by round-off.
  for (double x = std::ceil(x0 / xStep) * xStep; x <= x1 + 1e-9 * xStep; x += xStep) {
    canvas.SetPen(0xC0C0C0, PenStyle::kDotted);
    canvas.Line({px(x), top}, {px(x), bottom});
    const std::string label = Label(x, plot.logX);
    canvas.Text({std::clamp(px(x) - canvas.TextWidth(label) / 2, 0, width - canvas.TextWidth(label)),
                 bottom + 2},
                label);
  }
  for (double y = std::ceil(y0 / yStep) * yStep; y <= y1 + 1e-9 * yStep; y += yStep) {
    canvas.SetPen(0xC0C0C0, PenStyle::kDotted);
    canvas.Line({left, py(y)}, {right, py(y)});
    const std::string label = Label(y, plot.logY);
    canvas.Text({std::max(0, left - 4 - canvas.TextWidth(label)), py(y) - th / 2}, label);
  }
  canvas.SetPen(0x000000);
  canvas.Line({left, top}, {right, top});
  canvas.Line({right, top}, {right, bottom});
  canvas.Line({right, bottom}, {left, bottom});
  canvas.Line({left, bottom}, {left, top});
  canvas.Text({right - canvas.TextWidth(plot.xName) - 2, bottom + 2 + th}, plot.xName);
  canvas.Text({2, 0}, plot.yName);

  // The series.
  canvas.SetClip({left, top}, {right, bottom});
  std::vector<Point> line;
  for (const PlotSeries& s : plot.series) {
    canvas.SetPen(s.color, s.dotted ? PenStyle::kDotted : PenStyle::kSolid, s.dotted ? 1 : 2);
    line.clear();
    for (size_t k = 0; k < s.x.size() && k < s.y.size(); ++k) {
      const double x = mapX(s.x[k]), y = mapY(s.y[k]);
      // A point that cannot be mapped is dropped and its neighbours are joined directly, with no
      // gap.
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      line.push_back({px(x), py(y)});
    }
    if (line.size() > 1) canvas.Polyline(line.data(), int(line.size()));
    // The markers also make a method with a single accurate run visible, since a polyline needs
    // two points.
    if (plot.logX && line.size() <= 64) {  // the runs of a log–log plot: each one marked
      canvas.SetBrush(s.color);
      for (const Point p : line) canvas.FillRect({p.x - 3, p.y - 3}, {p.x + 4, p.y + 4});
    }
  }
  canvas.ResetClip();

  // Legend: top left inside the plot; bottom right on the log–log plot, whose lines fall
  // from the top right.
  int widest = 0;
  for (const PlotSeries& s : plot.series) widest = std::max(widest, canvas.TextWidth(s.label));
  const int x = plot.logX ? std::max(left + 6, right - widest - 6) : left + 6;
  int y = plot.logX ? std::max(top + 4, bottom - 4 - th * int(plot.series.size())) : top + 4;
  // Counts the rows that fit above the bottom edge, by the same rule as the break in the loop
  // below, so the box ends where the labels do: 100 pixels with rows of 15 hold 6.
  const int shown = std::min(int(plot.series.size()), std::max(0, (bottom - y) / th));
  canvas.SetBrush(0xFFFFFF);
  canvas.SetPen(0x808080);
  if (shown > 0) canvas.Rectangle({x - 3, y - 1}, {std::min(right - 1, x + widest + 4), y + shown * th + 2});
  for (const PlotSeries& s : plot.series) {
    if (y + th > bottom) break;
    canvas.SetFontColor(s.color);
    canvas.Text({x, y}, s.label);
    y += th;
  }
  canvas.SetFontColor(0x000000);
}
