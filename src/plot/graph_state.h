#pragma once

// View state of the graph window TForm4: maps from values to pixels, colours, the picture
// cache flag, the saved zoom, the rubber band and the marks of the point readout.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/controls.h"
#include "foundation/limits.h"
#include "foundation/unfilled_array.h"
#include "plot/canvas.h"
#include "plot/curve_table.h"

// A point (x, y) of a curve lies at column ax*x + bx and row ay*y + by of the paint box.
// With logX (the logarithmic frequency axis), the column is ax*log10(x) + bx.
struct CurveMapEntry {
  double ax = 0, bx = 0, ay = 0, by = 0;
  bool logX = false;
};

struct GraphColors {
  std::array<Color, kMaxCurves + 1> curveColor{};  // slots 1..20
  Color foreground = 0, background = 0, gridColor = 0;
};

// Start colours: white on black, grey grid, sixteen distinct curve colours repeated.
inline constexpr GraphColors kStartColors = {
    {0x000000,                                            // slot 0, unused
     0xFFFFFF, 0xFFFF00, 0x00FF00, 0xFF0000, 0x0000FF,    // white, yellow, lime, red, blue
     0xFFFBF0, 0xC0DCC0, 0xFF00FF, 0x00FFFF, 0xC0C0C0,    // cream, money green, fuchsia, aqua, silver
     0x800000, 0x000080, 0x808000, 0x800080, 0xC0C0C0,    // maroon, navy, olive, purple, silver
     0x008080, 0xFFFFFF, 0xFFFF00, 0x00FF00, 0xFF0000},   // teal, white, yellow, lime, red
    0xFFFFFF, 0x000000, 0x808080};

struct CurveExtents {
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// One level of return from a mouse zoom.
struct SavedView {
  PlotScalesT scales;
  std::array<CurveExtents, kMaxCurves + 1> extents{};
};

// A nearest-point readout drawn over the picture: the text "x y" right of the point, below it
// the comparison lines at 12, 24, 36 and 48 pixels (an empty line is not shown).
struct ReadoutMark {
  Point at;     // pixel of the point read
  Color color;  // colour of its curve
  std::array<std::string, 5> lines;
};

// The points the graph draws of a curve whose table is longer than its stored points: the
// envelope's points (the first, lowest, highest and last of every run, in the order of the
// rows), or, zoomed in, the real rows firstRow..lastRow read again from the file. Made at
// a full paint; kept while the same rows are in view.
struct DrawnCurve {
  std::vector<double> xs, ys;  // 0-based; at most kWindowRows points, allocated once
  int count = 0;
  bool valid = false;           // cleared by "Plotar"
  bool window = false;          // real rows rather than the envelope
  std::int64_t firstRow = 0, lastRow = 0;
};

// The points of a curve as the graph draws them (0-based).
struct CurvePointsView {
  const double* xs;
  const double* ys;
  int count;
};

struct GraphState {
  std::array<CurveMapEntry, kMaxCurves + 1> CurveMap{};  // recomputed at every full paint
  GraphColors PlotColors = kStartColors;                 // live for the whole program run
  bool imageCacheValid = false;  // the form's picture holds the last full paint
  SavedView SavedScales;
  bool savedScalesValid = false;
  double xLast = 0, yLast = 0;  // the point of the previous right click
  bool dragging = false;        // rubber band from (x0, y0) to (x1, y1), pixels
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<ReadoutMark> readouts;  // drawn over the picture until the next full paint
  EditModel StatusBar1;               // the status bar's one simple text
  UnfilledArray<Point, kMaxCurvePoints> polyline;  // pixels of one curve, reused by every paint
  std::array<DrawnCurve, kMaxCurves + 1> drawn;  // of the curves with longer tables
  std::vector<double> scratchX, scratchY;        // rows read again for them, one run at a time
};
