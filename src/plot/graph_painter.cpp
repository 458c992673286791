#include "plot/graph_painter.h"

#include <cmath>

#include "plot/curve_pieces.h"
#include "plot/log_axis.h"
#include "plot/text_format.h"
#include "plot/text_placement.h"

namespace {

constexpr Color kBandColor = 0xFFFFFF;
constexpr Color kReadoutSquareColor = 0xFF0000;
constexpr int kMaxGridLines = 64;  // a step of a power of ten leaves at most ten

void PaintLabelsAndGrid(PlotState& plot, Canvas& c, PlotEdges e) {
  const GraphState& g = plot.graph;
  const PlotScalesT& s = plot.table->PlotScales;
  c.SetFontColor(g.PlotColors.foreground);
  const std::string xMin = FormatText("%g", s.xMin), xMax = FormatText("%g", s.xMax);
  const std::string yMin = FormatText("%g", s.yMin), yMax = FormatText("%g", s.yMax);
  TextInside(c, {e.L, e.B + 1}, xMin);
  TextInside(c, {e.R - c.TextWidth(xMax), e.B + 1}, xMax);
  TextInside(c, {e.L - 2 - c.TextWidth(yMin), e.B - 10}, yMin);
  TextInside(c, {e.L - 2 - c.TextWidth(yMax), e.T}, yMax);

  c.SetPen(g.PlotColors.gridColor, PenStyle::kDotted);
  const CurveMapEntry& m = g.CurveMap[1];
  double values[kMaxGridLines];
  const int nx = GridValues(s.xMin, s.xMax, values, kMaxGridLines);
  for (int k = 0; k < nx; ++k) {
    const int column = ToPixel(std::floor(m.ax * values[k] + m.bx + 0.5));
    c.Line({column, e.T}, {column, e.B});
  }
  const int ny = GridValues(s.yMin, s.yMax, values, kMaxGridLines);
  for (int k = 0; k < ny; ++k) {
    const int row = ToPixel(std::floor(m.ay * values[k] + m.by + 0.5));
    c.Line({e.L, row}, {e.R, row});
  }
}

// The pixel of a drawn point of a curve: MapX and MapY on the curve's map.
Point Pixel(const CurveMapEntry& m, double x, double y) {
  return {ToPixel(m.ax * (m.logX ? std::log10(x) : x) + m.bx), ToPixel(m.ay * y + m.by)};
}

// One curve as polylines broken at the points that are not drawn (non-finite values, and
// x not above 0 on a logarithmic axis).
//
// A curve of many points maps most of them onto the pixel of the point before (200000
// points across 600 columns). Such a point is left out of its polyline: the piece it would
// add has no length, and a one-pixel rasterizer draws nothing for it and keeps its state
// (where the previous piece ended, which way it ran). Kept are the first two points of a
// run (the first piece carries the start cap), its last point (the last piece carries the
// end cap: a repeated last point is put back once), and every point off the picture (a
// piece there may be clipped, which resets the rasterizer). The point marks skip a square
// that would be drawn again at once in the same place. The picture is pixel for pixel the
// one of every point drawn.
void PaintCurve(PlotState& plot, Canvas& c, int i, CurvePoints points) {
  GraphState& g = plot.graph;
  const Curve& curve = plot.table->curves[size_t(i)];
  const CurveMapEntry m = g.CurveMap[size_t(i)];
  const int width = c.Width(), height = c.Height();
  c.SetPen(g.PlotColors.curveColor[size_t(i)]);
  Point* run = g.polyline.data();
  int n = 0;
  bool lastLeftOut = false;  // the run's latest point repeats run[n − 1] and was left out
  const auto flush = [&] {
    if (lastLeftOut) run[n] = run[n - 1], ++n;
    if (n >= 2) c.Polyline(run, n);
    n = 0;
    lastLeftOut = false;
  };
  const double* const xs = curve.xData.data();
  const double* const ys = curve.yData.data();
  CurvePieces pieces(curve);
  for (int j = 1; j <= curve.rowCount; ++j) {
    const double x = xs[j], y = ys[j];
    if (pieces.StartsAnew(x)) flush();
    if (!Drawn(m, x, y)) {
      flush();
      continue;
    }
    const Point p = Pixel(m, x, y);
    if (points == CurvePoints::kThinned && n >= 2 && p == run[n - 1] &&
        unsigned(p.x) < unsigned(width) &&
        unsigned(p.y) < unsigned(height)) {
      lastLeftOut = true;
      continue;
    }
    run[n++] = p;
    lastLeftOut = false;
  }
  flush();

  if (!plot.CBmarcar.Checked()) return;
  c.SetBrush(g.PlotColors.background);
  Point last{};
  bool any = false;
  for (int j = 1; j <= curve.rowCount; ++j) {
    const double x = xs[j], y = ys[j];
    if (!Drawn(m, x, y)) continue;
    const Point p = Pixel(m, x, y);
    if (points == CurvePoints::kThinned && any && p == last) continue;  // over itself
    c.Rectangle({p.x - 2, p.y - 2}, {p.x + 2, p.y + 2});
    last = p;
    any = true;
  }
}

}  // namespace

int ToPixel(double v) {
  if (v > 32000) v = 32000;
  if (!(v >= -32000)) v = -32000;
  return int(v + 0.5);
}

int MapX(const GraphState& graph, int curve, double x) {
  const CurveMapEntry& m = graph.CurveMap[size_t(curve)];
  if (m.logX) return ToPixel(m.ax * std::log10(x) + m.bx);
  return ToPixel(m.ax * x + m.bx);
}

bool Drawn(const CurveMapEntry& m, double x, double y) {
  if (m.logX) return x > 0 && std::isfinite(x) && std::isfinite(y);
  return std::isfinite(x) && std::isfinite(y);
}

int MapY(const GraphState& graph, int curve, double y) {
  const CurveMapEntry& m = graph.CurveMap[size_t(curve)];
  return ToPixel(m.ay * y + m.by);
}

CurveMapEntry MapFor(double xMin, double xMax, double yMin, double yMax, PlotEdges e) {
  CurveMapEntry m;
  m.ay = (e.B - e.T) / (yMin - yMax);
  m.by = e.B - m.ay * yMin;
  m.ax = (e.R - e.L) / (xMax - xMin);
  m.bx = e.R - m.ax * xMax;
  return m;
}

int GridValues(double lo, double hi, double* values, int capacity) {
  const double range = hi - lo;
  if (!(range > 0) || !std::isfinite(range)) return 0;
  const double step = std::pow(10.0, std::floor(std::log10(range)));
  int n = 0;
  for (double v = (std::floor(lo / step) + 1) * step; v < hi && n < capacity;) {
    values[n++] = v;
    const double next = v + step;
    if (next == v) break;  // a step below the resolution of v: the grid ends here
    v = next;
  }
  return n;
}

void PaintGraph(PlotState& plot, Canvas& c, CurvePoints points) {
  GraphState& g = plot.graph;
  const CurveTable& table = *plot.table;
  const int W = c.Width(), H = c.Height();
  const PlotEdges e = EdgesOf(W, H);

  c.SetPen(g.PlotColors.foreground);
  c.SetBrush(g.PlotColors.background);
  c.Rectangle({0, 0}, {W, H});
  g.StatusBar1.SetText(FormatText("Tamanho da tela: %d x %d", W, H));
  if (!table.curvesLoaded) return;

  const bool ownScales = plot.CBauto.Checked();
  // The logarithmic frequency axis paints its own maps, labels and grid.
  const bool logScales = plot.CBlogf.Checked() && PaintLogScales(plot, c, e);
  for (int i = 1; !logScales && i <= table.curveCount; ++i) {
    const Curve& curve = table.curves[size_t(i)];
    const PlotScalesT& s = table.PlotScales;
    g.CurveMap[size_t(i)] = ownScales ? MapFor(curve.xMin, curve.xMax, curve.yMin, curve.yMax, e)
                                      : MapFor(s.xMin, s.xMax, s.yMin, s.yMax, e);
  }
  if (!ownScales && !logScales) PaintLabelsAndGrid(plot, c, e);

  c.SetPen(g.PlotColors.foreground);
  c.Line({e.L, e.B}, {e.R, e.B});
  c.Line({e.L, e.B}, {e.L, e.T});

  for (int i = 1; i <= table.curveCount; ++i) {
    const Curve& curve = table.curves[size_t(i)];
    c.SetFontColor(g.PlotColors.curveColor[size_t(i)]);
    TextInside(c, {4, e.T + 15 * i},
               FormatText("%d: %s x %s", i, curve.xName.c_str(), curve.yName.c_str()));
  }
  for (int i = 1; i <= table.curveCount; ++i) PaintCurve(plot, c, i, points);
  g.imageCacheValid = true;
}

void PaintGraphOverlays(const GraphState& g, Canvas& c) {
  for (const ReadoutMark& mark : g.readouts) {
    c.SetFontColor(mark.color);
    for (size_t k = 0; k < mark.lines.size(); ++k)
      if (!mark.lines[k].empty())
        TextInside(c, {mark.at.x + 2, mark.at.y + 12 * int(k)}, mark.lines[k]);
    c.SetPen(kReadoutSquareColor);
    const int px = mark.at.x, py = mark.at.y;
    const Point square[5] = {{px - 3, py - 3}, {px + 3, py - 3}, {px + 3, py + 3}, {px - 3, py + 3},
                             {px - 3, py - 3}};
    c.Polyline(square, 5);
  }
  if (g.dragging) {
    c.SetPen(kBandColor, PenStyle::kDotted);
    c.SetPenMode(PenMode::kXor);
    const Point band[5] = {{g.x0, g.y0}, {g.x1, g.y0}, {g.x1, g.y1}, {g.x0, g.y1}, {g.x0, g.y0}};
    c.Polyline(band, 5);
    c.SetPenMode(PenMode::kCopy);
  }
}
