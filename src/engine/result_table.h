#pragma once

// The result table file of a run: a header line "t " followed by every unknown's name and a
// blank, then one row per listed point: the time and " value" for every unknown, no
// trailing blank. Numbers are written as "%g" gives them.
//
// Rows are formatted into a fixed buffer of 1 MiB and handed to the file in large blocks (the
// engine owns one table, made once with it); the first
// failed write is remembered, and Close reports it together with any error of the close.

#include <array>
#include <cstdio>
#include <string>

#include "circuit/circuit.h"
#include "foundation/format_g.h"
#include "nodal/nodal_system.h"

class ResultTable {
 public:
  ResultTable() = default;
  ResultTable(const ResultTable&) = delete;
  ResultTable& operator=(const ResultTable&) = delete;
  ~ResultTable();

  // Creates (or empties) the file. False when it cannot be created.
  [[nodiscard]] bool Open(const std::string& fileName);
  bool IsOpen() const { return file_ != nullptr; }

  void WriteHeader(const Circuit& circuit);
  // One data row: time, then values[1..n].
  void WriteRow(double time, const UnknownVector& values, int n);

  // False once a write has failed.
  bool Good() const { return good_; }
  // Writes what is buffered and closes the file; false if any write or the close failed.
  [[nodiscard]] bool Close();

 private:
  // Room for the longest line: 151 numbers of at most 13 characters and their blanks, or
  // 151 names of at most 12 characters and their blanks.
  static constexpr std::size_t kLongestLine = (kMaxUnknowns + 1) * 14 + 4;
  static constexpr std::size_t kBufferSize = 1 << 20;

  void MakeRoom();
  void Flush();

  std::FILE* file_ = nullptr;
  bool good_ = true;
  std::size_t used_ = 0;
  std::array<char, kBufferSize> buffer_;
};
