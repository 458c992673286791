#pragma once

// The picture of the graph window: background, scale labels, dotted grid, axes, legend,
// curves and point marks, drawn on a Canvas; and what is drawn over that picture (the
// rubber band and the readout marks).
//
// Plot area on a W x H paint box: left edge 75, right W - 10, top 10, bottom H - 18.

#include <string>

#include "plot/canvas.h"
#include "plot/plot_state.h"

struct PlotEdges {
  int L, R, T, B;
};
inline PlotEdges EdgesOf(int width, int height) { return {75, width - 10, 10, height - 18}; }

// A pixel coordinate from a real one: values above 32000 become 32000, values not at least
// -32000 (NaN included) become -32000, then 0.5 is added and the result truncated.
int ToPixel(double v);
int MapX(const GraphState& graph, int curve, double x);
// Whether a point of a curve is drawn: finite, and with x above 0 on a logarithmic axis.
bool Drawn(const CurveMapEntry& m, double x, double y);
int MapY(const GraphState& graph, int curve, double y);

// The map that puts the minimum on the bottom or left edge and the maximum on the top or
// right edge.
CurveMapEntry MapFor(double xMin, double xMax, double yMin, double yMax, PlotEdges e);

// Values of the grid lines strictly inside lo..hi: steps of the power of ten not above the
// range, from the first multiple above lo. Returns how many were written (at most capacity).
int GridValues(double lo, double hi, double* values, int capacity);

// The step of a grid of at most maxLines lines over range: 1, 2 or 5 times a power of ten.
double NiceStep(double range, double maxLines);

// The units of the axes: the unit of every curve's column (ColumnUnit) when they agree.
struct AxisUnits {
  std::string x, y;
};
AxisUnits UnitsOf(const PlotState& plot);

// The colour a curve is drawn in: its own, darkened where it would hardly show on a light
// background (yellow on white).
Color CurveInk(Color color, Color background);

// The points the graph draws of curve i (its stored points, or for a longer table what the
// last full paint prepared), and that preparation: from the map of the full paint, the
// envelope, or the real rows when no more than kWindowRows are in view. False when those
// rows were to be read but the table is no longer the one "Plotar" read (the envelope is
// drawn instead).
CurvePointsView DrawnPoints(const PlotState& plot, int i);
bool PrepareDrawnCurve(PlotState& plot, int i, PlotEdges e);

// With "Rótulos em todas as linhas da grade": the grid at 1-2-5 steps (decades on the
// logarithmic axis, x from xLo to xHi) with every line labelled, units included, on the
// map of curve 1. With own scales the y lines keep no labels and the x lines keep theirs
// only when every curve has the same x range; each curve's range is then in the legend.
void PaintGridAndLabels(PlotState& plot, Canvas& c, PlotEdges e, bool logX, double xLo, double xHi);

// How the curves' polylines are handed to the canvas: without the points that repeat the
// pixel before them where that changes no pixel (the picture of every full paint), or with
// every point (what the tests compare that picture with).
enum class CurvePoints { kThinned, kEvery };

// A full paint. Sets the status text to the picture's size; with curves loaded it computes
// the CurveMap and sets imageCacheValid (the canvas then holds the picture to keep).
void PaintGraph(PlotState& plot, Canvas& canvas, CurvePoints points = CurvePoints::kThinned);

// The rubber band (exclusive-or, dotted white) and the readout marks, over the picture.
void PaintGraphOverlays(const GraphState& graph, Canvas& canvas);
