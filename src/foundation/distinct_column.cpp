#include "foundation/distinct_column.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/format_g.h"

namespace {

double ReadBack(const char* text, std::size_t length) {
  char buffer[kMaxDistinctLength + 1];
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return std::strtod(buffer, nullptr);
}

// The fewest significant digits, 6 to 17, whose last digit at value's magnitude is no
// coarser than gap: then a run of rows a gap apart reads back in order.
int DigitsForGap(double value, double gap) {
  const double magnitude = std::fabs(value);
  if (!(gap > 0) || !(magnitude > 0)) return 6;
  const double exponent = std::floor(std::log10(magnitude));
  const double digits = std::ceil(exponent + 1 - std::log10(gap * (1 + 1e-9)));
  return digits < 6 ? 6 : digits > 17 ? 17 : int(digits);
}

}  // namespace

std::size_t DistinctColumn::Write(double value, char* out) {
  std::size_t length = FormatG(value, out);
  int precision = 6;
  if (has_ && value != value_ && std::isfinite(value)) {
    if (precision_ == 6) {
      // Six digits after six: the same text is the same number, and only then more digits.
      if (length == length_ && std::memcmp(out, text_, length) == 0)
        precision = std::max(7, DigitsForGap(value, std::fabs(value - value_)));
    } else {
      // Rows that needed more digits: as many as the step between them asks for.
      precision = DigitsForGap(value, std::fabs(value - value_));
      if (precision == 6 && ReadBack(out, length) == printed_) precision = 7;
    }
    if (precision > 6) {
      const double previous = precision_ == 6 ? ReadBack(text_, length_) : printed_;
      char buffer[32];
      for (;; ++precision) {
        length = std::size_t(std::snprintf(buffer, sizeof buffer, "%.*g", precision, value));
        printed_ = ReadBack(buffer, length);
        if (printed_ != previous || precision == 17) break;
      }
      std::memcpy(out, buffer, length);
    }
  }
  has_ = true;
  value_ = value;
  precision_ = precision;
  length_ = length;
  std::memcpy(text_, out, length);
  return length;
}
