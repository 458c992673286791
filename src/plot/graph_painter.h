#pragma once

// The picture of the graph window: background, scale labels, dotted grid, axes, legend,
// curves and point marks, drawn on a Canvas; and what is drawn over that picture (the
// rubber band and the readout marks).
//
// Plot area on a W x H paint box: left edge 75, right W - 10, top 10, bottom H - 18.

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

// How the curves' polylines are handed to the canvas: without the points that repeat the
// pixel before them where that changes no pixel (the picture of every full paint), or with
// every point (what the tests compare that picture with).
enum class CurvePoints { kThinned, kEvery };

// A full paint. Sets the status text to the picture's size; with curves loaded it computes
// the CurveMap and sets imageCacheValid (the canvas then holds the picture to keep).
void PaintGraph(PlotState& plot, Canvas& canvas, CurvePoints points = CurvePoints::kThinned);

// The rubber band (exclusive-or, dotted white) and the readout marks, over the picture.
void PaintGraphOverlays(const GraphState& graph, Canvas& canvas);
