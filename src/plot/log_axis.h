#pragma once

// The logarithmic frequency axis of the graph window ("Frequência em escala logarítmica" in
// "Seleção de tabelas"): x is mapped by log10, the vertical grid lines fall on decades (and
// on 2..9 inside a decade when a decade is wide), and the labels show the frequencies. Only
// values above 0 are drawn. The linear axis of the graph is not touched by anything here.

#include <string>

#include "plot/graph_state.h"
#include "plot/plot_state.h"

class Canvas;
struct PlotEdges;

// A decade at least this wide, in pixels, also gets grid lines at 2..9 times its start.
inline constexpr double kWideDecadePixels = 80;

// The map that puts log10(xMin) on the left edge and log10(xMax) on the right one (both
// above 0, xMin < xMax); y as the linear map has it.
CurveMapEntry LogMapFor(double xMin, double xMax, double yMin, double yMax, PlotEdges e);

// The x value at a pixel column of a map, linear or logarithmic.
double UnmapX(const CurveMapEntry& m, double column);

// The range to draw on the logarithmic axis for the scales lo..hi: lo itself when above 0,
// otherwise the smallest x above 0 among the loaded curves. False when no such range exists
// (then the graph is drawn linearly).
bool LogRange(const CurveTable& table, double lo, double hi, double& logLo, double& logHi);

// Values of the grid lines strictly inside lo..hi (both above 0): the powers of ten, every
// one, or every 2nd, 5th, 10th... so that at most about 30 are drawn, and with
// pixelsPerDecade at least kWideDecadePixels also 2..9 times each power. Returns how many
// were written (at most capacity). decades[k] tells whether values[k] is a power of ten.
int LogGridValues(double lo, double hi, double pixelsPerDecade, double* values, bool* decades,
                  int capacity);

// The scale labels (the ends of both axes and every labelled decade) and the dotted grid of
// the logarithmic axis, on the map of curve 1.
void PaintLogLabelsAndGrid(PlotState& plot, Canvas& c, PlotEdges e, double lo, double hi);

// The labelled decade grid of the logarithmic axis lo..hi (with "Rótulos em todas as linhas
// da grade"): every line of LogGridValues, and with `labels` every decade's value with the
// unit, where it clears the label before it (every line's, ends included, when fewer than
// two decades lie in the range).
void PaintLogDecades(PlotState& plot, Canvas& c, PlotEdges e, double lo, double hi,
                     const std::string& unit, bool labels);

// At a full paint with the box checked: the maps of the logarithmic axis for every curve,
// and its labels and grid when the curves share the scales. False (nothing done) when a
// scale has no range above 0 to draw: the graph is then drawn linearly.
bool PaintLogScales(PlotState& plot, Canvas& c, PlotEdges e);

// The x keys in the logarithmic mode: "a" halves and "r" doubles the range in decades
// keeping its left edge, "<" and ">" shift it by a quarter of its decades. False (nothing
// done) for other keys or scales not above 0.
bool LogXKey(PlotScalesT& s, char key);
