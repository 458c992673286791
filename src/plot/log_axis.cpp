/*
 * Puts a graph's x axis on a logarithmic scale: it finds a usable positive range, builds the curve
 * maps and draws the vertical lines and labels. PaintLogScales drives the rest: LogRange settles
 * the limits, LogMapFor turns them into CurveMap entries, and only then is the grid painted,
 * because the grid painters place their lines with the map of curve 1. On these maps ax is in
 * pixels per decade, which LogGridValues uses to decide how dense the lines may be. LogXKey stands
 * apart and only changes the stored x limits.
 */
#include "plot/log_axis.h"

#include <cmath>

#include "plot/canvas.h"
#include "plot/graph_painter.h"
#include "plot/text_format.h"
#include "plot/text_placement.h"

namespace {
constexpr int kMaxGridLines = 64;
}  // namespace

// The linear map is built on the exponents, so both x limits must be above 0; LogRange checks this
// for PaintLogScales.
CurveMapEntry LogMapFor(double xMin, double xMax, double yMin, double yMax, PlotEdges e) {
  CurveMapEntry m = MapFor(std::log10(xMin), std::log10(xMax), yMin, yMax, e);
  m.logX = true;
  return m;
}

// Inverse of the column formula; ax must not be 0.
double UnmapX(const CurveMapEntry& m, double column) {
  const double u = (column - m.bx) / m.ax;
  return m.logX ? std::pow(10.0, u) : u;
}

// Only a lower limit that is not above 0 (NaN included) is replaced, by the smallest positive x
// found in the curves; the upper one is passed on as it is. If no x is positive, logLo stays at
// HUGE_VAL and the final test returns false.
bool LogRange(const CurveTable& table, double lo, double hi, double& logLo, double& logHi) {
  logLo = lo;
  logHi = hi;
  if (!(lo > 0)) {
    logLo = HUGE_VAL;
    for (int i = 1; i <= table.curveCount; ++i) {
      const Curve& curve = table.curves[size_t(i)];
      for (int j = 1; j <= curve.rowCount; ++j) {
        const double x = curve.xData[size_t(j)];
        if (x > 0 && x < logLo) logLo = x;
      }
      // The rest of a longer table: the points its envelope keeps.
      const CurveEnvelope& rest = table.envelopes[size_t(i)];
      for (int k = 0; curve.Thinned() && k < rest.runCount; ++k) {
        const EnvelopeRun& r = rest.runs[size_t(k)];
        for (const double x : {r.firstX, r.lastX, r.lowX, r.highX, r.xLo})
          if (x > 0 && x < logLo) logLo = x;
      }
    }
  }
  return std::isfinite(logLo) && std::isfinite(logHi) && logLo > 0 && logHi > logLo;
}

int LogGridValues(double lo, double hi, double pixelsPerDecade, double* values, bool* decades,
                  int capacity) {
  // Written as negations so that NaN limits are refused too.
  if (!(lo > 0) || !(hi > lo) || !std::isfinite(hi)) return 0;
  const double first = std::floor(std::log10(lo)), last = std::ceil(std::log10(hi));
  // Every power of ten, or every 2nd, 5th, 10th, 20th... of them.
  double every = 1;
  // The factors 2, 2.5, 2 repeat, giving 2, 5, 10, 20, 50. Over 100 decades, 100 / 2 = 50 is still
  // above 30 but 100 / 5 = 20 is not, so every fifth power is kept.
  for (int k = 0; (last - first) / every > 30; ++k) every *= (k % 3 == 1) ? 2.5 : 2;
  const bool minor = every == 1 && pixelsPerDecade >= kWideDecadePixels;
  int n = 0;
  // Starts on a multiple of the step, so the same powers are chosen wherever the range begins:
  // first = -7 with step 5 starts at -10.
  for (double p = std::floor(first / every) * every; p <= last && n < capacity; p += every) {
    const double decade = std::pow(10.0, p);
    for (int m = 1; m <= (minor ? 9 : 1) && n < capacity; ++m) {
      const double v = m * decade;
      // Values on the limits are dropped: 1 to 1000 without minor lines gives just 10 and 100.
      if (v <= lo || v >= hi) continue;
      values[n] = v;
      decades[n] = m == 1;
      ++n;
    }
  }
  return n;
}

// Serves the case of shared scales, where every curve has the same map and that of curve 1 stands
// for all.
void PaintLogLabelsAndGrid(PlotState& plot, Canvas& c, PlotEdges e, double lo, double hi) {
  const GraphState& g = plot.graph;
  const PlotScalesT& s = plot.table->PlotScales;
  c.SetFontColor(g.PlotColors.foreground);
  const std::string xMin = FormatText("%g", lo), xMax = FormatText("%g", hi);
  const std::string yMin = FormatText("%g", s.yMin), yMax = FormatText("%g", s.yMax);
  // Each moved whole inside the picture, never cut at its edge.
  TextInside(c, {e.L, e.B + 1}, xMin);
  TextInside(c, {e.R - c.TextWidth(xMax), e.B + 1}, xMax);
  TextInside(c, {e.L - 2 - c.TextWidth(yMin), e.B - 10}, yMin);
  TextInside(c, {e.L - 2 - c.TextWidth(yMax), e.T}, yMax);

  const CurveMapEntry& m = g.CurveMap[1];
  double values[kMaxGridLines];
  bool decades[kMaxGridLines];
  const int nx = LogGridValues(lo, hi, m.ax, values, decades, kMaxGridLines);
  // The decades' labels, centred under their lines, where they clear the end labels and
  // each other.
  int freeFrom = e.L + c.TextWidth(xMin) + 4;
  const int freeTo = e.R - c.TextWidth(xMax) - 4;
  for (int k = 0; k < nx; ++k) {
    if (!decades[k]) continue;
    const int column = ToPixel(std::floor(m.ax * std::log10(values[k]) + m.bx + 0.5));
    const std::string label = FormatText("%g", values[k]);
    const int left = column - c.TextWidth(label) / 2;
    // A label that doesn't fit is skipped whole, while its grid line is still drawn below;
    // freeFrom moves on only after a label is written.
    if (left < freeFrom || left + c.TextWidth(label) > freeTo) continue;
    c.Text({left, e.B + 1}, label);
    freeFrom = left + c.TextWidth(label) + 4;
  }

  c.SetPen(g.PlotColors.gridColor, PenStyle::kDotted);
  for (int k = 0; k < nx; ++k) {
    const int column = ToPixel(std::floor(m.ax * std::log10(values[k]) + m.bx + 0.5));
    c.Line({column, e.T}, {column, e.B});
  }
  // The array is reused for the y lines, which are linear, so the x values are gone from here on.
  const int ny = GridValues(s.yMin, s.yMax, values, kMaxGridLines);
  for (int k = 0; k < ny; ++k) {
    const int row = ToPixel(std::floor(m.ay * values[k] + m.by + 0.5));
    c.Line({e.L, row}, {e.R, row});
  }
}

void PaintLogDecades(PlotState& plot, Canvas& c, PlotEdges e, double lo, double hi,
                     const std::string& unit, bool labels) {
  const GraphState& g = plot.graph;
  const CurveMapEntry& m = g.CurveMap[1];
  // Two slots more than the grid can fill, for the end values added around it below.
  double values[kMaxGridLines + 2];
  bool decades[kMaxGridLines + 2];
  int n = LogGridValues(lo, hi, m.ax, values, decades, kMaxGridLines);
  const auto column = [&m](double v) { return ToPixel(std::floor(m.ax * std::log10(v) + m.bx + 0.5)); };
  c.SetPen(g.PlotColors.gridColor, PenStyle::kDotted);
  int decadeCount = 0;
  for (int k = 0; k < n; ++k) {
    c.Line({column(values[k]), e.T}, {column(values[k]), e.B});
    decadeCount += decades[k];
  }
  if (!labels) return;
  // With fewer than two decades inside, decade labels alone would say too little: 20 to 500
  // contains only 100, so all its lines and both ends are candidates.
  const bool every = decadeCount < 2;
  // The ends too, around the lines: always when every line is labelled, otherwise those that
  // are decades themselves.
  const auto isDecade = [](double v) {
    // The tolerance accepts limits that came out of std::pow and miss an exact power by rounding.
    const double p = std::log10(v);
    return std::fabs(p - std::round(p)) < 1e-9;
  };
  // Runs from the top down so that no value is overwritten before it has been moved.
  for (int k = n; k > 0; --k) values[k] = values[k - 1], decades[k] = decades[k - 1];
  values[0] = lo;
  decades[0] = isDecade(lo);
  values[n + 1] = hi;
  decades[n + 1] = isDecade(hi);
  n += 2;
  c.SetFontColor(g.PlotColors.foreground);
  int freeFrom = 0;
  for (int k = 0; k < n; ++k) {
    if (!every && !decades[k]) continue;
    // A decade's value is its own step; the ends get three digits.
    const double step = every ? std::pow(10.0, std::floor(std::log10(values[k])) - 2) : values[k];
    // When every line is labelled, 250 gets the step 10^(2 - 2) = 1; otherwise 100 gets the step
    // 100.
    const std::string label = FormatTick(values[k], step, unit);
    const int left = LeftInside(c, column(values[k]) - c.TextWidth(label) / 2, label);
    // Labels are placed from left to right and the earlier one wins, so the upper end can lose its
    // label to a close neighbour.
    if (left < freeFrom) continue;
    c.Text({left, e.B + 1}, label);
    freeFrom = left + c.TextWidth(label) + 6;
  }
}

// Zooms and shifts in decades, so the picture moves evenly on the logarithmic axis. From 1 to
// 10000 (r = 4), 'a' gives 1 to 100, 'r' 1 to 1e8, '<' 0.1 to 1000 and '>' 10 to 100000. On false
// the limits are untouched.
bool LogXKey(PlotScalesT& s, char key) {
  if (!(s.xMin > 0) || !(s.xMax > 0)) return false;
  double u0 = std::log10(s.xMin), u1 = std::log10(s.xMax);
  const double r = u1 - u0;
  switch (key) {
    case 'a': u1 = u0 + 0.5 * r; break;
    case 'r': u1 = u0 + 2 * r; break;
    case '<': u0 -= 0.25 * r; u1 -= 0.25 * r; break;
    case '>': u0 += 0.25 * r; u1 += 0.25 * r; break;
    default: return false;
  }
  s.xMin = std::pow(10.0, u0);
  s.xMax = std::pow(10.0, u1);
  return true;
}

// Returns false before anything is drawn when a range can't be made positive; with own scales, the
// curves before the failing one already have their new maps by then.
bool PaintLogScales(PlotState& plot, Canvas& c, PlotEdges e) {
  GraphState& g = plot.graph;
  const CurveTable& table = *plot.table;
  const PlotScalesT& s = table.PlotScales;
  const bool ownScales = plot.CBauto.Checked();
  double lo = 0, hi = 0;
  if (!ownScales && !LogRange(table, s.xMin, s.xMax, lo, hi)) return false;
  for (int i = 1; i <= table.curveCount; ++i) {
    const Curve& curve = table.curves[size_t(i)];
    double cLo = lo, cHi = hi;
    if (ownScales && !LogRange(table, curve.xMin, curve.xMax, cLo, cHi)) return false;
    g.CurveMap[size_t(i)] = ownScales ? LogMapFor(cLo, cHi, curve.yMin, curve.yMax, e)
                                      : LogMapFor(lo, hi, s.yMin, s.yMax, e);
    // The grid follows curve 1, so its range must be the one its map was made from.
    if (i == 1 && ownScales) lo = cLo, hi = cHi;
  }
  if (plot.CBrotulos.Checked()) {
    PaintGridAndLabels(plot, c, e, true, lo, hi);
  } else if (!ownScales) {
    PaintLogLabelsAndGrid(plot, c, e, lo, hi);
  }
  return true;
}

