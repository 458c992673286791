#include "foundation/format_g.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Fast(double v) {
  char out[kFormatGRoom];
  return std::string(out, FormatG(v, out));
}

std::string Printf(double v) {
  char out[64];
  std::snprintf(out, sizeof out, "%g", v);
  return out;
}

double FromBits(std::uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The two writers of the inline method's text: FormatG's own (the byte shuffle where the
// processor has it) and the one of the other processors.
using Writer = std::size_t (*)(double, char*);
const Writer kWriters[] = {FormatG, format_g::Inline<false>};

// Compares without building strings, so that millions of values stay quick.
bool Same(double v, Writer write = FormatG) {
  char fast[kFormatGRoom + 1];
  const std::size_t n = write(v, fast);
  fast[n] = '\0';
  char reference[64];
  std::snprintf(reference, sizeof reference, "%g", v);
  return std::strcmp(fast, reference) == 0;
}

// v and the two doubles next to it.
bool SameAround(double v, Writer write = FormatG) {
  return Same(v, write) && Same(std::nextafter(v, -INFINITY), write) &&
         Same(std::nextafter(v, INFINITY), write);
}

TEST(FormatG, MatchesPrintfOnSpecialAndBoundaryValues) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double cases[] = {
      0.0, -0.0, 1, -1, 0.5, 1e-4, 0.0001, 9.9999e-5, 0.00009999995, 0.000099999949, 1e-5, 9.999995,
      9.9999949999, 9.99999, 99999.95, 999999.4, 999999.5, 1e6, -1e6, 123456, 1234567, 1e15, 1e16,
      1e21, 1e22, 1e100, 1e-100, 1e300, 1.7976931348623157e308, 2.2250738585072014e-308,
      2.2250738585072009e-308, 4.9406564584124654e-324, 1e-310, -1e-320, 0.1, 0.2, 0.3, 1.0 / 3,
      2.0 / 3, 1.5, 2.5, 0.125, 1.2345650, 1.2345750, 3.14159265358979, 1e-7, 100e-6, 5e-3, -5e-3,
      inf, -inf, std::numeric_limits<double>::quiet_NaN(),
      -std::numeric_limits<double>::quiet_NaN(),
      // exact halves of the sixth digit: to the even digit
      1234565, 1234575, 100000.5, 100001.5, 12345.75, 0.1234375, 9999995, 99999.5e10,
      // the longest texts of every layout
      -0.000123457, -123457, -1.23457e-10, -1.23457e+20, -1.23457e+200};
  for (double v : cases) EXPECT_EQ(Fast(v), Printf(v)) << "value " << Printf(v);
}

TEST(FormatG, MatchesPrintfOnPowersOfTenAndTheirNeighbours) {
  for (int e = -324; e <= 308; ++e) {
    const double p = std::pow(10.0, e);
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p), p * 9.999995,
                     p * 9.9999949, -p * 5.55555})
      ASSERT_EQ(Fast(v), Printf(v)) << e;
  }
}

TEST(FormatG, MatchesPrintfOnRandomBitPatternsAndDecimals) {
  std::mt19937_64 generator(20240601);
  for (int i = 0; i < 300000; ++i) {
    const std::uint64_t bits = generator();
    ASSERT_EQ(Fast(FromBits(bits)), Printf(FromBits(bits))) << bits;
  }
  // Six-digit decimals plus a half unit of the sixth digit: the rounding ties that printf
  // settles on the exact binary value.
  std::uniform_int_distribution<int> mantissa(100000, 999999), exponent(-12, 12);
  for (int i = 0; i < 200000; ++i) {
    const double v = (mantissa(generator) + 0.5) * std::pow(10.0, exponent(generator));
    ASSERT_EQ(Fast(v), Printf(v)) << Printf(v);
  }
}

// The large sweep, about 6 million values; a few seconds in an optimised build.
TEST(FormatG, MatchesPrintfOnMillionsOfValues) {
  std::mt19937_64 generator(7);
  char text[64];

  // Any bit pattern, and patterns whose exponent is that of table values (1e-30 .. 1e35).
  for (int i = 0; i < 1000000; ++i) {
    const std::uint64_t bits = generator();
    ASSERT_TRUE(Same(FromBits(bits))) << bits;
    const std::uint64_t exponent = 1023 - 100 + (bits >> 52) % 217;
    const std::uint64_t local = (bits & 0x800fffffffffffffULL) | (exponent << 52);
    ASSERT_TRUE(Same(FromBits(local))) << local;
  }

  // Subnormals.
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = generator() & 0x800fffffffffffffULL;
    ASSERT_TRUE(Same(FromBits(bits))) << bits;
  }

  // Decimals of 1 to 17 significant digits, as a reader would get them from text.
  std::uniform_int_distribution<int> digitCount(1, 17), digit(0, 9), exponent(-40, 40);
  for (int i = 0; i < 1000000; ++i) {
    char* p = text;
    if (digit(generator) < 3) *p++ = '-';
    *p++ = char('1' + digit(generator) % 9);
    *p++ = '.';
    for (int k = digitCount(generator); k > 1; --k) *p++ = char('0' + digit(generator));
    std::snprintf(p, 8, "e%d", exponent(generator));
    ASSERT_TRUE(Same(std::strtod(text, nullptr))) << text;
  }

  // The rounding boundaries: a six-digit decimal and half a unit of its last digit, the
  // nearest double and its neighbours, at every decimal exponent; 9999995 (the carry into
  // the next decade) and 1000000 included.
  std::uniform_int_distribution<int> six(100000, 999999);
  for (int e = -35; e <= 40; ++e) {
    for (int i = 0; i < 8000; ++i) {
      const int d = i == 0 ? 999999 : i == 1 ? 100000 : six(generator);
      std::snprintf(text, sizeof text, "%d5e%d", d, e);
      ASSERT_TRUE(SameAround(std::strtod(text, nullptr))) << text;
      std::snprintf(text, sizeof text, "%de%d", d, e);
      ASSERT_TRUE(SameAround(std::strtod(text, nullptr))) << text;
    }
  }

  // Exact binary halves: D·10^j with D of seven digits ending in 5 (a tie of the sixth
  // digit), and D/10^k = (D/5^k)·2^−k when 5^k divides D, scaled by powers of two.
  std::uniform_int_distribution<int> seven(100000, 999999);
  for (int i = 0; i < 100000; ++i) {
    const double d = 10.0 * seven(generator) + 5;
    for (double v = d; v < 9e15; v *= 10) ASSERT_TRUE(Same(v)) << Printf(v);
    double quotient = d;
    for (int k = 1; std::fmod(quotient, 5) == 0; ++k) {
      quotient /= 5;
      const double v = std::ldexp(quotient, -k);
      ASSERT_TRUE(Same(v) && Same(std::ldexp(v, 40)) && Same(std::ldexp(v, -40))) << d;
    }
  }
}

// Table values mostly lie at decimal exponents −16..5, where the digits come from one
// product of doubles: every exponent there and on either side, every bit pattern of those
// binary exponents, and the values one rounding away from a half of the sixth digit.
TEST(FormatG, MatchesPrintfAcrossTheCommonExponents) {
  for (const Writer write : kWriters) {
    std::mt19937_64 generator(18);
    std::uniform_real_distribution<double> mantissa(1, 10);
    for (int e = -18; e <= 7; ++e) {
      const double scale = std::pow(10.0, e);
      for (int i = 0; i < 40000; ++i) {
        const double v = (i & 1 ? -1 : 1) * mantissa(generator) * scale;
        ASSERT_TRUE(SameAround(v, write)) << Printf(v);
      }
    }
    for (int i = 0; i < 1000000; ++i) {
      const std::uint64_t bits = generator();
      const std::uint64_t exponent = 1023 - 56 + (bits >> 52) % 78;  // 2^−56 .. 2^21
      const std::uint64_t local = (bits & 0x800fffffffffffffULL) | (exponent << 52);
      ASSERT_TRUE(Same(FromBits(local), write)) << local;
    }
    // d.ddddd5 · 10^e ± a few units of the last place: the product lands within 2^−32 of a
    // half, where the exact method must decide.
    std::uniform_int_distribution<int> six(100000, 999999);
    for (int e = -17; e <= 6; ++e)
      for (int i = 0; i < 2000; ++i) {
        double v = (six(generator) + 0.5) * std::pow(10.0, e - 5);
        for (int k = 0; k < 4; ++k) v = std::nextafter(v, 0.0);
        for (int k = 0; k < 8; ++k, v = std::nextafter(v, INFINITY))
          ASSERT_TRUE(Same(v, write)) << Printf(v);
      }
  }
}

// Every text shape of the inline method, for each writer: each sign, each decimal exponent
// and those beyond it, each count of digits left once trailing zeros are dropped, with the
// digits at the ends of their range and the carry into the next decade; and every six-digit
// group of digits in the fixed and the exponent layout.
TEST(FormatG, MatchesPrintfInEveryShape) {
  char text[64];
  for (const Writer write : kWriters) {
    for (int e = -18; e <= 8; ++e) {
      for (int count = 1; count <= 6; ++count)
        for (const char* digits : {"123456", "987654", "100001", "999999", "900009"})
          for (const char* sign : {"", "-"}) {
            std::snprintf(text, sizeof text, "%s%.*s%.*se%d", sign, count, digits, 6 - count,
                          "000000", e - 5);
            ASSERT_TRUE(SameAround(std::strtod(text, nullptr), write)) << text;
          }
      // 9.999995·10^e and just below it: the carry into the next decade or not.
      for (const double v : {9.999995, -9.999995, 9.9999949999, -9.9999949999})
        ASSERT_TRUE(SameAround(v * std::pow(10.0, e), write)) << v << "e" << e;
    }
    for (int d = 100000; d <= 999999; ++d)
      ASSERT_TRUE(Same(d, write) && Same(-d * 1e-12, write) && Same(d * 1e-8 + 0.4e-8, write))
          << d;
  }
}

// The row writer's ways: eight numbers at a time (AVX-512), four (AVX2), one by one.
constexpr RowMethod kRowMethods[] = {RowMethod::kFastest, RowMethod::kAvx2, RowMethod::kOneByOne};

// FormatRow writes " " and FormatG's text for each value, four at a time where it can:
// every kind of value above, mixed in rows of every length (longer ones than its parts
// too), equals printf's row.
TEST(FormatG, RowsMatchPrintf) {
  std::mt19937_64 generator(22);
  std::uniform_real_distribution<double> mantissa(1, 10);
  std::uniform_int_distribution<int> six(100000, 999999), exponent(-18, 7), kind(0, 10);
  const double specials[] = {0.0, -0.0, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(), 5e-324, 1e300, 1e-300};
  const auto draw = [&]() -> double {
    const double scale = std::pow(10.0, exponent(generator));
    const double sign = generator() & 1 ? -1 : 1;
    switch (kind(generator)) {
      case 0: return specials[generator() % std::size(specials)];
      case 1: {  // one rounding from a half of the sixth digit, or the carry
        double v = (six(generator) + 0.5) * scale * 1e-5;
        for (int k = int(generator() % 7); k > 3; --k) v = std::nextafter(v, 0.0);
        for (int k = int(generator() % 7); k > 3; --k) v = std::nextafter(v, INFINITY);
        return sign * v;
      }
      case 2: return sign * 999999.5 * scale * 1e-5;  // rounds up into the next decade
      case 8: return sign * (9.9999951 + 4.8e-6 * (mantissa(generator) - 1) / 9) * scale;
      case 3: return sign * scale;  // a power of ten
      case 4: return sign * std::nextafter(scale, 0.0);
      case 5: return sign * six(generator) * scale * 1e-5;  // trailing zeros dropped or not
      case 6: {
        const std::uint64_t bits = generator();
        const std::uint64_t e = 1023 - 60 + (bits >> 52) % 84;
        return FromBits((bits & 0x800fffffffffffffULL) | (e << 52));
      }
      default: return sign * mantissa(generator) * scale;
    }
  };
  std::vector<double> row(200);
  std::string fast(200 * 14 + 4, '\0'), reference;
  char number[64];
  for (int i = 0; i < 40000; ++i) {
    const int count = i < 200 ? i : int(generator() % 200);
    reference.clear();
    for (int k = 0; k < count; ++k) {
      row[size_t(k)] = draw();
      std::snprintf(number, sizeof number, " %g", row[size_t(k)]);
      reference += number;
    }
    for (const RowMethod method : kRowMethods) {
      const std::size_t n = FormatRowBy(row.data(), count, fast.data(), method);
      ASSERT_EQ(fast.substr(0, n), reference) << count << " by method " << int(method);
    }
  }
}

// Every text shape of the row writer: each sign, each decimal exponent of the inline method
// and beyond it, and each count of digits left once trailing zeros are dropped, with the
// digits in every position of the group of four.
TEST(FormatG, RowsMatchPrintfInEveryShape) {
  std::vector<double> row;
  char text[64];
  for (int e = -18; e <= 8; ++e)
    for (int count = 1; count <= 6; ++count)
      for (const char* digits : {"123456", "987654", "100001", "999999"})
        for (const char* sign : {"", "-"}) {
          std::snprintf(text, sizeof text, "%s%.*s%.*se%d", sign, count, digits, 6 - count,
                        "000000", e - 5);
          row.push_back(std::strtod(text, nullptr));
        }
  std::string fast(row.size() * 14 + 4, '\0'), reference;
  for (int shift = 0; shift < 4; ++shift) {
    reference.clear();
    for (size_t k = size_t(shift); k < row.size(); ++k) {
      std::snprintf(text, sizeof text, " %g", row[k]);
      reference += text;
    }
    for (const RowMethod method : kRowMethods) {
      const std::size_t n =
          FormatRowBy(row.data() + shift, int(row.size()) - shift, fast.data(), method);
      ASSERT_EQ(fast.substr(0, n), reference) << shift << " by method " << int(method);
    }
  }
}

// The writers store whole words past the text, but never past their room: kFormatGRoom for
// a number, count·14 + 4 for a row, whatever the texts before the last one.
TEST(FormatG, StoresStayWithinTheirRoom) {
  constexpr char kUntouched = 0x55;
  const double longest[] = {-2.2250738585072014e-308, -0.000123456789, -1.23457e-10,
                            -123456.7, -9.999995e-7, -1e-16, -5, 1e300};
  for (const Writer write : kWriters)
    for (const double v : longest) {
      char out[kFormatGRoom + 8];
      std::memset(out, kUntouched, sizeof out);
      write(v, out);
      for (std::size_t i = kFormatGRoom; i < sizeof out; ++i)
        ASSERT_EQ(out[i], kUntouched) << Printf(v) << " byte " << i;
    }
  // The numbers before the last: the longest text of the exact method, and of the vector one.
  for (const RowMethod method : kRowMethods)
    for (const double before : {-2.2250738585072014e-308, -0.000123456789})
    for (const double last : longest)
      for (int count = 1; count <= 17; ++count) {
        std::vector<double> row(std::size_t(count), before);
        row.back() = last;
        std::vector<char> out(std::size_t(count) * 14 + 4 + 8, kUntouched);
        FormatRowBy(row.data(), count, out.data(), method);
        for (std::size_t i = std::size_t(count) * 14 + 4; i < out.size(); ++i)
          ASSERT_EQ(out[i], kUntouched)
              << Printf(last) << " count " << count << " byte " << i << " method " << int(method);
      }
}

TEST(FormatG, LongestTextFitsItsBound) {
  EXPECT_EQ(Fast(-2.2250738585072014e-308), "-2.22507e-308");
  EXPECT_EQ(Fast(-2.2250738585072014e-308).size(), kMaxFormatGLength);
  EXPECT_EQ(Fast(-0.000123456789), "-0.000123457");
}

}  // namespace
