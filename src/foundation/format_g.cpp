#include "foundation/format_g.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>

// A finite normal double is x = m·2^e with m a 53-bit integer. Its six significant digits
// for the decimal exponent E are x·10^s rounded to an integer, s = 5 − E, and
// 10^s = 5^s·2^s, so the scaled value is m·5^s·2^(e+s): an integer product and a binary
// shift, or for s < 0 an integer quotient. Done in 64- and 128-bit integers this is exact,
// remainder included, so the rounding is printf's: to nearest, an exact half to the even
// digit. It serves decimal exponents −22..32, where 5^|s| fits in 64 bits; every other
// value (subnormals, far exponents) goes through std::to_chars, which is defined as
// printf's "%.*g" in the "C" locale and independent of the process locale.

namespace {

using u128 = unsigned __int128;

constexpr int kMinFastExponent = -22;  // s ≤ 27: 5^27 < 2^63
constexpr int kMaxFastExponent = 32;   // s ≥ −27

constexpr std::uint64_t Pow5(int k) {
  std::uint64_t p = 1;
  for (int i = 0; i < k; ++i) p *= 5;
  return p;
}

// 5^k, and 5^k shifted up by its leading zeros.
struct Pow5Table {
  std::uint64_t value[28];
  std::uint64_t normalised[28];
  int zeros[28];
  constexpr Pow5Table() : value(), normalised(), zeros() {
    for (int k = 0; k < 28; ++k) {
      value[k] = Pow5(k);
      zeros[k] = std::countl_zero(value[k]);
      normalised[k] = value[k] << zeros[k];
    }
  }
};
constexpr Pow5Table kPow5;

// The smallest double not below 10^k, k = kMinFastExponent .. kMaxFastExponent + 1: |x| is
// at least this exactly when |x| >= 10^k.
// clang-format off
constexpr double kPowerOfTen[] = {
    1e-22, 1.0000000000000001e-21, 1.0000000000000001e-20, 1.0000000000000001e-19, 1e-18,
    1e-17, 1.0000000000000001e-16, 1e-15, 1.0000000000000002e-14, 1e-13,
    1.0000000000000002e-12, 1.0000000000000001e-11, 1e-10, 1e-09, 1e-08,
    1.0000000000000001e-07, 1.0000000000000002e-06, 1e-05, 0.0001, 0.001, 0.01, 0.1, 1, 10,
    100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17,
    1e18, 1e19, 1e20, 1e21, 1e22, 1.0000000000000001e+23, 1.0000000000000001e+24, 1e+25,
    1e+26, 1e+27, 1.0000000000000002e+28, 1.0000000000000001e+29, 1e+30,
    1.0000000000000001e+31, 1e+32, 1.0000000000000001e+33};
// clang-format on
static_assert(std::size(kPowerOfTen) == kMaxFastExponent - kMinFastExponent + 2);

// x / 10^k = m·2^(e−k) / 5^k for x ≥ 10^6: an integer quotient and its remainder, rounded to
// nearest, an exact half to the even quotient. Kept out of line: table values are rarely
// this large, and its 128-bit division would cost the common path its registers.
[[gnu::noinline]] std::uint64_t ScaleDown(std::uint64_t m, int e, int k) {
  const int shift = e - k;
  std::uint64_t q;
  u128 twiceRest, divisor;
  if (shift < 0) {
    // divisor 5^k·2^(k−e) = m / quotient < 2^53 / 10^5 fits in 64 bits.
    const std::uint64_t d = kPow5.value[k] << -shift;
    q = m / d;
    twiceRest = u128(m - q * d) << 1;
    divisor = d;
  } else {
    // m·2^(e−k) < 10^6·5^k < 2^20·2^63: exact in 128 bits.
    const u128 dividend = u128(m) << shift;
    const std::uint64_t d = kPow5.value[k];
    q = std::uint64_t(dividend / d);
    twiceRest = (dividend - u128(q) * d) << 1;
    divisor = d;
  }
  const bool up = twiceRest > divisor || (twiceRest == divisor && (q & 1) != 0);
  return q + (up ? 1 : 0);
}

// m·2^e·10^s rounded to the nearest integer, an exact half to the even one.
inline std::uint64_t Scale(std::uint64_t m, int e, int s) {
  if (s < 0) return ScaleDown(m, e, -s);
  // Both factors shifted up to their top bit: (m·2^11)·(5^s·2^z) is exact in 128 bits,
  // and with x·10^s below 10^6 the binary point lies more than 64 bits up, inside the
  // high word. Keep one bit below the units and whether any lower bit is set:
  // (2q + half + (sticky or q odd)) / 2 is the rounded value.
  const u128 product = u128(m << 11) * kPow5.normalised[s];
  const auto high = std::uint64_t(product >> 64), low = std::uint64_t(product);
  const int half = 11 + kPow5.zeros[s] - (e + s) - 65;  // bit of the half unit in high
  const std::uint64_t twice = high >> half;
  const bool sticky = (high << (64 - half)) != 0 || low != 0;
  return (twice + ((sticky || (twice & 2) != 0) ? 1 : 0)) >> 1;
}

// The text of the six digits digits6 (100000..999999) times 10^(exponent−5), exponent
// −99..99, at p; returns its length. Stores end at most 12 characters after p.
std::size_t WriteDigits(char* p, std::uint32_t digits6, int exponent) {
  using format_g::kDigitPairs;
  const std::uint32_t q = digits6 / 100, a = digits6 / 10000;
  const std::uint64_t digits = std::uint64_t(kDigitPairs.value[a]) |
                               std::uint64_t(kDigitPairs.value[q - 100 * a]) << 16 |
                               std::uint64_t(kDigitPairs.value[digits6 - 100 * q]) << 32;
  // Digits left once trailing zeros are dropped: the highest nonzero digit byte.
  const int count = (71 - __builtin_clzll((digits - 0x303030303030ULL) | 1)) >> 3;
  const bool scientific = exponent < -4 || exponent >= 6;
  if (!scientific && exponent < 0) {
    // 0.000ddd: −exponent − 1 zeros after the point (at most 3).
    std::memcpy(p, "0.000000", 8);
    const int zeros = -exponent - 1;
    std::memcpy(p + 2 + zeros, &digits, 6);
    return std::size_t(2 + zeros + count);
  }
  // The integer digits (one in the exponent form), the point and the other digits when
  // there are any: a point after the last digit lies past the end of the text.
  const int integer = scientific ? 1 : exponent + 1;
  const std::uint64_t below = (std::uint64_t(1) << (8 * integer)) - 1;  // integer ≤ 6
  const std::uint64_t text =
      (digits & below) | std::uint64_t('.') << (8 * integer) | (digits & ~below) << 8;
  std::memcpy(p, &text, 8);
  const int length = count > integer ? count + 1 : integer;
  if (!scientific) return std::size_t(length);
  const int e = exponent < 0 ? -exponent : exponent;
  const char tail[4] = {'e', exponent < 0 ? '-' : '+', char('0' + e / 10), char('0' + e % 10)};
  std::memcpy(p + length, tail, 4);
  return std::size_t(length + 4);
}

[[gnu::noinline, gnu::cold]] std::size_t Slow(double value, char* out) {
  const auto result =
      std::to_chars(out, out + kMaxFormatGLength, value, std::chars_format::general, 6);
  return std::size_t(result.ptr - out);
}

}  // namespace

std::size_t format_g::General(double value, char* out) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int biased = int((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
  *out = '-';
  char* p = out + (negative ? 1 : 0);  // no branch: signs of table values are random

  if (biased == 0x7ff) {
    std::memcpy(p, fraction == 0 ? "inf" : "nan", 3);
    return std::size_t(p - out) + 3;
  }
  if (biased == 0) {
    if (fraction != 0) return Slow(value, out);  // subnormal
    *p = '0';
    return std::size_t(p - out) + 1;
  }

  // Decimal exponent: floor(log10 |x|), from floor(binary·log10 2), which is either it or
  // one below it.
  int exponent = ((biased - 1023) * 78913) >> 18;
  if (exponent < kMinFastExponent || exponent > kMaxFastExponent) return Slow(value, out);
  const double magnitude = std::bit_cast<double>(bits & ~(std::uint64_t(1) << 63));
  if (magnitude >= kPowerOfTen[exponent + 1 - kMinFastExponent]) ++exponent;
  if (exponent > kMaxFastExponent) return Slow(value, out);

  const std::uint64_t m = fraction | (std::uint64_t(1) << 52);
  auto digits6 = std::uint32_t(Scale(m, biased - 1075, 5 - exponent));
  if (digits6 == 1000000) {  // 999999.5… rounds up into the next decade
    digits6 = 100000;
    ++exponent;
  }

  return std::size_t(p - out) + WriteDigits(p, digits6, exponent);
}
