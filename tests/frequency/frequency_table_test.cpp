// The fast frequency-table row against MagnitudeDb, PhaseDegrees and FormatRow, the
// reference: the same text byte for byte, on random values and on the ones that could tell
// them apart (near the rounding boundaries of six digits, near ±180° and the floor, zeros,
// subnormals, huge and tiny magnitudes, infinities and NaNs), in rows of every length.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "foundation/format_g.h"
#include "foundation/limits.h"
#include "frequency/frequency_table.h"

namespace {

using frequency_row::Method;

struct Phasor {
  double re, im;
};

std::string Text(double value) {
  char out[kFormatGRoom];
  return std::string(out, FormatG(value, out));
}

// Moves v by steps units of the last place.
double Ulps(double v, int steps) {
  for (; steps > 0; --steps) v = std::nextafter(v, std::numeric_limits<double>::infinity());
  for (; steps < 0; ++steps) v = std::nextafter(v, -std::numeric_limits<double>::infinity());
  return v;
}

// The values that could tell an approximation from the exact one, then random ones.
std::vector<Phasor> Phasors() {
  std::vector<Phasor> p;
  std::mt19937_64 generator(29);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> digits(100000, 999999), steps(-4, 4);
  const double inf = std::numeric_limits<double>::infinity(),
               nan = std::numeric_limits<double>::quiet_NaN(),
               tiny = std::numeric_limits<double>::denorm_min(),
               big = std::numeric_limits<double>::max();
  // A dB or a phase a few units of the last place from a half of its sixth digit.
  for (int i = 0; i < 6000; ++i) {
    const int e = i % 9 - 6;  // decimal exponents −6..2
    const double half = (digits(generator) + 0.5) * std::pow(10.0, e - 5);
    const double angle = unit(generator) * std::numbers::pi;
    const double db = (i % 2 == 0 ? -half : half), magnitude = std::pow(10.0, db / 20);
    p.push_back({Ulps(magnitude * std::cos(angle), steps(generator)),
                 Ulps(magnitude * std::sin(angle), steps(generator))});
    const double degrees = half < 180 ? (i % 4 < 2 ? half : -half) : 0;
    const double radians = degrees * (std::numbers::pi / 180), scale = std::pow(10.0, i % 13 - 6);
    p.push_back({Ulps(scale * std::cos(radians), steps(generator)),
                 Ulps(scale * std::sin(radians), steps(generator))});
  }
  // Near ±180°, where the folding depends on the last bit, and the other axes.
  for (const double s : {1.0, 1e-12, 3.7e5})
    for (const double im : {0.0, -0.0, tiny, -tiny, 1e-300, -1e-300, 1e-17, -1e-17, 1.7e-8,
                            -1.7e-8, 1e-7, -1e-7, 1.745e-5, -1.745e-5, 1.7454e-5, -1.7454e-5})
      for (const double re : {-1.0, 1.0, 0.0, -0.0}) {
        p.push_back({re * s, im * s});
        p.push_back({im * s, re * s});
      }
  // Zeros, subnormals, huge and tiny magnitudes, the edges of the sum of squares' normal
  // range, exact powers of ten (whole dB), the floor of −400 dB, infinities and NaNs.
  const double specials[] = {0.0,    -0.0,    tiny,   -tiny,   1e-310, -3e-309, 1e-160, 1e-150,
                             1e-151, 1e154,   1e155,  1e150,   big,    -big,    1e300,  1e-300,
                             1.0,    -1.0,    10.0,   0.1,     1e-5,   1e-20,   -1e-20, 1.0000001e-20,
                             9.99999e-21, 1.00001e-20, 0.99999e-20, inf, -inf, nan, -nan};
  for (const double re : specials)
    for (const double im : specials) p.push_back({re, im});
  for (int i = 0; i < 400; ++i) p.push_back({Ulps(1e-20, i % 9 - 4), unit(generator) * 1e-26});
  // Random values over a wide range of magnitudes, as a circuit gives.
  std::uniform_int_distribution<int> exponent(-30, 12);
  for (int i = 0; i < 40000; ++i) {
    const double scale = std::pow(10.0, exponent(generator));
    p.push_back({unit(generator) * scale, unit(generator) * scale * (i % 5 == 0 ? 1e-9 : 1)});
  }
  return p;
}

// Every phasor, in rows of every length 1..kMaxUnknowns, has the reference's text, by the
// fastest method and by AVX2.
TEST(FrequencyRow, TheFastRowWritesTheScalarFunctionsTextByteForByte) {
  const std::vector<Phasor> phasors = Phasors();
  std::vector<double> re(kMaxUnknowns + 1), im(kMaxUnknowns + 1);
  std::string fast(frequency_row::Room(kMaxUnknowns), '\0'), exact = fast;
  std::size_t at = 0;
  int rows = 0, mismatches = 0;
  for (int n = 1; at < phasors.size() || rows < kMaxUnknowns; n = n % kMaxUnknowns + 1, ++rows) {
    for (int k = 1; k <= n; ++k, ++at) {
      re[std::size_t(k)] = phasors[at % phasors.size()].re;
      im[std::size_t(k)] = phasors[at % phasors.size()].im;
    }
    const std::size_t b =
        frequency_row::WriteNumbers(re.data(), im.data(), n, exact.data(), Method::kScalar);
    for (const Method method : {Method::kFastest, Method::kAvx2}) {
    const std::size_t a = frequency_row::WriteNumbers(re.data(), im.data(), n, fast.data(), method);
    if (fast.compare(0, a, exact, 0, b) != 0 && ++mismatches <= 5) {
      // The unknown of the first number that differs: blanks before it, halved.
      std::size_t c = 0;
      while (c < a && c < b && fast[c] == exact[c]) ++c;
      const auto j = std::count(exact.begin(), exact.begin() + std::ptrdiff_t(c) + 1, ' ') - 1;
      const std::size_t k = std::size_t(j / 2 + 1);
      ADD_FAILURE() << "row of " << n << ", unknown " << k << ": " << re[k] << " + j" << im[k]
                    << " gives " << Text(MagnitudeDb(re[k], im[k])) << ' '
                    << Text(PhaseDegrees(re[k], im[k])) << "\n  fast:  " << fast.substr(0, a)
                    << "\n  exact: " << exact.substr(0, b);
    }
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << rows << " rows";
}

// The premise of the guard: every number the fast methods do not mark is within a few
// units of the last place of the scalar function's value (far inside the 2^−36 the guard
// allows), and the marks do their work: among the values near a rounding boundary some
// approximations have another text, and every one of those is marked. AVX-512 and AVX2 give
// the same bits.
TEST(FrequencyRow, UnmarkedApproximationsAreWithinAFewUnitsAndEveryOtherTextIsMarked) {
  const std::vector<Phasor> phasors = Phasors();
  std::array<double, kMaxUnknowns + 1> re{}, im{};
  std::array<double, 2 * kMaxUnknowns> row{}, avx2{};
  using Marks = std::array<std::uint64_t, (2 * kMaxUnknowns + 63) / 64>;
  Marks unsure{}, avx2Unsure{};
  if (!frequency_row::Approximate(re.data(), im.data(), 1, row.data(), unsure.data()))
    GTEST_SKIP() << "no AVX2: the scalar functions write every row";
  double worst = 0;
  int otherTexts = 0, unmarkedOtherTexts = 0, marked = 0, numbers = 0, otherBits = 0;
  for (std::size_t at = 0; at < phasors.size(); at += kMaxUnknowns) {
    const int n = int(std::min<std::size_t>(kMaxUnknowns, phasors.size() - at));
    for (int k = 1; k <= n; ++k) {
      re[std::size_t(k)] = phasors[at + std::size_t(k) - 1].re;
      im[std::size_t(k)] = phasors[at + std::size_t(k) - 1].im;
    }
    ASSERT_TRUE(frequency_row::Approximate(re.data(), im.data(), n, row.data(), unsure.data()));
    ASSERT_TRUE(frequency_row::Approximate(re.data(), im.data(), n, avx2.data(),
                                           avx2Unsure.data(), Method::kAvx2));
    otherBits += unsure != avx2Unsure;
    for (int j = 0; j < 2 * n; ++j, ++numbers) {
      const auto k = std::size_t(j / 2 + 1);
      const double value = j % 2 == 0 ? MagnitudeDb(re[k], im[k]) : PhaseDegrees(re[k], im[k]);
      const bool isMarked = (unsure[std::size_t(j / 64)] >> (j % 64) & 1) != 0;
      marked += isMarked;
      if (Text(value) != Text(row[std::size_t(j)])) {
        ++otherTexts;
        unmarkedOtherTexts += !isMarked;
      }
      if (!isMarked) {
        ASSERT_TRUE(std::isfinite(value) && value != 0) << re[k] << ' ' << im[k];
        worst = std::max(worst, std::fabs(row[std::size_t(j)] - value) / std::fabs(value));
        otherBits += std::bit_cast<std::uint64_t>(row[std::size_t(j)]) !=
                     std::bit_cast<std::uint64_t>(avx2[std::size_t(j)]);
      }
    }
  }
  EXPECT_LE(worst, 0x1p-49) << "relative";
  EXPECT_GT(otherTexts, 0);
  EXPECT_EQ(unmarkedOtherTexts, 0);
  EXPECT_LT(marked, numbers / 4) << "the guard sends too many to the scalar functions";
  EXPECT_EQ(otherBits, 0) << "AVX-512 and AVX2 differ";
}

}  // namespace
