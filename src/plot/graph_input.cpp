/*
 * Turns keys and mouse events into changes of the scales, colours and readout marks in PlotState,
 * and tells the caller through small result values what to redraw or ask for. Nothing is painted
 * here. The mouse code converts between pixels and values with CurveMap, which PaintGraph fills,
 * so it depends on an earlier paint. A drag passes through GraphMouseDown, GraphMouseMove and
 * GraphMouseUp in that order, sharing the band's corners in GraphState. Changes that make the
 * picture stale go through InvalidateCache.
 */
#include "plot/graph_input.h"

#include <cmath>

#include "plot/curve_loader.h"
#include "plot/graph_painter.h"
#include "plot/log_axis.h"
#include "plot/text_format.h"

namespace {

constexpr Color kBlack = 0x000000, kWhite = 0xFFFFFF;

// Slots 1 to kMaxCurves rotate, not just those of loaded curves: each takes the next slot's colour
// and the last takes the first's.
void RotateColors(GraphColors& colors) {
  const Color first = colors.curveColor[1];
  for (int k = 1; k < kMaxCurves; ++k) colors.curveColor[size_t(k)] = colors.curveColor[size_t(k + 1)];
  colors.curveColor[kMaxCurves] = first;
}

// The old background becomes the ink: black gives a white background with black foreground and
// curve 1. A background of any other colour counts as white and turns black.
void InvertColors(GraphColors& colors) {
  const Color ink = colors.background == kBlack ? kBlack : kWhite;
  colors.background = ink == kBlack ? kWhite : kBlack;
  colors.foreground = ink;
  colors.curveColor[1] = ink;
}

// A map that was computed by a paint (a zero slope means none was).
bool Usable(const CurveMapEntry& m) { return m.ax != 0 && m.ay != 0; }

// Makes the dragged band the new range. The scales are saved first, into a single slot, so a
// second zoom overwrites what 'z' would return to.
void Zoom(PlotState& plot) {
  GraphState& g = plot.graph;
  CurveTable& table = *plot.table;
  if (!Usable(g.CurveMap[1])) return;
  g.SavedScales.scales = table.PlotScales;
  for (int i = 1; i <= kMaxCurves; ++i) {
    const Curve& c = table.curves[size_t(i)];
    g.SavedScales.extents[size_t(i)] = {c.xMin, c.xMax, c.yMin, c.yMax};
  }
  g.savedScalesValid = true;
  const auto apply = [&g](const CurveMapEntry& m, double& xMin, double& xMax, double& yMin,
                          double& yMax) {
    xMin = UnmapX(m, g.x0);
    xMax = UnmapX(m, g.x1);
    // Rows grow downward and ay is negative, so the band's lower row y1 gives the minimum. With ay
    // = -40 and by = 400, rows 100 to 300 become 2.5 to 7.5.
    yMin = (g.y1 - m.by) / m.ay;
    yMax = (g.y0 - m.by) / m.ay;
  };
  PlotScalesT& s = table.PlotScales;
  apply(g.CurveMap[1], s.xMin, s.xMax, s.yMin, s.yMax);
  for (int i = 1; i <= table.curveCount; ++i) {
    Curve& c = table.curves[size_t(i)];
    if (Usable(g.CurveMap[size_t(i)])) apply(g.CurveMap[size_t(i)], c.xMin, c.xMax, c.yMin, c.yMax);
  }
  InvalidateCache(g);
}

// Does not invalidate the cache itself; GraphKeyPress has done so before calling it. Clearing the
// flag makes a second 'z' report that there is nothing to undo.
void RestoreZoom(PlotState& plot) {
  GraphState& g = plot.graph;
  plot.table->PlotScales = g.SavedScales.scales;
  for (int i = 1; i <= kMaxCurves; ++i) {
    Curve& c = plot.table->curves[size_t(i)];
    const CurveExtents& e = g.SavedScales.extents[size_t(i)];
    c.xMin = e.xMin;
    c.xMax = e.xMax;
    c.yMin = e.yMin;
    c.yMax = e.yMax;
  }
  g.savedScalesValid = false;
}

}  // namespace

void InvalidateCache(GraphState& graph) {
  graph.imageCacheValid = false;
  // Marks hold pixel positions taken from the old maps, so they would point at the wrong place on
  // a new picture.
  graph.readouts.clear();
}

GraphKeyResult GraphKeyPress(PlotState& plot, char key) {
  GraphState& g = plot.graph;
  InvalidateCache(g);
  PlotScalesT& s = plot.table->PlotScales;
  // Both ranges are taken before any edge moves, so a shift moves both ends equally: with 0 to 8,
  // '>' gives 2 to 10 and 'a' gives 0 to 4.
  const double r = s.xMax - s.xMin, q = s.yMax - s.yMin;
  GraphKeyResult result{true, false};
  // On the logarithmic axis LogXKey goes first; only keys it does not take reach the linear steps
  // below.
  if (plot.CBlogf.Checked() && LogXKey(s, key)) return result;
  switch (key) {
    case 'a': s.xMax = s.xMin + 0.5 * r; break;
    case 'r': s.xMax = s.xMin + 2 * r; break;
    case '<': s.xMin -= 0.25 * r; s.xMax -= 0.25 * r; break;
    case '>': s.xMin += 0.25 * r; s.xMax += 0.25 * r; break;
    case '+': s.yMax = s.yMin + 0.5 * q; break;
    case '-': s.yMax = s.yMin + 2 * q; break;
    case 'u': s.yMin += 0.25 * q; s.yMax += 0.25 * q; break;
    case 'd': s.yMin -= 0.25 * q; s.yMax -= 0.25 * q; break;
    case ' ':
      ReadScaleBox(plot.Exmin, s.xMin);
      ReadScaleBox(plot.Exmax, s.xMax);
      ReadScaleBox(plot.Eymin, s.yMin);
      ReadScaleBox(plot.Eymax, s.yMax);
      break;
    case 'c': RotateColors(g.PlotColors); break;
    case 'm': plot.CBmedidas.SetChecked(!plot.CBmedidas.Checked()); break;
    case 'i': InvertColors(g.PlotColors); break;
    case 'z':
      // Without a zoom to return from, nothing changes (the window keeps its size).
      if (g.savedScalesValid) {
        RestoreZoom(plot);
      } else {
        result = {false, false};
        g.StatusBar1.SetText("Nenhum zoom a desfazer.");
      }
      break;
    case '#': result = {false, true}; break;
    default: result = {false, false}; break;
  }
  return result;
}

GraphKeyResult GraphArrowKey(PlotState& plot, ArrowKey key) {
  switch (key) {
    case ArrowKey::kLeft: return GraphKeyPress(plot, '<');
    case ArrowKey::kRight: return GraphKeyPress(plot, '>');
    case ArrowKey::kUp: return GraphKeyPress(plot, 'u');
    case ArrowKey::kDown: return GraphKeyPress(plot, 'd');
  }
  // Reached only by a value outside the enumerators; it asks for nothing.
  return {};
}

void GraphResize(GraphState& graph) { InvalidateCache(graph); }

// Searches what DrawnPoints returns, which for a thinned curve may be its reduced set. The row is
// then a 1-based place in that set, not a table row, and must be looked up through DrawnPoints
// again.
NearestPoint FindNearestPoint(const PlotState& plot, int x, int y) {
  const CurveTable& table = *plot.table;
  NearestPoint best;
  // ToPixel keeps pixels within 32000 of zero, so a drawn point is nearer than this to any
  // position in the picture.
  double bestDistance = 100000;
  for (int i = 1; i <= table.curveCount; ++i) {
    const CurvePointsView c = DrawnPoints(plot, i);
    for (int j = 1; j <= c.count; ++j) {
      const double vx = c.xs[j - 1], vy = c.ys[j - 1];
      if (!Drawn(plot.graph.CurveMap[size_t(i)], vx, vy)) continue;
      const double dx = MapX(plot.graph, i, vx) - x, dy = MapY(plot.graph, i, vy) - y;
      const double distance = std::sqrt(dx * dx + dy * dy);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = {i, j};
      }
    }
  }
  return best;
}

MouseDownResult GraphMouseDown(PlotState& plot, MouseButton button, int x, int y,
                               KeyModifiers modifiers) {
  GraphState& g = plot.graph;
  if (button != MouseButton::kRight) {
    g.dragging = true;
    // Both corners start equal, so a click without movement fails the size test in GraphMouseUp
    // and does not zoom.
    g.x0 = g.x1 = x;
    g.y0 = g.y1 = y;
    return {true, 0};
  }
  const NearestPoint p = FindNearestPoint(plot, x, y);
  // Row 0 comes with curve 0 and would index before the first point below.
  if (p.curve == 0) return {};
  const CurvePointsView c = DrawnPoints(plot, p.curve);
  const double vx = c.xs[p.row - 1], vy = c.ys[p.row - 1];
  ReadoutMark mark{{MapX(g, p.curve, vx), MapY(g, p.curve, vy)},
                   g.PlotColors.curveColor[size_t(p.curve)],
                   {}};
  mark.lines[0] = FormatText("%g %g", vx, vy);
  if (modifiers.ctrl) {
    mark.lines[1] = FormatText("dx=%g dy=%g", vx - g.xLast, vy - g.yLast);
    mark.lines[2] = FormatText("mx=%g my=%g", (vx + g.xLast) / 2, (vy + g.yLast) / 2);
    // On the logarithmic axis a slope per decade: the ratio of the frequencies and the
    // change of y (dB) per decade between them.
    if (g.CurveMap[size_t(p.curve)].logX) {
      // The logarithm needs a positive ratio, and equal x would divide by log10(1) = 0. From x =
      // 100, y = -3 to x = 1000, y = -23 the slope is -20 per decade.
      if (vx > 0 && g.xLast > 0 && vx != g.xLast)
        mark.lines[3] = FormatText("x/xant=%g dy/década=%g", vx / g.xLast,
                                   (vy - g.yLast) / std::log10(vx / g.xLast));
    } else if (vx != g.xLast) {
      mark.lines[3] = FormatText("dy/dx=%g", (vy - g.yLast) / (vx - g.xLast));
    }
    if (g.yLast != 0) mark.lines[4] = FormatText("y/yant=%g", vy / g.yLast);
  }
  g.readouts.push_back(std::move(mark));
  // Updated after the comparison lines are built, and by every right-button reading, with or
  // without Ctrl, so the next Ctrl reading compares with this one.
  g.xLast = vx;
  g.yLast = vy;
  return {true, modifiers.alt ? p.curve : 0};
}

bool GraphMouseMove(PlotState& plot, int x, int y) {
  GraphState& g = plot.graph;
  const CurveMapEntry& m = g.CurveMap[1];
  if (g.dragging) {
    g.x1 = x;
    g.y1 = y;
    // Top minus bottom: dragging down gives a negative difference over a negative ay, hence a
    // positive height.
    const double dY = (g.y0 - g.y1) / m.ay;
    if (m.logX) {
      // The band's ends as a ratio of frequencies, and y's change per decade.
      const double decades = (g.x1 - g.x0) / m.ax;
      g.StatusBar1.SetText(FormatText("X1/X0=%g (%g décadas) dY=%g dY/década=%g",
                                      UnmapX(m, g.x1) / UnmapX(m, g.x0), decades, dY,
                                      decades != 0 ? dY / decades : 0.0));
      return true;
    }
    const double dX = (g.x1 - g.x0) / m.ax;
    g.StatusBar1.SetText(FormatText("dX=%g (%g Hz) dY=%g", dX, dX != 0 ? 1 / dX : 0.0, dY));
    return true;
  }
  // With own scales each curve has its own map, so no single X and Y fits the pointer; without a
  // valid picture the maps may not match the scales.
  if (!plot.CBauto.Checked() && g.imageCacheValid)
    g.StatusBar1.SetText(FormatText("X=%g Y=%g", UnmapX(m, x), (y - m.by) / m.ay));
  return false;
}

MouseUpResult GraphMouseUp(PlotState& plot) {
  GraphState& g = plot.graph;
  if (!g.dragging) return {};
  g.dragging = false;
  // A band drawn leftward, upward or without width or height is dropped, but the overlay must
  // still be redrawn to erase it.
  if (!(g.x1 > g.x0 && g.y1 > g.y0)) return {true, false};
  Zoom(plot);
  // Zoom returns nothing; the cache flag it clears shows that the scales changed.
  return {true, !g.imageCacheValid};
}

void SetCurveColor(GraphState& graph, int curve, Color color) {
  // Slot 0 belongs to no curve, and 0 is also what MouseDownResult holds when no colour is asked
  // for.
  if (curve < 1 || curve > kMaxCurves) return;
  graph.PlotColors.curveColor[size_t(curve)] = color;
  InvalidateCache(graph);
}
