#pragma once

// Number text of the result table: exactly what printf's "%g" gives in the "C" locale (six
// significant digits, exponent form below 1e-4 and from 1e6 on, trailing zeros and a
// trailing point removed, "inf", "-inf", "nan", "-nan", "-0").
//
// The common case (decimal exponents −16..5) is inline: a table row formats its numbers
// back to back, and a call per number would cost a third of the time.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Longest text FormatG can produce ("-2.22507e-308"), terminator not included.
inline constexpr std::size_t kMaxFormatGLength = 13;

// Room the writer needs at out: the text is built in registers and stored in whole words,
// which may reach past its end (the bytes there are left undefined).
inline constexpr std::size_t kFormatGRoom = 17;

namespace format_g {

// Every value, by the exact integer method (see format_g.cpp).
std::size_t General(double value, char* out);

// "00" … "99" as the two bytes of a little-endian 16-bit word.
struct DigitPairTable {
  std::uint16_t value[100];
  constexpr DigitPairTable() : value() {
    for (int i = 0; i < 100; ++i) value[i] = std::uint16_t(('0' + i / 10) | ('0' + i % 10) << 8);
  }
};
inline constexpr DigitPairTable kDigitPairs;
static_assert(std::endian::native == std::endian::little, "digits are laid out as words");

// 10^k, k = 0..21: exact doubles.
inline constexpr double kExactPowerOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21};

inline constexpr int kInlineMinExponent = -16, kInlineMaxExponent = 4;  // of the estimate

// What the text of a decimal exponent E (−16..6) looks like: 0.000ddd for −4..−1, ddd.ddd
// for 0..5, d.ddddde±XX otherwise.
struct Layout {
  std::uint64_t below;      // the bytes of the integer digits (one in the exponent form)
  std::uint64_t point;      // '.' in the byte after them
  std::uint64_t tail;       // "e±XX"
  std::uint64_t belowOne;   // all ones for 0.000ddd
  int integer;              // number of integer digits
  int lead;                 // 0.000ddd: where the digits start (1 − E)
  int exponentLength;       // 4 in the exponent form, else 0
};
struct LayoutTable {
  Layout row[kInlineMaxExponent - kInlineMinExponent + 3];  // E = −16..6
  constexpr LayoutTable() : row() {
    for (int i = 0; i < int(std::size(row)); ++i) {
      const int e = i + kInlineMinExponent;
      const bool belowOne = e >= -4 && e < 0, fixed = e >= 0 && e < 6;
      Layout& l = row[i];
      l.integer = fixed ? e + 1 : 1;
      l.below = (std::uint64_t(1) << (8 * l.integer)) - 1;
      l.point = std::uint64_t('.') << (8 * l.integer);
      const int a = e < 0 ? -e : e;
      l.tail = std::uint64_t('e') | std::uint64_t(e < 0 ? '-' : '+') << 8 |
               std::uint64_t('0' + a / 10) << 16 | std::uint64_t('0' + a % 10) << 24;
      l.belowOne = belowOne ? ~std::uint64_t(0) : 0;
      l.lead = 1 - e;
      l.exponentLength = !belowOne && !fixed ? 4 : 0;
    }
  }
};
inline constexpr LayoutTable kLayouts;

// Writes the text of six digits (their characters in the low six bytes, the first one
// lowest) in the layout l, after a '-' when negative is 1; returns the length. Stores reach
// at most 16 characters past out.
inline std::size_t Place(std::uint64_t digits, const Layout& l, std::uint64_t negative,
                         char* out) {
  // Digits left once trailing zeros are dropped: the highest nonzero digit byte (the first
  // digit is never 0).
  const int count = (71 - __builtin_clzll((digits - 0x303030303030ULL) | 1)) >> 3;
  const std::uint64_t text = (digits & l.below) | l.point | (digits & ~l.below) << 8;
  const int length = count > l.integer ? count + 1 : l.integer;
  const std::uint64_t first = (text & ~l.belowOne) | (0x3030303030302E30ULL & l.belowOne);
  const std::uint64_t second = (l.tail & ~l.belowOne) | (digits & l.belowOne);
  const int mask = int(l.belowOne);
  const int at = (length & ~mask) | (l.lead & mask);  // ≤ 7
  *out = '-';
  char* const p = out + negative;  // no branch: signs of table values are random
  std::memcpy(p, &first, 8);
  std::memcpy(p + at, &second, 8);  // ends at most 16 characters in: kFormatGRoom
  return std::size_t(p - out) + std::size_t(at + (count & mask) + l.exponentLength);
}

}  // namespace format_g

// Writes the text of value at out, which must have room for kFormatGRoom characters;
// returns the length of the text. No terminator is written.
//
// The inline path: with E the decimal exponent, the six digits are |x|·10^(5−E) rounded to
// an integer. For E in −16..5, 10^(5−E) is an exact double, so the product has one
// rounding, below 2^−34 in [10^5, 10^6): its nearest integer is the exact value's unless
// the product lies within 2^−32 of a half, and those few values (and every other
// exponent, zero, subnormals, infinities and NaNs) take the exact method. Its cases are
// chosen with masks and a table rather than branches: which case a table value takes is as
// unpredictable as its magnitude.
inline std::size_t FormatG(double value, char* out) {
  using namespace format_g;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const int biased = int((bits >> 52) & 0x7ff);
  // E0 = floor(binary·log10 2) is E or E − 1.
  const int estimate = ((biased - 1023) * 78913) >> 18;
  if (unsigned(estimate - kInlineMinExponent) > unsigned(kInlineMaxExponent - kInlineMinExponent))
    return General(value, out);
  const double magnitude = std::fabs(value);
  // |x|·10^(5−E0) is at least 10^6 exactly when E = E0 + 1 (the rounding is monotonic and
  // 10^6 a double); then |x|·10^(4−E0) is the one.
  const double lower = magnitude * kExactPowerOfTen[5 - estimate];
  const double upper = magnitude * kExactPowerOfTen[4 - estimate];
  const bool up = lower >= 1e6;
  // Both roundings at once, to nearest with ties to even; the flag picks one.
#if defined(__SSE2__)
  const int nearestLower = _mm_cvtsd_si32(_mm_set_sd(lower));
  const int nearestUpper = _mm_cvtsd_si32(_mm_set_sd(upper));
#else
  const int nearestLower = int((lower + 4503599627370496.0) - 4503599627370496.0);
  const int nearestUpper = int((upper + 4503599627370496.0) - 4503599627370496.0);
#endif
  const double scaled = up ? upper : lower;
  const int nearest = up ? nearestUpper : nearestLower;
  if (!(std::fabs(scaled - double(nearest)) < 0.5 - 0x1p-32)) [[unlikely]]  // exact difference
    return General(value, out);
  // 999999.5… rounds up into the next decade: 1000000 is 100000 of the next exponent.
  const bool carry = nearest == 1000000;
  const auto digits6 = std::uint32_t(nearest - (900000 & -int(carry)));
  const Layout& l = kLayouts.row[estimate + int(up) + int(carry) - kInlineMinExponent];

  const std::uint32_t q = digits6 / 100, a = digits6 / 10000;
  const std::uint64_t digits = std::uint64_t(kDigitPairs.value[a]) |
                               std::uint64_t(kDigitPairs.value[q - 100 * a]) << 16 |
                               std::uint64_t(kDigitPairs.value[digits6 - 100 * q]) << 32;
  return Place(digits, l, bits >> 63, out);
}

// " " and the text of each of values[0..count) at out, which must have room for
// count·14 + 3 characters; returns the length written. The same text as FormatG's, four
// numbers at a time where the processor has 256-bit vectors.
std::size_t FormatRow(const double* values, int count, char* out);
