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

// The decimal exponents of FormatRow's vector method (of the estimate E0, see BinadeTable).
inline constexpr int kInlineMinExponent = -16, kInlineMaxExponent = 4;

// What the text of a decimal exponent E (−16..6) looks like: 0.000ddd for −4..−1, ddd.ddd
// for 0..5, d.ddddde±XX otherwise.
struct Layout {
  std::uint64_t below;     // the bytes of the integer digits (one in the exponent form)
  std::uint64_t point;     // '.' in the byte after them
  std::uint64_t tail;      // "e±XX"
  std::uint64_t belowOne;  // all ones for 0.000ddd
  int integer;             // number of integer digits
  int lead;                // 0.000ddd: where the digits start (1 − E)
  int exponentLength;      // 4 in the exponent form, else 0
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

// The text writer of processors without a byte shuffle: writes the text of six digits
// (their characters in the low six bytes, the first one lowest) in the layout l, after a
// '-' when negative is 1; returns the length. Stores reach at most 16 characters past out.
inline std::size_t Place(std::uint64_t digits, const Layout& l, std::uint64_t negative, char* out) {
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

// 000 … 999 as digit values (0..9) in the low three bytes, the first one lowest.
struct DigitTripleTable {
  std::uint32_t value[1000];
  constexpr DigitTripleTable() : value() {
    for (int i = 0; i < 1000; ++i)
      value[i] = std::uint32_t(i / 100 | (i / 10 % 10) << 8 | (i % 10) << 16);
  }
};
inline constexpr DigitTripleTable kDigitTriples;

// The smallest double not below 10^k, k = −22..33: |x| >= 10^k exactly when |x| is at least
// this.
inline constexpr int kFirstAtLeastPower = -22;
// clang-format off
inline constexpr double kAtLeastPowerOfTen[] = {
    1e-22, 1.0000000000000001e-21, 1.0000000000000001e-20, 1.0000000000000001e-19, 1e-18,
    1e-17, 1.0000000000000001e-16, 1e-15, 1.0000000000000002e-14, 1e-13,
    1.0000000000000002e-12, 1.0000000000000001e-11, 1e-10, 1e-09, 1e-08,
    1.0000000000000001e-07, 1.0000000000000002e-06, 1e-05, 0.0001, 0.001, 0.01, 0.1, 1, 10,
    100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17,
    1e18, 1e19, 1e20, 1e21, 1e22, 1.0000000000000001e+23, 1.0000000000000001e+24, 1e+25,
    1e+26, 1e+27, 1.0000000000000002e+28, 1.0000000000000001e+29, 1e+30,
    1.0000000000000001e+31, 1e+32, 1.0000000000000001e+33};
// clang-format on

// The decimal exponents E of the inline method, and the binary exponents b of the doubles
// (2^b ≤ |x| < 2^(b+1)) that can have one of them.
inline constexpr int kFirstDecade = -16, kLastDecade = 5;
inline constexpr int kFirstBinade = -54, kLastBinade = 19;
inline constexpr int kShapesPerDecade = 12;  // see ShapeTable

// Per binary exponent b: the decimal exponent is E0 = floor(b·log10 2) or E0 + 1, and it is
// E0 + 1 exactly when |x| is at least threshold. For each, the scale 10^(5−E) that puts the
// six digits left of the point (for an exponent outside kFirstDecade..kLastDecade, one so
// large that the rounding check fails), the first of E's text shapes and E.
// (Each its own array, so that one index reaches them all.)
struct BinadeTable {
  static constexpr int kCount = kLastBinade - kFirstBinade + 1;
  double threshold[kCount];
  double scale[2][kCount];
  std::uint16_t shape[kCount][2];  // its offset in kShapes, in bytes
  std::int8_t exponent[kCount][2];
  constexpr BinadeTable() : threshold(), scale(), shape(), exponent() {
    for (int i = 0; i < kCount; ++i) {
      const int e0 = ((i + kFirstBinade) * 78913) >> 18;
      threshold[i] = kAtLeastPowerOfTen[e0 + 1 - kFirstAtLeastPower];
      for (int up = 0; up < 2; ++up) {
        const int e = e0 + up;
        const bool inside = e >= kFirstDecade && e <= kLastDecade;
        scale[up][i] = inside ? kExactPowerOfTen[5 - e] : 1e300;
        shape[i][up] = std::uint16_t(inside ? 32 * kShapesPerDecade * (e - kFirstDecade) : 0);
        exponent[i][up] = std::int8_t(inside ? e : 0);
      }
    }
  }
};
inline constexpr BinadeTable kBinades;

// The text of a number of the inline method without its sign, as one byte shuffle of its
// six digits ORed with fixed characters. The digits are values 0..9, the first three in
// bytes 0..2 of a vector and the last three in bytes 4..6 (kDigitPosition); control[i] is
// the byte that byte i of the text takes (0x80 for none), constant[i] what is ORed in ('0'
// on a digit); constant[15], past every text, is the length. One shape for every decimal
// exponent E and every count of digits left once trailing zeros are dropped, found from the
// two groups of three digits without a scan (kTripleCodes): entry j of E's twelve is for
// j/3 significant digits in the last group, or when that is none, j + 1 in the first.
inline constexpr std::uint8_t kDigitPosition[6] = {0, 1, 2, 4, 5, 6};
constexpr int ShapeDigitCount(int j) { return j / 3 != 0 ? 3 + j / 3 : j + 1; }

// For a group of three digits x: the significant digits of x as the first group, less one,
// and three times those of x as the last group (0 when x is 0); both as offsets of shapes,
// in bytes.
struct TripleCodeTable {
  std::uint16_t first[1000];
  std::uint16_t last[1000];
  constexpr TripleCodeTable() : first(), last() {
    for (int x = 0; x < 1000; ++x) {
      const int length = x == 0 ? 0 : x % 100 == 0 ? 1 : x % 10 == 0 ? 2 : 3;
      first[x] = std::uint16_t(32 * (length > 0 ? length - 1 : 0));
      last[x] = std::uint16_t(32 * 3 * length);
    }
  }
};
inline constexpr TripleCodeTable kTripleCodes;

struct alignas(16) Shape {
  std::uint8_t control[16];
  std::uint8_t constant[16];
};
static_assert(sizeof(Shape) == 32);
struct ShapeTable {
  Shape row[kShapesPerDecade * (kLastDecade - kFirstDecade + 1)];
  constexpr ShapeTable() : row() {
    for (int e = kFirstDecade; e <= kLastDecade; ++e)
      for (int j = 0; j < kShapesPerDecade; ++j) {
        Shape& s = row[kShapesPerDecade * (e - kFirstDecade) + j];
        const int count = ShapeDigitCount(j);
        int n = 0;
        const auto put = [&](char c) {
          s.control[n] = 0x80;
          s.constant[n++] = std::uint8_t(c);
        };
        const auto digit = [&](int k) {
          s.control[n] = kDigitPosition[k];
          s.constant[n++] = '0';
        };
        if (e < 0 && e >= -4) {  // 0.000ddd
          put('0');
          put('.');
          for (int z = 0; z < -e - 1; ++z) put('0');
          for (int k = 0; k < count; ++k) digit(k);
        } else if (e >= 0) {  // ddd.ddd, the integer digits whatever the count
          for (int k = 0; k <= e; ++k) digit(k);
          if (count > e + 1) put('.');
          for (int k = e + 1; k < count; ++k) digit(k);
        } else {  // d.ddddde-XX
          digit(0);
          if (count > 1) put('.');
          for (int k = 1; k < count; ++k) digit(k);
          put('e');
          put('-');
          put(char('0' + -e / 10));
          put(char('0' + -e % 10));
        }
        for (int i = n; i < 16; ++i) {
          s.control[i] = 0x80;
          s.constant[i] = 0;
        }
        s.constant[15] = std::uint8_t(n);
      }
  }
};
inline constexpr ShapeTable kShapes;

// The inline method (see FormatG); shuffle picks the text's writer: the byte shuffle of a
// shape (SSSE3), or Place.
template <bool shuffle>
inline std::size_t Inline(double value, char* out) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const std::size_t binade = std::size_t((bits >> 52) & 0x7ff) - (1023 + kFirstBinade);
  if (binade >= std::size_t(BinadeTable::kCount)) return General(value, out);
  const BinadeTable& b = kBinades;
  // Both products, then the one of E: a choice by mask, not a branch. Then the nearest
  // integer, an exact half to even (the default rounding; the scaled value lies below 2^52
  // or far above), in the low bits of the sum. Both differences are exact where they
  // decide: the first proves the rounding; the second sends 999999.5… (which rounds up into
  // the next decade) and the outside decades to the exact method.
#if defined(__SSE2__)
  const __m128d noSign = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
  const __m128d magnitude = _mm_and_pd(_mm_set_sd(value), noSign);
  const __m128d mask = _mm_cmple_sd(_mm_load_sd(&b.threshold[binade]), magnitude);
  const int up = _mm_movemask_pd(mask) & 1;
  const __m128d scaled =
      _mm_or_pd(_mm_and_pd(mask, _mm_mul_sd(magnitude, _mm_load_sd(&b.scale[1][binade]))),
                _mm_andnot_pd(mask, _mm_mul_sd(magnitude, _mm_load_sd(&b.scale[0][binade]))));
  const __m128d two52 = _mm_set_sd(0x1p52);
  const __m128d sum = _mm_add_sd(scaled, two52);
  const __m128d off = _mm_and_pd(_mm_sub_sd(scaled, _mm_sub_sd(sum, two52)), noSign);
  const __m128d above = _mm_sub_sd(scaled, _mm_set_sd(999999.0));
  if (!_mm_comilt_sd(_mm_max_sd(off, above), _mm_set_sd(0.5 - 0x1p-32))) [[unlikely]]
    return General(value, out);
  const auto n = std::uint32_t(_mm_cvtsi128_si32(_mm_castpd_si128(sum)));
#else
  const double magnitude = std::fabs(value);
  const int up = magnitude >= b.threshold[binade];
  const double scaled = magnitude * b.scale[up][binade];
  const double sum = scaled + 0x1p52;
  const double off = std::fabs(scaled - (sum - 0x1p52)), above = scaled - 999999.0;
  if (!((off > above ? off : above) < 0.5 - 0x1p-32)) [[unlikely]]
    return General(value, out);
  const auto n = std::uint32_t(std::bit_cast<std::uint64_t>(sum));
#endif

  // The six digits as two groups of three.
  const std::uint32_t first = n / 1000, last = n - 1000 * first;
  const std::uint64_t negative = bits >> 63;
  if constexpr (shuffle) {
#if defined(__x86_64__)
    const Shape& s = *reinterpret_cast<const Shape*>(
        reinterpret_cast<const char*>(kShapes.row) + std::size_t(b.shape[binade][up]) +
        kTripleCodes.first[first] + kTripleCodes.last[last]);
    __m128i text = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(kDigitTriples.value[first])),
                                      _mm_cvtsi32_si128(int(kDigitTriples.value[last])));
    asm("pshufb %1, %0" : "+x"(text) : "m"(s.control));  // checked for by the caller
    text = _mm_or_si128(text, _mm_load_si128(reinterpret_cast<const __m128i*>(s.constant)));
    *out = '-';
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + negative), text);  // kFormatGRoom
    return std::size_t(negative) + s.constant[15];
#endif
  }
  const std::uint64_t digits = kDigitTriples.value[first] |  // digit k in byte k
                               std::uint64_t(kDigitTriples.value[last]) << 24;
  return Place(digits + 0x303030303030ULL,
               kLayouts.row[b.exponent[binade][up] - kInlineMinExponent], negative, out);
}

}  // namespace format_g

// Writes the text of value at out, which must have room for kFormatGRoom characters;
// returns the length of the text. No terminator is written.
//
// The inline method: with E the decimal exponent, found exactly from a table of binary
// exponents, the six digits are |x|·10^(5−E) rounded to an integer. For E in −16..5,
// 10^(5−E) is an exact double, so the product has one rounding, below 2^−34 in
// [10^5, 10^6): its nearest integer is the exact value's unless the product lies within
// 2^−32 of a half, and those few values (and every other exponent, zero, subnormals,
// infinities and NaNs) take the exact method. The digits come as two groups of three from
// a table; where the processor has SSSE3 (nearly every x86-64 one) the text is then one
// byte shuffle of them ORed with the fixed characters of its shape, picked by E and the
// groups' codes, and one 16-byte store; elsewhere Place writes it. Its cases are chosen with
// masks and tables rather than branches: which case a table value takes is as
// unpredictable as its magnitude.
inline std::size_t FormatG(double value, char* out) {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("ssse3")) return format_g::Inline<true>(value, out);
#endif
  return format_g::Inline<false>(value, out);
}

// " " and the text of each of values[0..count) at out, which must have room for
// count·14 + 4 characters (the last number's FormatG room after 14 for each of the others);
// returns the length written. The same text as FormatG's, four numbers at a time where the
// processor has 256-bit vectors.
std::size_t FormatRow(const double* values, int count, char* out);

// FormatRow by a chosen way, for tests: the fastest the processor allows (eight numbers at
// a time with AVX-512, else four with AVX2), four at a time even with AVX-512, or FormatG
// one number after the other. A way the processor lacks falls back to the next one. The
// text is the same.
enum class RowMethod { kFastest, kAvx2, kOneByOne };
std::size_t FormatRowBy(const double* values, int count, char* out, RowMethod method);
