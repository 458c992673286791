/*
 * Supplies the logarithmic x axis that PaintGraph asks for through PaintLogScales. A range above 0
 * comes from LogRange, LogMapFor turns it into a CurveMap entry per curve, and with shared scales
 * the labels and grid are then painted from curve 1's entry, so the maps must be filled first. A
 * false result sends PaintGraph to its linear maps. LogXKey changes the stored scales instead,
 * which the next full paint reads.
 */
#include "plot/log_axis.h"

#include <cmath>

#include "plot/canvas.h"
#include "plot/graph_painter.h"
#include "plot/text_format.h"

namespace {
constexpr int kMaxGridLines = 64;
}  // namespace

CurveMapEntry LogMapFor(double xMin, double xMax, double yMin, double yMax, PlotEdges e) {
  // MapFor works on exponents here, so ax is pixels per decade. For 1..1000 between columns 75 and
  // 686, ax is 611 / 3 and x = 10 lands near column 279.
  CurveMapEntry m = MapFor(std::log10(xMin), std::log10(xMax), yMin, yMax, e);
  // Makes MapX and Drawn take log10 of x and reject x not above 0; without it raw x would meet a
  // scale meant for exponents.
  m.logX = true;
  return m;
}

double UnmapX(const CurveMapEntry& m, double column) {
  const double u = (column - m.bx) / m.ax;
  return m.logX ? std::pow(10.0, u) : u;
}

bool LogRange(const CurveTable& table, double lo, double hi, double& logLo, double& logHi) {
  logLo = lo;
  logHi = hi;
  // Written so that NaN also starts the search. If no x is above 0, logLo stays infinite and the
  // final test fails.
  if (!(lo > 0)) {
    logLo = HUGE_VAL;
    for (int i = 1; i <= table.curveCount; ++i) {
      const Curve& curve = table.curves[size_t(i)];
      for (int j = 1; j <= curve.rowCount; ++j) {
        const double x = curve.xData[size_t(j)];
        if (x > 0 && x < logLo) logLo = x;
      }
    }
  }
  return std::isfinite(logLo) && std::isfinite(logHi) && logLo > 0 && logHi > logLo;
}

int LogGridValues(double lo, double hi, double pixelsPerDecade, double* values, bool* decades,
                  int capacity) {
  if (!(lo > 0) || !(hi > lo) || !std::isfinite(hi)) return 0;
  const double first = std::floor(std::log10(lo)), last = std::ceil(std::log10(hi));
  // Every power of ten, or every 2nd, 5th, 10th, 20th... of them.
  double every = 1;
  // The factors 2, 2.5, 2 give steps 2, 5, 10, 20, 50. From 1e-40 to 1e40, 80 / 2 is still above
  // 30, so the step becomes 5.
  for (int k = 0; (last - first) / every > 30; ++k) every *= (k % 3 == 1) ? 2.5 : 2;
  const bool minor = every == 1 && pixelsPerDecade >= kWideDecadePixels;
  int n = 0;
  // Starting at a multiple of the step keeps the lines on the same powers when the range shifts.
  for (double p = std::floor(first / every) * every; p <= last && n < capacity; p += every) {
    const double decade = std::pow(10.0, p);
    for (int m = 1; m <= (minor ? 9 : 1) && n < capacity; ++m) {
      const double v = m * decade;
      if (v <= lo || v >= hi) continue;
      values[n] = v;
      decades[n] = m == 1;
      ++n;
    }
  }
  return n;
}

void PaintLogLabelsAndGrid(PlotState& plot, Canvas& c, PlotEdges e, double lo, double hi) {
  const GraphState& g = plot.graph;
  const PlotScalesT& s = plot.table->PlotScales;
  c.SetFontColor(g.PlotColors.foreground);
  const std::string xMin = FormatText("%g", lo), xMax = FormatText("%g", hi);
  const std::string yMin = FormatText("%g", s.yMin), yMax = FormatText("%g", s.yMax);
  c.Text({e.L, e.B + 1}, xMin);
  c.Text({e.R - c.TextWidth(xMax), e.B + 1}, xMax);
  c.Text({e.L - 2 - c.TextWidth(yMin), e.B - 10}, yMin);
  c.Text({e.L - 2 - c.TextWidth(yMax), e.T}, yMax);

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
    if (left < freeFrom || left + c.TextWidth(label) > freeTo) continue;
    c.Text({left, e.B + 1}, label);
    // The next label must start 4 pixels beyond this one; a skipped label leaves the limit alone.
    freeFrom = left + c.TextWidth(label) + 4;
  }

  c.SetPen(g.PlotColors.gridColor, PenStyle::kDotted);
  for (int k = 0; k < nx; ++k) {
    const int column = ToPixel(std::floor(m.ax * std::log10(values[k]) + m.bx + 0.5));
    c.Line({column, e.T}, {column, e.B});
  }
  const int ny = GridValues(s.yMin, s.yMax, values, kMaxGridLines);
  for (int k = 0; k < ny; ++k) {
    const int row = ToPixel(std::floor(m.ay * values[k] + m.by + 0.5));
    c.Line({e.L, row}, {e.R, row});
  }
}

// Works on exponents: for 10..1000, "a" gives 10..100 and "r" gives 10..100000. The scales are
// written only after a key has matched.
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

bool PaintLogScales(PlotState& plot, Canvas& c, PlotEdges e) {
  GraphState& g = plot.graph;
  const CurveTable& table = *plot.table;
  const PlotScalesT& s = table.PlotScales;
  const bool ownScales = plot.CBauto.Checked();
  // A substituted low end stays in these locals; PlotScales keeps its own xMin.
  double lo = 0, hi = 0;
  if (!ownScales && !LogRange(table, s.xMin, s.xMax, lo, hi)) return false;
  for (int i = 1; i <= table.curveCount; ++i) {
    const Curve& curve = table.curves[size_t(i)];
    double cLo = lo, cHi = hi;
    // Maps of earlier curves may already be logarithmic here; PaintGraph's linear loop then
    // replaces them all, logX included.
    if (ownScales && !LogRange(table, curve.xMin, curve.xMax, cLo, cHi)) return false;
    g.CurveMap[size_t(i)] = ownScales ? LogMapFor(cLo, cHi, curve.yMin, curve.yMax, e)
                                      : LogMapFor(lo, hi, s.yMin, s.yMax, e);
  }
  if (!ownScales) PaintLogLabelsAndGrid(plot, c, e, lo, hi);
  return true;
}

