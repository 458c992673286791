#pragma once

// Where a text goes on a canvas: at the column asked for wherever it fits, otherwise moved
// just inside, so that no label or readout is cut at the left or right edge.

#include <string>

#include "plot/canvas.h"

// The left column for `text` meant to start at `left`: `left` when the text lies within
// columns 0..Width() − 1; the column that makes it end at the right edge when it would end
// past it; 0 when it would start left of column 0 (also when it is wider than the canvas).
inline int LeftInside(const Canvas& canvas, int left, const std::string& text) {
  const int width = canvas.TextWidth(text);
  if (left + width > canvas.Width()) left = canvas.Width() - width;
  if (left < 0) left = 0;
  return left;
}

// Text at `at`, moved inside the canvas as LeftInside says.
inline void TextInside(Canvas& canvas, Point at, const std::string& text) {
  canvas.Text({LeftInside(canvas, at.x, text), at.y}, text);
}
