#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// printf-style formatting into a string (texts of labels, readouts and status lines).
[[gnu::format(printf, 1, 2)]] std::string FormatText(const char* format, ...);

// The one number format of the graph's grid labels: v rounded to the decimals that a step
// of `step` needs, trailing zeros dropped. With a unit, an SI prefix puts the number in
// 1..999 ("500 µs", "1.5 ms", "-2 V"; only for s, Hz, V and A); without one, numbers from
// 0.001 to 99999 are plain and others get an exponent that is a multiple of 3 ("20e-6").
// A value within a millionth of a step of 0 is "0". axisSize, the largest magnitude among
// the labels of one axis (0: v's own), makes that choice once for the axis, so that its
// labels without a unit do not mix "800e-6" and "0.001".
std::string FormatTick(double v, double step, const std::string& unit, double axisSize = 0);

// What a column of a table holds, as far as its heading tells.
enum class ColumnKind : unsigned char {
  kNotTold,     // no heading read: the column's name decides (ColumnUnit)
  kNone,        // nothing known: no unit
  kTime,        // "t" of a result table
  kFrequency,   // "f" of a frequency table
  kVoltage,     // a node, or a swept voltage source
  kCurrent,     // an element's current, or a swept current source
  kResistance,  // a swept resistor
  kDecibel,     // "dB(…)" of a frequency table
  kPhase,       // "fase(…)" of a frequency table
};

// The kind of column number `column` (1-based) of a table VORN writes, from its heading line
// and, for the DC sweep, its file name:
// - a result table (first column "t") and a DC table (a file name that ends in ".dc.tab",
//   first column an element of letter V, I or R, the second one too when it is the outer
//   sweep's) list the unknowns after those columns: the nodes first, then the currents.
//   So a column is a current when its name is one ("j", "jx" or "jy" and the letter of an
//   element with currents of its own, upper case as the reader stores it) and so is every
//   column after it; otherwise it is a node ("j1", "jout" and a "jV1" among other nodes are
//   nodes). A node named like a current and listed last, just before the currents, cannot
//   be told from one: it is read as a current.
// - the swept columns of a DC table by their element's letter: V volts, I amperes, R ohms;
// - a frequency table (first column "f"): "f", "dB(…)", "fase(…)".
// kNone for anything else (another table, a column beyond the heading).
ColumnKind KindOfColumn(std::string_view heading, int column, std::string_view file);

// The rule behind KindOfColumn's nodes and currents, for a list of unknowns' names in the
// order of a heading (the nodes, then the currents): the index of the first of the names at
// the end that are all named like currents; names.size() when the last one is not.
size_t FirstCurrent(const std::vector<std::string_view>& names);

// The unit of a column: by its kind, or, for kNotTold, by the names of the curve's columns
// (against "t" a current "j…" or a node, against "f" "f", "dB(…)", "fase(…)"). The loader
// multiplies every column whose name starts with "j" by the current multiplier, so such a
// column's unit gets its prefix: 1000 "mA" (a node "mV"), 10^6 "µA", another factor none.
// "" when columns are chosen by number.
std::string ColumnUnit(const std::string& xName, const std::string& name, bool byName,
                       double currentMultiplier, ColumnKind kind = ColumnKind::kNotTold);

// The names the graph's legend gives the tables of the curves: each table's file name, or,
// where tables of other paths have the same file name, the shortest ending of its path, in
// whole folders, that no other of them has ("rc/demo.tab" beside "rl/demo.tab"; the whole
// path when nothing shorter tells them apart).
std::vector<std::string> LegendTableNames(const std::vector<std::string>& paths);
