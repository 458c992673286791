#pragma once

// "Plotar": reads the curves listed in TForm3's memo from their tables into the CurveTable,
// works out every curve's extents and the common PlotScales, and shows the graph window.
//
// A list line is "FILE.EXT X Y": the file name runs from the first character of the line to
// its first "." (blanks allowed before it), then the rest of that word, then two column
// designators (names of the heading, or column numbers when CBnomes is unchecked). Lines
// starting with "*" are comments. Tables are text: an optional heading line of names, then
// rows of numbers separated by blanks or tabs.

#include <cstdint>
#include <cstdio>
#include <memory>

#include "foundation/message_log.h"
#include "foundation/window_host.h"
#include "plot/curve_table.h"
#include "plot/plot_state.h"

// The whole command. Returns true when the curves were loaded and the graph window shown.
bool LoadCurves(PlotState& plot, MessageLog& log, WindowHost& host);

// Its two halves. ParseCurveList fills fileName, xName and yName of curves 1..curveCount
// from the memo; false when the list holds more than 20 curves. ReadCurveTables reads the
// tables of those curves and finishes the command (extents, scales, showing).
[[nodiscard]] bool ParseCurveList(PlotState& plot, MessageLog& log);
bool ReadCurveTables(PlotState& plot, MessageLog& log, WindowHost& host);

// A scale box read as "%lg": its leading number replaces value; a text without one, or a
// value that is not finite, leaves value unchanged.
void ReadScaleBox(const EditModel& box, double& value);

// Extents of the stored points, and of the rest of a longer table when its envelope is
// given; non-finite values take no part. Equal bounds are moved apart by one (the minimum
// goes down), a curve without points keeps 1e50 and -1e50.
void ComputeExtents(Curve& curve, const CurveEnvelope* rest = nullptr);

// The summary curve i's envelope came from, while it is kept for the file "Plotar" read (a
// later table may have taken its place); nullptr otherwise.
const TableSummary* CurveSummary(const CurveTable& table, int i);
// Run j of that summary as a run of curve i's points, with the current multiplier; false when
// a value of either column in it is not a number (its rows must be read).
bool SummaryRun(const CurveTable& table, const TableSummary& s, int i, int j, EnvelopeRun& r);

// Curve i's envelope (after "Plotar") as the summary of its table gives it, whatever the
// table's length: what "Plotar" takes for a table longer than kMaxCurvePoints rows. False
// when the table has no whole summary or is no longer the file written, x is not its first
// column or y not among its summarised columns, or the rows of a run cannot be read.
bool SummarisedEnvelope(const CurveTable& table, int i, CurveEnvelope& out);

// A curve's table opened again to read some of its rows, while it is still the file that
// "Plotar" read (its device, inode, size, modification and status-change times; a pipe
// never is).
class TableWindow {
 public:
  TableWindow(const Curve& curve, const CurveEnvelope& envelope);
  ~TableWindow();
  TableWindow(const TableWindow&) = delete;
  TableWindow& operator=(const TableWindow&) = delete;
  // Whether the file is the one read.
  bool Ok() const { return file_ != nullptr; }
  // The points of rows firstRow..lastRow (1-based), with the current multiplier, into xs[0..]
  // and ys[0..], at most capacity. Rows after the last read go on without a seek; others
  // start at the offset of their envelope run. Returns how many, or -1 when the file is not
  // the one read or cannot be read.
  // `offset`, when not -1: the file offset of firstRow (from the table's summary).
  int Read(std::int64_t firstRow, std::int64_t lastRow, double* xs, double* ys, int capacity,
           std::int64_t offset = -1);

 private:
  struct Reader;
  const Curve& curve_;
  const CurveEnvelope& envelope_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<Reader> reader_;
  std::int64_t nextRow_ = 0;
};
