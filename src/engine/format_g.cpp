#include "engine/format_g.h"

#include <charconv>

// std::to_chars with chars_format::general and a precision is defined as the conversion
// printf performs for "%.*g" in the "C" locale, without printf's parsing, locale lookup and
// multiple-precision arithmetic. It does not depend on the process locale, which the window
// toolkit may change, so the table keeps its decimal point everywhere.
std::size_t FormatG(double value, char* out) {
  const auto result =
      std::to_chars(out, out + kMaxFormatGLength, value, std::chars_format::general, 6);
  return std::size_t(result.ptr - out);
}
