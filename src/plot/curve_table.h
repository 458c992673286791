#pragma once

// The curves of the last "Plotar": up to 20 curves, numbered from 1. Each keeps its first
// 200000 points as they are (what the spectral analysis and a table of that size use), and
// every table, of any length, also as an envelope of fixed size: its rows in consecutive
// runs, each run kept as its first, lowest, highest and last point and where it starts in
// the file. The graph draws a longer table from the envelope and, zoomed in to a window of
// at most kWindowRows rows, reads that window's real points from the file again.
// One fixed store for the program's life (about 100 MB of address space, touched only as far
// as the tables reach: allocate it once, never on the stack).

#include <array>
#include <cstdint>

#include "circuit/circuit.h"  // FixedText
#include "foundation/limits.h"
#include "foundation/table_summary.h"
#include "plot/text_format.h"  // ColumnKind

// Runs in the envelope of one curve. A table of up to 2000000 rows has runs of at most 128.
inline constexpr int kEnvelopeRuns = 16384;
// A summary's runs are an envelope's runs of the same table (table_summary.h).
static_assert(kSummaryRuns == kEnvelopeRuns);
// The most rows a zoomed view reads again from the file to draw them all.
inline constexpr int kWindowRows = 100000;

// A run of consecutive rows: its first and last point, its points of lowest and highest y
// (the first of equals), the range of its x values and the file offset of its first row.
struct EnvelopeRun {
  double firstX, firstY, lastX, lastY;
  double lowX, lowY, highX, highY;
  std::int64_t lowRow, highRow;  // 1-based rows of the table
  double xLo, xHi;      // of the points with both values finite
  std::int64_t offset;
  bool gap;             // some point is not finite (the curve is broken there)
};

struct CurveEnvelope {
  std::array<EnvelopeRun, kEnvelopeRuns> runs;
  int runCount = 0;
  std::int64_t rowsPerRun = 1;  // a power of two; run k holds rows k*rowsPerRun+1 ...
  // The table file as it was read: a window is read again only from the same file.
  std::int64_t fileSize = -1, fileTime = -1;
  double xFactor = 1, yFactor = 1;  // the current multiplier, applied to what is read again
  FileIdentity file;        // of the table as it was read
  bool summarised = false;  // the runs came from the summary of the table as it was written
};

struct Curve {
  FixedText<201> fileName;  // path of the table, as written in the list line
  FixedText<20> xName, yName;  // column designators as written
  FixedText<40> label;  // the rest of the list line (a step's "R1=2000"), shown in the legend
  int xColumn = 0, yColumn = 0;  // 1-based columns, 1..1000
  // What the columns hold, as the table's heading tells (for their units).
  ColumnKind xKind = ColumnKind::kNotTold, yKind = ColumnKind::kNotTold;
  int rowCount = 0;              // 0..200000: the points stored in xData and yData
  std::int64_t tableRows = 0;    // the data rows of the table (rowCount when it fits)
  std::array<double, kMaxCurvePoints + 1> xData;  // indices 1..rowCount
  std::array<double, kMaxCurvePoints + 1> yData;
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // extents after the current multiplier
  // Whether the table is longer than the points stored: the graph draws it from the envelope.
  bool Thinned() const { return tableRows > rowCount; }
};

struct PlotScalesT {
  double xMin = 0, xMax = 1, yMin = -1, yMax = 1;
};

struct CurveTable {
  std::array<Curve, kMaxCurves + 1> curves;  // [0] is never used
  std::array<CurveEnvelope, kMaxCurves + 1> envelopes;  // of the same slots
  // The summaries of the tables this process wrote: a long table's envelope comes from its
  // summary while the file is the one written.
  TableSummaries summaries;
  int curveCount = 0;
  bool curvesLoaded = false;
  PlotScalesT PlotScales;
  double currentMultiplier = 1;
  int spectralCurve = 0;      // the curve chosen by "Calcular espectro"
  bool curveSelected = false;  // spectralCurve is valid
  bool spectrumReady = false;     // cleared by "Calcular espectro"
  bool spectrogramReady = false;  // cleared by "Calcular espectro"
};
