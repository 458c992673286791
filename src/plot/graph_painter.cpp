#include "plot/graph_painter.h"

#include <algorithm>
#include <cmath>

#include "plot/curve_loader.h"
#include "plot/curve_pieces.h"
#include "plot/log_axis.h"
#include "plot/text_format.h"
#include "plot/text_placement.h"

namespace {

constexpr Color kBandColor = 0xFFFFFF;
constexpr Color kReadoutSquareColor = 0xFF0000;
constexpr int kMaxGridLines = 64;  // a step of a power of ten leaves at most ten
constexpr int kMaxLabelledLines = 200;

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

// A label's left column, centred on `column`, moved whole inside the picture.
int CentredLeft(const Canvas& c, int column, const std::string& label) {
  return LeftInside(c, column - c.TextWidth(label) / 2, label);
}

// The values k*step within lo..hi (ends included, to a millionth of a step), at most
// capacity of them; none when the step no longer changes values of that size.
int StepValues(double lo, double hi, double step, double* values, int capacity) {
  if (!(step > 0) || !std::isfinite(step) || !(hi > lo)) return 0;
  const double first = std::ceil(lo / step - 1e-6), last = std::floor(hi / step + 1e-6);
  if (!(last - first < capacity) || first + 1 == first) return 0;
  int n = 0;
  for (double k = first; k <= last && n < capacity; ++k) values[n++] = k * step;
  return n;
}

// The largest magnitude among an axis's n labels, for their one format.
double AxisSize(const double* values, int n) {
  return n > 0 ? std::max(std::fabs(values[0]), std::fabs(values[n - 1])) : 0;
}

// Whether a grid value lies strictly inside lo..hi (a line at an end would lie on an axis).
bool Inside(double v, double lo, double hi, double step) {
  return v > lo + step * 1e-6 && v < hi - step * 1e-6;
}

int ColumnOf(const CurveMapEntry& m, double v) {
  return ToPixel(std::floor(m.ax * (m.logX ? std::log10(v) : v) + m.bx + 0.5));
}
int RowOf(const CurveMapEntry& m, double v) { return ToPixel(std::floor(m.ay * v + m.by + 0.5)); }

// The 1-2-5 step of the x grid whose labels, unit included, fit between their lines.
double XStep(const Canvas& c, PlotEdges e, double lo, double hi, const std::string& unit) {
  const double pixelsPerUnit = (e.R - e.L) / (hi - lo);
  double spacing = 60, step = 0;
  double values[kMaxLabelledLines];
  for (int attempt = 0; attempt < 6; ++attempt) {
    step = NiceStep(hi - lo, (e.R - e.L) / spacing);
    int widest = 0;
    const int n = StepValues(lo, hi, step, values, kMaxLabelledLines);
    const double size = AxisSize(values, n);
    for (int k = 0; k < n; ++k)
      widest = std::max(widest, c.TextWidth(FormatTick(values[k], step, unit, size)));
    if (step * pixelsPerUnit >= widest + 12) break;
    spacing = std::max(spacing * 1.5, double(widest + 12));
  }
  return step;
}

double YStep(const Canvas& c, PlotEdges e, double lo, double hi) {
  return NiceStep(hi - lo, (e.B - e.T) / std::max(28.0, c.TextHeight() + 8.0));
}

// The labelled x grid of a linear axis lo..hi on map m: a dotted line at every 1-2-5 step
// inside the range and, with `labels`, each step's value under the axis where it clears the
// label before it.
void PaintLabelledX(Canvas& c, PlotEdges e, const CurveMapEntry& m, double lo, double hi,
                    const std::string& unit, const GraphColors& colors, bool labels) {
  const double step = XStep(c, e, lo, hi, unit);
  double values[kMaxLabelledLines];
  const int n = StepValues(lo, hi, step, values, kMaxLabelledLines);
  c.SetPen(colors.gridColor, PenStyle::kDotted);
  for (int k = 0; k < n; ++k)
    if (Inside(values[k], lo, hi, step)) c.Line({ColumnOf(m, values[k]), e.T}, {ColumnOf(m, values[k]), e.B});
  if (!labels) return;
  c.SetFontColor(colors.foreground);
  int freeFrom = 0;
  for (int k = 0; k < n; ++k) {
    const std::string label = FormatTick(values[k], step, unit, AxisSize(values, n));
    const int left = CentredLeft(c, ColumnOf(m, values[k]), label);
    if (left < freeFrom) continue;
    c.Text({left, e.B + 1}, label);
    freeFrom = left + c.TextWidth(label) + 6;
  }
}

// The same for y: lines across, labels ending left of the axis, centred on their lines.
void PaintLabelledY(Canvas& c, PlotEdges e, const CurveMapEntry& m, double lo, double hi,
                    const std::string& unit, const GraphColors& colors, bool labels) {
  const double step = YStep(c, e, lo, hi);
  double values[kMaxLabelledLines];
  const int n = StepValues(lo, hi, step, values, kMaxLabelledLines);
  c.SetPen(colors.gridColor, PenStyle::kDotted);
  for (int k = 0; k < n; ++k)
    if (Inside(values[k], lo, hi, step)) c.Line({e.L, RowOf(m, values[k])}, {e.R, RowOf(m, values[k])});
  if (!labels) return;
  c.SetFontColor(colors.foreground);
  const int height = c.TextHeight();
  int freeAbove = c.Height();  // labels go up from the bottom; each ends above this row
  for (int k = 0; k < n; ++k) {
    const std::string label = FormatTick(values[k], step, unit, AxisSize(values, n));
    const int top = std::clamp(RowOf(m, values[k]) - height / 2, 0, std::max(0, c.Height() - height));
    if (top + height > freeAbove) continue;
    TextInside(c, {e.L - 3 - c.TextWidth(label), top}, label);
    freeAbove = top;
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
void PaintCurve(PlotState& plot, Canvas& c, int i, CurvePoints points, PlotEdges e) {
  GraphState& g = plot.graph;
  const CurvePointsView curve = DrawnPoints(plot, i);
  const CurveMapEntry m = g.CurveMap[size_t(i)];
  const int width = c.Width(), height = c.Height();
  const Color ink = CurveInk(g.PlotColors.curveColor[size_t(i)], g.PlotColors.background);
  c.SetClip({e.L, e.T}, {e.R + 1, e.B + 1});  // zoomed in, a curve stops at the frame
  c.SetPen(ink);
  Point* run = g.polyline.data();
  int n = 0;
  bool lastLeftOut = false;  // the run's latest point repeats run[n − 1] and was left out
  const auto flush = [&] {
    if (lastLeftOut) run[n] = run[n - 1], ++n;
    if (n >= 2) c.Polyline(run, n);
    n = 0;
    lastLeftOut = false;
  };
  const double* const xs = curve.xs;
  const double* const ys = curve.ys;
  CurvePieces pieces(plot.table->curves[size_t(i)]);
  for (int j = 0; j < curve.count; ++j) {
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

  if (!plot.CBmarcar.Checked()) {
    c.ResetClip();
    return;
  }
  c.SetClip({e.L - 2, e.T - 2}, {e.R + 3, e.B + 3});  // the marks of points on the frame
  c.SetBrush(g.PlotColors.background);
  Point last{};
  bool any = false;
  for (int j = 0; j < curve.count; ++j) {
    const double x = xs[j], y = ys[j];
    if (!Drawn(m, x, y)) continue;
    const Point p = Pixel(m, x, y);
    if (points == CurvePoints::kThinned && any && p == last) continue;  // over itself
    c.Rectangle({p.x - 2, p.y - 2}, {p.x + 2, p.y + 2});
    last = p;
    any = true;
  }
  c.ResetClip();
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

AxisUnits UnitsOf(const PlotState& plot) {
  const CurveTable& table = *plot.table;
  AxisUnits units;
  for (int i = 1; i <= table.curveCount; ++i) {
    const Curve& c = table.curves[size_t(i)];
    const std::string x = ColumnUnit(c.xName.c_str(), c.xName.c_str(), plot.CBnomes.Checked(),
                                     table.currentMultiplier, c.xKind);
    const std::string y = ColumnUnit(c.xName.c_str(), c.yName.c_str(), plot.CBnomes.Checked(),
                                     table.currentMultiplier, c.yKind);
    if (i == 1) {
      units = {x, y};
    } else {
      if (x != units.x) units.x.clear();
      if (y != units.y) units.y.clear();
    }
  }
  return units;
}

double NiceStep(double range, double maxLines) {
  if (!(range > 0) || !std::isfinite(range)) return 0;
  if (!(maxLines >= 1)) maxLines = 1;
  const double rough = range / maxLines;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= rough * (1 - 1e-9)) return m * power;
  return 10 * power;
}

Color CurveInk(Color color, Color background) {
  const auto luminance = [](Color c) {
    return (0.2126 * double((c >> 16) & 0xFF) + 0.7152 * double((c >> 8) & 0xFF) +
            0.0722 * double(c & 0xFF)) / 255;
  };
  if (luminance(background) < 0.6 || luminance(color) < 0.75) return color;
  const auto darker = [color](int shift) { return Color(((color >> shift) & 0xFF) * 3 / 5) << shift; };
  return darker(16) | darker(8) | darker(0);
}

CurvePointsView DrawnPoints(const PlotState& plot, int i) {
  const Curve& c = plot.table->curves[size_t(i)];
  const DrawnCurve& d = plot.graph.drawn[size_t(i)];
  if (c.Thinned() && d.valid) return {d.xs.data(), d.ys.data(), d.count};
  return {c.xData.data() + 1, c.yData.data() + 1, c.rowCount};
}

namespace {

// Points handed to a DrawnCurve, and the rows of one pixel column at a time: of consecutive
// rows whose points fall in the same column only the first, the lowest, the highest and the
// last are kept (in row order). Their pieces are vertical in that column and cover what all
// the rows would; the pieces between columns join real neighbouring rows.
class ColumnThinner {
 public:
  ColumnThinner(DrawnCurve& d, const CurveMapEntry& m) : d_(d), m_(m) {}
  int Room() const { return int(d_.xs.size()) - n_ - kKept; }
  void Put(double x, double y) {
    d_.xs[size_t(n_)] = x;
    d_.ys[size_t(n_)] = y;
    ++n_;
  }
  void Row(double x, double y) {
    if (!Drawn(m_, x, y)) {
      Flush();
      Put(x, y);  // the break
      return;
    }
    const int column = ToPixel(m_.ax * (m_.logX ? std::log10(x) : x) + m_.bx);
    const Kept p{x, y, index_++};
    if (count_ > 0 && column == column_) {
      if (count_ == 1) k_[1] = p;
      if (y < k_[2].y) k_[2] = p;
      if (y > k_[3].y) k_[3] = p;
      k_[4] = k_[5];
      k_[5] = p;
    } else {
      Flush();
      column_ = column;
      for (Kept& k : k_) k = p;
    }
    ++count_;
  }
  // The group's kept rows in row order, each once.
  void Flush() {
    if (count_ == 0) return;
    Kept sorted[kKept];
    std::copy(k_, k_ + kKept, sorted);
    std::sort(sorted, sorted + kKept, [](const Kept& a, const Kept& b) { return a.index < b.index; });
    for (int k = 0; k < kKept; ++k)
      if (k == 0 || sorted[k].index != sorted[k - 1].index) Put(sorted[k].x, sorted[k].y);
    count_ = 0;
  }
  int Count() const { return n_; }

 private:
  struct Kept {
    double x, y;
    long index;
  };
  // First, second, lowest, highest, second to last and last: the pieces that start and end
  // a column's group keep their own pixels, whatever the rasterizer does at their joints.
  static constexpr int kKept = 6;
  DrawnCurve& d_;
  const CurveMapEntry& m_;
  int n_ = 0, column_ = 0;
  long count_ = 0, index_ = 0;
  Kept k_[kKept] = {};
};

}  // namespace

bool PrepareDrawnCurve(PlotState& plot, int i, PlotEdges e) {
  GraphState& g = plot.graph;
  const Curve& c = plot.table->curves[size_t(i)];
  if (!c.Thinned()) return true;
  const CurveEnvelope& env = plot.table->envelopes[size_t(i)];
  DrawnCurve& d = g.drawn[size_t(i)];
  if (d.xs.size() < size_t(kWindowRows)) {
    d.xs.resize(size_t(kWindowRows));
    d.ys.resize(size_t(kWindowRows));
  }
  const CurveMapEntry m = g.CurveMap[size_t(i)];
  const auto columnOf = [&m](double x) {
    if (m.logX && !(x > 0)) return -32000;
    return ToPixel(m.ax * (m.logX ? std::log10(x) : x) + m.bx);
  };
  // The runs in view, one more on each side for the pieces that enter it.
  int first = -1, last = -1;
  for (int k = 0; k < env.runCount; ++k) {
    const EnvelopeRun& r = env.runs[size_t(k)];
    if (!(r.xHi >= r.xLo)) continue;  // no point drawn
    const int a = columnOf(r.xLo), b = columnOf(r.xHi);
    if (std::max(a, b) >= e.L && std::min(a, b) <= e.R) {
      if (first < 0) first = k;
      last = k;
    }
  }
  TableWindow file(c, env);
  if (first >= 0) {
    first = std::max(0, first - 1);
    last = std::min(env.runCount - 1, last + 1);
    const std::int64_t firstRow = first * env.rowsPerRun + 1;
    const std::int64_t lastRow = std::min((last + 1) * env.rowsPerRun, c.tableRows);
    if (lastRow - firstRow + 1 <= kWindowRows) {
      // Few enough rows in view: all of them, as they are.
      if (d.valid && d.window && d.firstRow == firstRow && d.lastRow == lastRow) return true;
      const int n = file.Read(firstRow, lastRow, d.xs.data(), d.ys.data(), kWindowRows);
      if (n >= 0) {
        d.count = n;
        d.window = d.valid = true;
        d.firstRow = firstRow;
        d.lastRow = lastRow;
        return true;
      }
    }
  }
  // The envelope: of every run its first, lowest, highest and last point, in row order, where
  // the run's points fall in one pixel column; the rows of a run that spans columns of the
  // plot area (or is broken) are read again and thinned column by column.
  if (g.scratchX.size() < size_t(kWindowRows)) {
    g.scratchX.resize(size_t(kWindowRows));
    g.scratchY.resize(size_t(kWindowRows));
  }
  ColumnThinner out(d, m);
  bool sameFile = file.Ok();
  // A run's first, lowest, highest and last point, in row order, each row once.
  const auto putRun = [&out](const EnvelopeRun& r, std::int64_t begin, std::int64_t end) {
    out.Flush();
    out.Put(r.firstX, r.firstY);
    const bool lowFirst = r.lowRow <= r.highRow;
    const std::int64_t rows[2] = {lowFirst ? r.lowRow : r.highRow, lowFirst ? r.highRow : r.lowRow};
    std::int64_t previous = begin;
    for (const std::int64_t row : rows) {
      if (row == 0 || row == previous || row == end) continue;
      if (row == r.lowRow) out.Put(r.lowX, r.lowY);
      else out.Put(r.highX, r.highY);
      previous = row;
    }
    if (end != begin) out.Put(r.lastX, r.lastY);
  };
  // A table written by this process has a summary of shorter runs: of a run that spans
  // columns only its shorter runs that span columns (or are broken) are read again.
  const TableSummary* summary = sameFile ? CurveSummary(*plot.table, i) : nullptr;
  const int group = summary != nullptr ? int(env.rowsPerRun / summary->rowsPerRun) : 1;
  // Rows begin..end of run j of the summary: its four points, or its rows read again.
  const auto putShorterRun = [&](int j) {
    const std::int64_t begin = j * summary->rowsPerRun + 1;
    const std::int64_t end = std::min(begin + summary->rowsPerRun - 1, c.tableRows);
    EnvelopeRun r;
    if (SummaryRun(*plot.table, *summary, i, j, r) && columnOf(r.xLo) == columnOf(r.xHi) &&
        !(m.logX && !(r.xLo > 0))) {
      putRun(r, begin, end);
      return true;
    }
    const int n = file.Read(begin, end, g.scratchX.data(), g.scratchY.data(), kWindowRows,
                            plot.table->summaries.Offset(*summary, j));
    if (n != end - begin + 1) return false;
    for (int q = 0; q < n; ++q) out.Row(g.scratchX[size_t(q)], g.scratchY[size_t(q)]);
    return true;
  };
  for (int k = 0; k < env.runCount; ++k) {
    const EnvelopeRun& r = env.runs[size_t(k)];
    const std::int64_t begin = k * env.rowsPerRun + 1;
    const std::int64_t end = std::min(begin + env.rowsPerRun - 1, c.tableRows);
    const int a = columnOf(r.xLo), b = columnOf(r.xHi);
    const bool shown = r.xHi >= r.xLo && std::max(a, b) >= e.L && std::min(a, b) <= e.R;
    const bool spans = r.gap || a != b || (m.logX && !(r.xLo > 0));
    // A run read again may leave up to one point per row; the runs after it keep room for
    // their own four points (a loop of an x-y curve spans columns in every run).
    const int laterRuns = env.runCount - 1 - k;
    if (shown && spans && sameFile && end - begin + 1 <= kWindowRows &&
        out.Room() > 4 * (end - begin + 1) + 4 * laterRuns) {
      if (group > 1) {
        bool read = true;
        for (int j = k * group; read && j < std::min((k + 1) * group, summary->runCount); ++j)
          read = putShorterRun(j);
        if (read) continue;
        sameFile = false;
      }
    }
    if (shown && spans && sameFile && end - begin + 1 <= kWindowRows &&
        out.Room() > 4 * (end - begin + 1) + 4 * laterRuns) {
      const int n = file.Read(begin, end, g.scratchX.data(), g.scratchY.data(), kWindowRows);
      if (n == end - begin + 1) {
        for (int j = 0; j < n; ++j) out.Row(g.scratchX[size_t(j)], g.scratchY[size_t(j)]);
        continue;
      }
      sameFile = false;
    }
    putRun(r, begin, end);
  }
  out.Flush();
  d.count = out.Count();
  d.valid = true;
  d.window = false;
  d.firstRow = d.lastRow = 0;
  return sameFile || first < 0;
}

namespace {

// The corners the legend's box may take, in their order of preference on a tie: top left,
// top right, bottom left, bottom right of the plot area, 6 pixels in from its sides and 4
// from its top and bottom (inside the frame, so never over the tick labels around it).
constexpr int kLegendCorners = 4;

struct PixelBox {
  double x0, y0, x1, y1;
};

// The length of the piece p..q inside box b (Liang-Barsky clipping), 0 when it misses it.
double LengthInside(double px, double py, double qx, double qy, const PixelBox& b) {
  const double dx = qx - px, dy = qy - py;
  double t0 = 0, t1 = 1;
  const double ps[4] = {-dx, dx, -dy, dy};
  const double qs[4] = {px - b.x0, b.x1 - px, py - b.y0, b.y1 - py};
  for (int k = 0; k < 4; ++k) {
    if (ps[k] == 0) {
      if (qs[k] < 0) return 0;
      continue;
    }
    const double t = qs[k] / ps[k];
    if (ps[k] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return 0;
  }
  return (t1 - t0) * std::sqrt(dx * dx + dy * dy) + (t1 > t0 || (dx == 0 && dy == 0) ? 1 : 0);
}

// How much of the curves as they are drawn each box covers: for every piece of polyline the
// pixels of it inside the box (and inside the frame that clips the curves), and with
// "Marcar pontos" every point mark that reaches into the box. The same points, breaks and
// pieces as PaintCurve.
void CoveredByBoxes(const PlotState& plot, PlotEdges e, const PixelBox* boxes, double* covered) {
  const GraphState& g = plot.graph;
  const CurveTable& table = *plot.table;
  const bool marks = plot.CBmarcar.Checked();
  PixelBox clipped[kLegendCorners];
  for (int k = 0; k < kLegendCorners; ++k) {
    covered[k] = 0;
    clipped[k] = {std::max(boxes[k].x0, double(e.L)), std::max(boxes[k].y0, double(e.T)),
                  std::min(boxes[k].x1, double(e.R)), std::min(boxes[k].y1, double(e.B))};
  }
  // The band between the top boxes and the bottom ones, and the one between the left boxes
  // and the right ones: a piece that runs inside either misses every box.
  const double topEdge = std::max(clipped[0].y1, clipped[1].y1);
  const double bottomEdge = std::min(clipped[2].y0, clipped[3].y0);
  const double leftEdge = std::max(clipped[0].x1, clipped[2].x1);
  const double rightEdge = std::min(clipped[1].x0, clipped[3].x0);
  const auto between = [](double a, double b, double lo, double hi) {
    return std::min(a, b) > lo && std::max(a, b) < hi;
  };
  for (int i = 1; i <= table.curveCount; ++i) {
    const CurvePointsView curve = DrawnPoints(plot, i);
    const CurveMapEntry& m = g.CurveMap[size_t(i)];
    CurvePieces pieces(table.curves[size_t(i)]);
    bool joined = false;  // the point before this one is drawn and in the same piece
    Point before{};
    for (int j = 0; j < curve.count; ++j) {
      const double x = curve.xs[j], y = curve.ys[j];
      if (pieces.StartsAnew(x)) joined = false;
      if (!Drawn(m, x, y)) {
        joined = false;
        continue;
      }
      const Point p = Pixel(m, x, y);
      const bool pieceMayCover = joined && !between(before.y, p.y, topEdge, bottomEdge) &&
                                 !between(before.x, p.x, leftEdge, rightEdge);
      for (int k = 0; k < kLegendCorners && (pieceMayCover || marks); ++k) {
        // A piece wholly to one side of the box misses it: most pieces, at no division.
        const PixelBox& in = clipped[k];
        if (pieceMayCover &&
            !(std::max(before.x, p.x) < in.x0 || std::min(before.x, p.x) > in.x1 ||
              std::max(before.y, p.y) < in.y0 || std::min(before.y, p.y) > in.y1))
          covered[k] += LengthInside(before.x, before.y, p.x, p.y, in);
        const PixelBox& b = boxes[k];
        if (marks && p.x + 2 >= b.x0 && p.x - 2 <= b.x1 && p.y + 2 >= b.y0 && p.y - 2 <= b.y1)
          covered[k] += 5;
      }
      before = p;
      joined = true;
    }
  }
}

// The legend of the labelled graph, in a box in the corner of the plot area that covers the
// least of the curves: each curve's columns and table, and with own scales its range of y
// (and of x when the curves' differ).
void PaintLegendBox(PlotState& plot, Canvas& c, PlotEdges e, bool ownScales, bool sharedX) {
  const GraphState& g = plot.graph;
  const CurveTable& table = *plot.table;
  std::string lines[kMaxCurves + 1];
  int widest = 0;
  std::vector<std::string> paths;
  for (int i = 1; i <= table.curveCount; ++i) paths.emplace_back(table.curves[size_t(i)].fileName.c_str());
  const std::vector<std::string> names = LegendTableNames(paths);
  for (int i = 1; i <= table.curveCount; ++i) {
    const Curve& curve = table.curves[size_t(i)];
    std::string text = FormatText("%d: %s x %s (%s)", i, curve.xName.c_str(), curve.yName.c_str(),
                                  names[size_t(i - 1)].c_str());
    if (curve.label.chars[0] != '\0') text += FormatText("  %s", curve.label.c_str());
    if (ownScales) {
      const auto range = [](double lo, double hi, const std::string& unit) {
        const double step = NiceStep(hi - lo, 1000);
        const double size = std::max(std::fabs(lo), std::fabs(hi));
        return FormatTick(lo, step, unit, size) + " a " + FormatTick(hi, step, unit, size);
      };
      const std::string xUnit = ColumnUnit(curve.xName.c_str(), curve.xName.c_str(),
                                           plot.CBnomes.Checked(), table.currentMultiplier,
                                           curve.xKind);
      const std::string yUnit = ColumnUnit(curve.xName.c_str(), curve.yName.c_str(),
                                           plot.CBnomes.Checked(), table.currentMultiplier,
                                           curve.yKind);
      text += "  y: " + range(curve.yMin, curve.yMax, yUnit);
      if (!sharedX) text += "  x: " + range(curve.xMin, curve.xMax, xUnit);
    }
    lines[i] = text;
    widest = std::max(widest, c.TextWidth(text));
  }
  const int width = widest + 10, height = 15 * table.curveCount + 6;
  // A box wider or taller than the plot area keeps to its left or top side.
  const int leftSide = e.L + 6, rightSide = std::max(leftSide, e.R - 6 - width);
  const int topSide = e.T + 4, bottomSide = std::max(topSide, e.B - 4 - height);
  const Point corners[kLegendCorners] = {
      {leftSide, topSide}, {rightSide, topSide}, {leftSide, bottomSide}, {rightSide, bottomSide}};
  PixelBox boxes[kLegendCorners];
  for (int k = 0; k < kLegendCorners; ++k)
    boxes[k] = {double(corners[k].x), double(corners[k].y), double(corners[k].x + width),
                double(corners[k].y + height)};
  double covered[kLegendCorners];
  CoveredByBoxes(plot, e, boxes, covered);
  int best = 0;
  for (int k = 1; k < kLegendCorners; ++k)
    if (covered[k] < covered[best]) best = k;
  const int left = corners[best].x, top = corners[best].y;
  c.SetPen(g.PlotColors.gridColor);
  c.SetBrush(g.PlotColors.background);
  c.Rectangle({left, top}, {left + width, top + height});
  for (int i = 1; i <= table.curveCount; ++i) {
    c.SetFontColor(CurveInk(g.PlotColors.curveColor[size_t(i)], g.PlotColors.background));
    TextInside(c, {left + 5, top + 3 + 15 * (i - 1)}, lines[i]);
  }
}

}  // namespace

void PaintGridAndLabels(PlotState& plot, Canvas& c, PlotEdges e, bool logX, double xLo, double xHi) {
  const GraphState& g = plot.graph;
  const CurveTable& table = *plot.table;
  const bool ownScales = plot.CBauto.Checked();
  const AxisUnits units = UnitsOf(plot);
  const CurveMapEntry& m = g.CurveMap[1];
  bool sharedX = true;
  for (int i = 2; i <= table.curveCount; ++i)
    sharedX = sharedX && table.curves[size_t(i)].xMin == table.curves[1].xMin &&
              table.curves[size_t(i)].xMax == table.curves[1].xMax;
  const bool xLabels = !ownScales || sharedX;
  const double yLo = ownScales ? table.curves[1].yMin : table.PlotScales.yMin;
  const double yHi = ownScales ? table.curves[1].yMax : table.PlotScales.yMax;
  if (logX) {
    PaintLogDecades(plot, c, e, xLo, xHi, units.x, xLabels);
  } else {
    PaintLabelledX(c, e, m, xLo, xHi, units.x, g.PlotColors, xLabels);
  }
  PaintLabelledY(c, e, m, yLo, yHi, units.y, g.PlotColors, !ownScales);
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
  const bool labels = plot.CBrotulos.Checked();
  // The logarithmic frequency axis paints its own maps, labels and grid.
  const bool logScales = plot.CBlogf.Checked() && PaintLogScales(plot, c, e);
  for (int i = 1; !logScales && i <= table.curveCount; ++i) {
    const Curve& curve = table.curves[size_t(i)];
    const PlotScalesT& s = table.PlotScales;
    g.CurveMap[size_t(i)] = ownScales ? MapFor(curve.xMin, curve.xMax, curve.yMin, curve.yMax, e)
                                      : MapFor(s.xMin, s.xMax, s.yMin, s.yMax, e);
  }
  if (!logScales && labels) {
    const Curve& first = table.curves[1];
    PaintGridAndLabels(plot, c, e, false, ownScales ? first.xMin : table.PlotScales.xMin,
                       ownScales ? first.xMax : table.PlotScales.xMax);
  } else if (!ownScales && !logScales) {
    PaintLabelsAndGrid(plot, c, e);
  }

  c.SetPen(g.PlotColors.foreground);
  c.Line({e.L, e.B}, {e.R, e.B});
  c.Line({e.L, e.B}, {e.L, e.T});

  for (int i = 1; !labels && i <= table.curveCount; ++i) {
    const Curve& curve = table.curves[size_t(i)];
    c.SetFontColor(CurveInk(g.PlotColors.curveColor[size_t(i)], g.PlotColors.background));
    TextInside(c, {4, e.T + 15 * i},
               FormatText("%d: %s x %s%s%s", i, curve.xName.c_str(), curve.yName.c_str(),
                          curve.label.chars[0] != '\0' ? "  " : "", curve.label.c_str()));
  }
  bool tablesUnchanged = true;
  for (int i = 1; i <= table.curveCount; ++i) tablesUnchanged &= PrepareDrawnCurve(plot, i, e);
  for (int i = 1; i <= table.curveCount; ++i) PaintCurve(plot, c, i, points, e);
  if (labels) {
    bool sharedX = true;
    for (int i = 2; i <= table.curveCount; ++i)
      sharedX = sharedX && table.curves[size_t(i)].xMin == table.curves[1].xMin &&
                table.curves[size_t(i)].xMax == table.curves[1].xMax;
    PaintLegendBox(plot, c, e, ownScales, sharedX);
  }
  if (!tablesUnchanged)
    g.StatusBar1.SetText(FormatText("Tamanho da tela: %d x %d. Uma tabela mudou desde \"Plotar\": "
                                    "o zoom mostra o mínimo e o máximo de cada trecho.", W, H));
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
