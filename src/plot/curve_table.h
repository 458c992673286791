#pragma once

// The curves of the last "Plotar": up to 20 curves of up to 200000 points, numbered from 1.
// One fixed store for the program's life (about 64 MB: allocate it once, never on the stack).

#include <array>

#include "circuit/circuit.h"  // FixedText
#include "foundation/limits.h"

struct Curve {
  FixedText<201> fileName;  // path of the table, as written in the list line
  FixedText<20> xName, yName;  // column designators as written
  int xColumn = 0, yColumn = 0;  // 1-based columns, 1..1000
  int rowCount = 0;              // 0..200000
  std::array<double, kMaxCurvePoints + 1> xData;  // indices 1..rowCount
  std::array<double, kMaxCurvePoints + 1> yData;
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // extents after the current multiplier
};

struct PlotScalesT {
  double xMin = 0, xMax = 1, yMin = -1, yMax = 1;
};

struct CurveTable {
  std::array<Curve, kMaxCurves + 1> curves;  // [0] is never used
  int curveCount = 0;
  bool curvesLoaded = false;
  PlotScalesT PlotScales;
  double currentMultiplier = 1;
  int spectralCurve = 0;      // the curve chosen by "Calcular espectro"
  bool curveSelected = false;  // spectralCurve is valid
  bool spectrumReady = false;     // cleared by "Calcular espectro"
  bool spectrogramReady = false;  // cleared by "Calcular espectro"
};
