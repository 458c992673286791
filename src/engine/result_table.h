#pragma once

// The result table file of a run: a header line of the first columns ("t " in a transient
// run, the swept elements' names in a DC sweep, none at an operating point) followed by
// every unknown's name and a blank, then one row per listed point: the first columns' values
// and every unknown's value, separated by one blank, no trailing blank. Numbers are written
// as "%g" gives them.
//
// Rows go through a TableWriter (a fixed buffer of 1 MiB handed to the file in large blocks;
// the engine owns one table, made once with it).

#include <span>
#include <string>
#include <string_view>

#include "circuit/circuit.h"
#include "foundation/distinct_column.h"
#include "foundation/format_g.h"
#include "foundation/table_writer.h"
#include "nodal/nodal_system.h"

class ResultTable {
 public:
  // Creates (or empties) the file. False when it cannot be created.
  [[nodiscard]] bool Open(const std::string& fileName) { return writer_.Open(fileName); }
  bool IsOpen() const { return writer_.IsOpen(); }

  // firstColumns: the names before the unknowns, each followed by one blank ("t ").
  void WriteHeader(const Circuit& circuit, std::string_view firstColumns = "t ");
  // One data row: time, then values[1..n].
  void WriteRow(double time, const UnknownVector& values, int n);
  // One data row: the first columns' values (none or more), then values[1..n].
  void WriteRow(std::span<const double> first, const UnknownVector& values, int n);
  TableWriter& Writer() { return writer_; }

  // False once a write has failed.
  bool Good() const { return writer_.Good(); }
  // Writes what is buffered and closes the file; false if any write or the close failed.
  [[nodiscard]] bool Close() { return writer_.Close(); }

 private:
  // Room for the longest line: 151 numbers of at most 13 characters (the first column up to
  // kMaxDistinctLength more) and their blanks, or
  // 151 names of at most 12 characters and their blanks.
  // Two first columns at most.
  static constexpr std::size_t kLongestLine = (kMaxUnknowns + 2) * 14 + 4 + kMaxDistinctLength;

  TableWriter writer_;
  DistinctColumn timeColumn_;  // the t column, distinct from row to row
};
