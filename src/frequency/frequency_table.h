#pragma once

// The table of a frequency analysis: a header line "f " followed by "dB(name) fase(name) "
// for every unknown, then one row per frequency: the frequency and, for every unknown, its
// magnitude in dB (20·log10|x|) and its phase in degrees, in (−180, 180], each preceded by
// one blank, with no trailing blank. Numbers are written as "%g" gives them. A magnitude of
// zero, or one below kMagnitudeFloorDb, is written as kMagnitudeFloorDb, with phase 0 for
// zero.
//
// Rows go through a TableWriter (a fixed buffer of 1 MiB handed to the file in large blocks).
//
// A row's numbers are found four unknowns at a time by short polynomials (where the
// processor has AVX2), each within a few units of the last place of MagnitudeDb's and
// PhaseDegrees' values; a number whose six-digit text those few units could change (near a
// rounding boundary, near ±180° or the floor, zero, out of range, not finite) is computed by
// those functions again. So the text is theirs, byte for byte (see frequency_table.cpp).

#include <array>
#include <cstdint>
#include <string>

#include "circuit/circuit.h"
#include "foundation/distinct_column.h"
#include "foundation/table_writer.h"

inline constexpr double kMagnitudeFloorDb = -400;  // dB, 1e-20

// 20·log10(|re + j·im|), never below kMagnitudeFloorDb.
double MagnitudeDb(double re, double im);
// The phase of re + j·im in degrees, in (−180, 180]; 0 for zero (and never −0).
double PhaseDegrees(double re, double im);

namespace frequency_row {

// How a row's numbers are found: the fastest way the processor allows (AVX-512, else AVX2),
// AVX2 even where AVX-512 is there (for tests), or MagnitudeDb and PhaseDegrees for every
// unknown (the reference, and the way without AVX2).
enum class Method { kFastest, kAvx2, kScalar };

// Room WriteNumbers needs at out for n unknowns (text and the stores past its end).
constexpr std::size_t Room(int n) { return std::size_t(n) * 2 * 14 + 16; }

// For every unknown k = 1..n: a blank and the text of MagnitudeDb(re[k], im[k]), a blank and
// that of PhaseDegrees(re[k], im[k]), at out; returns the length. n ≤ kMaxUnknowns.
std::size_t WriteNumbers(const double* re, const double* im, int n, char* out,
                         Method method = Method::kFastest);

// The fast method's first step, for tests: row[2k − 2] and row[2k − 1] approximate the dB and
// phase of unknown k, and bit j of unsure (words of 64) is set where row[j] may not have the
// text of the exact value. False (nothing written) where the method's instructions are
// missing, and for kScalar.
bool Approximate(const double* re, const double* im, int n, double* row, std::uint64_t* unsure,
                 Method method = Method::kFastest);

}  // namespace frequency_row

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
};
