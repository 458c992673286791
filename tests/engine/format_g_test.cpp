/*
 * Checks FormatG against the C library's "%g", character by character, so the expected text comes
 * from snprintf except for two literal strings at the end. Fast and Printf turn the same double
 * into strings, and the tests feed them chosen edge values, neighbours of powers of ten, random
 * bit patterns and near-ties.
 */
#include "engine/format_g.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string Fast(double v) {
  // Sized without room for a terminator: the string is built from the length FormatG returns.
  char out[kMaxFormatGLength];
  return std::string(out, FormatG(v, out));
}

std::string Printf(double v) {
  char out[64];
  std::snprintf(out, sizeof out, "%g", v);
  return out;
}

TEST(FormatG, MatchesPrintfOnSpecialAndBoundaryValues) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double cases[] = {
      0.0, -0.0, 1, -1, 0.5, 1e-4, 0.0001, 9.9999e-5, 0.00009999995, 0.000099999949,
      1e-5, 9.999995, 9.9999949999, 9.99999, 99999.95, 999999.4, 999999.5, 1e6, -1e6,
      123456, 1234567, 1e15, 1e16, 1e21, 1e22, 1e100, 1e-100, 1e300, 1.7976931348623157e308,
      2.2250738585072014e-308, 2.2250738585072009e-308, 4.9406564584124654e-324,
      1e-310, -1e-320, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 1.5, 2.5, 0.125, 1.2345650,
      1.2345750, 3.14159265358979, 1e-7, 100e-6, 5e-3, -5e-3, inf, -inf,
      std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
  for (double v : cases) EXPECT_EQ(Fast(v), Printf(v)) << "value bits of " << Printf(v);
}

TEST(FormatG, MatchesPrintfOnPowersOfTenAndTheirNeighbours) {
  for (int e = -324; e <= 308; ++e) {
    const double p = std::pow(10.0, e);
    // At the ends of the range p is 0 for e = -324, and p * 9.999995 overflows to infinity for e =
    // 308.
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p), p * 9.999995,
                     p * 9.9999949, -p * 5.55555})
      ASSERT_EQ(Fast(v), Printf(v)) << e;
  }
}

TEST(FormatG, MatchesPrintfOnRandomBitPatternsAndDecimals) {
  std::mt19937_64 generator(20240601);
  for (int i = 0; i < 300000; ++i) {
    const std::uint64_t bits = generator();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // Comparing text lets NaN patterns match, which comparing doubles would not.
    ASSERT_EQ(Fast(v), Printf(v)) << bits;
  }
  // Six-digit decimals plus a half unit of the sixth digit: the rounding ties that printf
  // settles on the exact binary value.
  std::uniform_int_distribution<int> mantissa(100000, 999999), exponent(-12, 12);
  for (int i = 0; i < 200000; ++i) {
    // With exponent 0 the tie is exact, as in 123456.5; negative powers are inexact, so the
    // product may fall to either side.
    const double v = (mantissa(generator) + 0.5) * std::pow(10.0, exponent(generator));
    ASSERT_EQ(Fast(v), Printf(v)) << Printf(v);
  }
}

TEST(FormatG, LongestTextFitsItsBound) {
  EXPECT_EQ(Fast(-2.2250738585072014e-308), "-2.22507e-308");
  // Sign, six digits, point, "e", exponent sign and three exponent digits make 13.
  EXPECT_EQ(Fast(-2.2250738585072014e-308).size(), kMaxFormatGLength);
  EXPECT_EQ(Fast(-0.000123456789), "-0.000123457");
}

}  // namespace
