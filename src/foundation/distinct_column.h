#pragma once

// The first column of a table (the time, the frequency, the swept value): each row's value
// as "%g" writes it (FormatG, six significant digits) while six digits tell consecutive rows
// apart, so such a table is the same text as "%g" alone gives. A row whose six digits read
// as the row before it, and the rows after it while they need them, take the fewest more
// significant digits (up to 17) whose last digit is no coarser than the step from the row
// before, and always enough to read as a number other than the row before: no two
// consecutive rows share a first value unless their values are the same, and a run of rows
// a fine step apart reads back in order.

#include <cstddef>

// Longest text DistinctColumn::Write produces ("-2.2250738585072014e-308").
inline constexpr std::size_t kMaxDistinctLength = 24;
// Room Write needs at out (FormatG's room, or the longest text).
inline constexpr std::size_t kDistinctRoom = 25;

class DistinctColumn {
 public:
  // A new table: its first row has no row before it.
  void Reset() { has_ = false; }
  // Writes the text of value at out (room for kDistinctRoom characters, no terminator) and
  // returns its length.
  std::size_t Write(double value, char* out);

 private:
  bool has_ = false;
  double value_ = 0;    // the row before's value
  double printed_ = 0;  // the number its text reads as (kept when precision_ > 6)
  int precision_ = 6;   // its significant digits
  char text_[kMaxDistinctLength] = {};
  std::size_t length_ = 0;
};
