#pragma once

// Number text of the result table: exactly what printf's "%g" gives in the "C" locale (six
// significant digits, exponent form below 1e-4 and from 1e6 on, trailing zeros and a
// trailing point removed, "inf", "-inf", "nan", "-nan", "-0").

#include <cstddef>

// Longest text FormatG can produce ("-2.22507e-308"), terminator not included.
inline constexpr std::size_t kMaxFormatGLength = 13;

// Writes the text of value at out, which must hold kMaxFormatGLength characters; returns
// the number written. No terminator is written.
std::size_t FormatG(double value, char* out);
