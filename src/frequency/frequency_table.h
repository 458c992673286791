#pragma once

// The table of a frequency analysis: a header line "f " followed by "dB(name) fase(name) "
// for every unknown, then one row per frequency: the frequency and, for every unknown, its
// magnitude in dB (20·log10|x|) and its phase in degrees, in (−180, 180], each preceded by
// one blank, with no trailing blank. Numbers are written as "%g" gives them. A magnitude of
// zero, or one below kMagnitudeFloorDb, is written as kMagnitudeFloorDb, with phase 0 for
// zero.
//
// Rows go through a TableWriter (a fixed buffer of 1 MiB handed to the file in large blocks).

#include <array>
#include <string>

#include "circuit/circuit.h"
#include "foundation/distinct_column.h"
#include "foundation/table_writer.h"

inline constexpr double kMagnitudeFloorDb = -400;  // dB, 1e-20

// 20·log10(|re + j·im|), never below kMagnitudeFloorDb.
double MagnitudeDb(double re, double im);
// The phase of re + j·im in degrees, in (−180, 180]; 0 for zero (and never −0).
double PhaseDegrees(double re, double im);

class FrequencyTable {
 public:
  // Creates (or empties) the file. False when it cannot be created.
  [[nodiscard]] bool Open(const std::string& fileName) { return writer_.Open(fileName); }
  void WriteHeader(const Circuit& circuit);
  // One row: the frequency, then dB and phase of values re[1..n] + j·im[1..n].
  void WriteRow(double frequency, const double* re, const double* im, int n);
  bool Good() const { return writer_.Good(); }
  [[nodiscard]] bool Close() { return writer_.Close(); }
  TableWriter& Writer() { return writer_; }

 private:
  // Room for the longest line: 301 numbers of at most 13 characters and their blanks, or 150
  // pairs of names of at most 12 characters with "dB()" and "fase()".
  static constexpr std::size_t kLongestLine =
      (2 * kMaxUnknowns + 1) * 14 + 2 + kMaxUnknowns * 12 + kMaxDistinctLength;

  TableWriter writer_;
  DistinctColumn frequencyColumn_;  // the f column, distinct from row to row
  std::array<double, 2 * kMaxUnknowns> row_;  // dB and phase of each unknown, for FormatRow
};
