#pragma once

// Where a curve breaks into pieces: a table whose first column turns back (the blocks of a
// DC sweep's family, one for each value of the outer sweep) is drawn as one piece per block,
// with no line from the end of one block back to the start of the next. A piece starts where
// the x column changes direction. Only a curve whose x is the table's first column breaks:
// the time of a transient table and the frequency of a frequency table never turn back, so
// they draw as one piece, and an x-y curve of two other columns (a loop) is never cut.

#include <cmath>

#include "plot/curve_table.h"

class CurvePieces {
 public:
  explicit CurvePieces(const Curve& curve) : breaks_(curve.xColumn == 1) {}

  // Called with each point's x in order: true when this point starts a new piece.
  bool StartsAnew(double x) {
    if (!breaks_ || std::isnan(x)) return false;
    if (!any_ || x == last_) {
      any_ = true;
      last_ = x;
      return false;
    }
    const int direction = x > last_ ? 1 : -1;
    last_ = x;
    if (direction_ != 0 && direction != direction_) {
      direction_ = 0;  // the new piece takes its direction from its next point
      return true;
    }
    direction_ = direction;
    return false;
  }

 private:
  bool breaks_;
  bool any_ = false;
  double last_ = 0;
  int direction_ = 0;
};
