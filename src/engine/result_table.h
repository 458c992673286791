#pragma once

// The result table file of a run: a header line "t " followed by every unknown's name and a
// blank, then one row per listed point: the time and " value" for every unknown, no
// trailing blank. Numbers are written as "%g" gives them.
//
// Rows go through a TableWriter (a fixed buffer of 1 MiB handed to the file in large blocks;
// the engine owns one table, made once with it).

#include <string>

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

  void WriteHeader(const Circuit& circuit);
  // One data row: time, then values[1..n].
  void WriteRow(double time, const UnknownVector& values, int n);

  // False once a write has failed.
  bool Good() const { return writer_.Good(); }
  // Writes what is buffered and closes the file; false if any write or the close failed.
  [[nodiscard]] bool Close() { return writer_.Close(); }

 private:
  // Room for the longest line: 151 numbers of at most 13 characters (the first column up to
  // kMaxDistinctLength more) and their blanks, or
  // 151 names of at most 12 characters and their blanks.
  static constexpr std::size_t kLongestLine = (kMaxUnknowns + 1) * 14 + 4 + kMaxDistinctLength;

  TableWriter writer_;
  DistinctColumn timeColumn_;  // the t column, distinct from row to row
};
