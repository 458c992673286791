#include "foundation/format_g.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>

#if defined(__x86_64__)
// GCC 12 reports the intrinsics' deliberately undefined lanes (_mm512_undefined_*) as
// uninitialised once they are inlined (its bug 105593).
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif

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

using format_g::kAtLeastPowerOfTen;
static_assert(format_g::kFirstAtLeastPower == kMinFastExponent &&
              std::size(kAtLeastPowerOfTen) == kMaxFastExponent - kMinFastExponent + 2);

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
  if (magnitude >= kAtLeastPowerOfTen[exponent + 1 - kMinFastExponent]) ++exponent;
  if (exponent > kMaxFastExponent) return Slow(value, out);

  const std::uint64_t m = fraction | (std::uint64_t(1) << 52);
  auto digits6 = std::uint32_t(Scale(m, biased - 1075, 5 - exponent));
  if (digits6 == 1000000) {  // 999999.5… rounds up into the next decade
    digits6 = 100000;
    ++exponent;
  }

  return std::size_t(p - out) + WriteDigits(p, digits6, exponent);
}

// The row: FormatG's inline method on four numbers at once, in 256-bit vectors, up to the
// two words of each text and where they go; then the texts are stored one after the
// other. A group with a number outside the inline method (another exponent, zero, a near
// half) is written by FormatG one by one.
namespace {

std::size_t OneByOne(const double* values, int count, char* out) {
  char* p = out;
  for (int k = 0; k < count; ++k) {
    *p++ = ' ';
    p += FormatG(values[k], p);
  }
  return std::size_t(p - out);
}

#if defined(__x86_64__)
// kExactPowerOfTen at four indexes.
__attribute__((target("avx2"))) inline __m256d Gather(__m128i index) {
  const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
  return _mm256_mask_i32gather_pd(_mm256_setzero_pd(), format_g::kExactPowerOfTen, index, all, 8);
}

// At most this many numbers a row (the unknowns and more); longer rows go in parts.
constexpr int kRowPart = 160;

// The text of one number of the inline method, as one byte shuffle of its six digit
// characters (the lowest six bytes of a word, the first digit lowest) and constant bytes:
// control[i] is the digit that byte i takes (0x80 for none), constant[i] the character
// ORed in; constant[15] (past every text) is the length. One shape for every sign,
// decimal exponent E (−16..6) and count of digits left once trailing zeros are dropped
// (1..6), leading blank included; shape 0 is unused (0 marks a number left to FormatG).
struct alignas(16) Shape {
  std::uint8_t control[16];
  std::uint8_t constant[16];
};
constexpr int kShapeExponents = format_g::kInlineMaxExponent - format_g::kInlineMinExponent + 3;
constexpr int kShapesPerSign = 6 * kShapeExponents;

struct ShapeTable {
  Shape row[1 + 2 * kShapesPerSign];
  constexpr ShapeTable() : row() {
    for (int negative = 0; negative < 2; ++negative)
      for (int e = format_g::kInlineMinExponent; e < format_g::kInlineMinExponent + kShapeExponents;
           ++e)
        for (int count = 1; count <= 6; ++count) {
          Shape& s = row[Index(negative, e, count)];
          int n = 0;
          const auto put = [&](char c) {
            s.control[n] = 0x80;
            s.constant[n++] = std::uint8_t(c);
          };
          const auto digit = [&](int j) {
            s.control[n] = std::uint8_t(j);
            s.constant[n++] = 0;
          };
          put(' ');
          if (negative) put('-');
          if (e >= -4 && e < 0) {  // 0.000ddd
            put('0');
            put('.');
            for (int z = 0; z < -e - 1; ++z) put('0');
            for (int j = 0; j < count; ++j) digit(j);
          } else if (e >= 0 && e < 6) {  // ddd.ddd, the integer digits whatever the count
            for (int j = 0; j <= e; ++j) digit(j);
            if (count > e + 1) put('.');
            for (int j = e + 1; j < count; ++j) digit(j);
          } else {  // d.ddddde±XX
            digit(0);
            if (count > 1) put('.');
            for (int j = 1; j < count; ++j) digit(j);
            const int a = e < 0 ? -e : e;
            put('e');
            put(e < 0 ? '-' : '+');
            put(char('0' + a / 10));
            put(char('0' + a % 10));
          }
          for (int i = n; i < 16; ++i) {
            s.control[i] = 0x80;
            s.constant[i] = 0;
          }
          s.constant[15] = std::uint8_t(n);
        }
  }
  // What the vector code computes: 6·E + 96 + count + 138·negative.
  static constexpr int Index(int negative, int e, int count) {
    return 1 + negative * kShapesPerSign + 6 * (e - format_g::kInlineMinExponent) + count - 1;
  }
};
constexpr ShapeTable kShapes;
static_assert(ShapeTable::Index(0, 0, 1) == 97 && kShapesPerSign == 138);

#define VORN_AVX512 "avx512f,avx512dq,avx512bw"

// Each text of a part as one shuffle and one 16-byte store, from the digits and shape
// indexes found by the vector loops below (shape 0: FormatG writes it).
__attribute__((target("avx2"))) std::size_t WriteTexts(const double* values, int count,
                                                       const std::uint64_t* digitWords,
                                                       const std::uint64_t* shape, char* out) {
  // Each store writes 16 bytes from the blank on: at most 2 past the 14 of a number.
  char* p = out;
  for (int k = 0; k < count; ++k) {
    const std::uint64_t w = shape[k];
    if (w == 0) [[unlikely]] {
      *p++ = ' ';
      p += FormatG(values[k], p);
      continue;
    }
    const Shape& s = kShapes.row[w];
    const __m128i digits = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(digitWords + k));
    const __m128i text = _mm_or_si128(
        _mm_shuffle_epi8(digits, _mm_load_si128(reinterpret_cast<const __m128i*>(s.control))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(s.constant)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), text);
    p += s.constant[15];
  }
  return std::size_t(p - out);
}


// First the digits of every number of the part and the index of its shape, four numbers
// at a time (the groups are independent, so the processor overlaps them), then each text
// as one shuffle and one 16-byte store, one number after the other.
__attribute__((target("avx2"))) std::size_t FormatPartAvx2(const double* values, int count,
                                                           char* out) {
  using namespace format_g;
  const __m256i lowHalves = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  const __m256d noSign = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
  // Constants opaque to the compiler: otherwise it builds each anew in every
  // group from a general register (three instructions) instead of reading it.
  __m128i bias = _mm_set1_epi32(1023), log10Of2 = _mm_set1_epi32(78913),
          lowest = _mm_set1_epi32(kInlineMinExponent), highest = _mm_set1_epi32(kInlineMaxExponent),
          five = _mm_set1_epi32(5);
  __m256i tenth = _mm256_set1_epi16(103);
  asm("" : "+x"(bias), "+x"(log10Of2), "+x"(lowest), "+x"(highest), "+x"(five), "+x"(tenth));
  alignas(32) std::uint64_t digitWords[kRowPart];
  alignas(32) std::uint64_t shape[kRowPart];  // 0 for a number left to FormatG
  const int groups = count / 4;
  for (int g = 0; g < groups; ++g) {
    const int k = 4 * g;
    const __m256d v = _mm256_loadu_pd(values + k);
    const __m256i bits = _mm256_castpd_si256(v);
    const __m256d magnitude = _mm256_and_pd(v, noSign);
    const __m128i biased = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
        _mm256_srli_epi64(_mm256_castpd_si256(magnitude), 52), lowHalves));
    const __m128i estimate =
        _mm_srai_epi32(_mm_mullo_epi32(_mm_sub_epi32(biased, bias), log10Of2), 18);
    const __m128i outside =
        _mm_or_si128(_mm_cmpgt_epi32(lowest, estimate), _mm_cmpgt_epi32(estimate, highest));
    if (!_mm_testz_si128(outside, outside)) {
      _mm256_store_si256(reinterpret_cast<__m256i*>(shape + k), _mm256_setzero_si256());
      continue;
    }
    const __m128i lowerIndex = _mm_sub_epi32(five, estimate);
    const __m256d lower = _mm256_mul_pd(magnitude, Gather(lowerIndex));
    // For E = E0 + 1, |x|·10^(4−E0) as lower·0.1: lower (below 10^7) is off by at most
    // 2^−30, 0.1 by a relative 2^−54 and the product's rounding adds 2^−34 at most, below
    // 2^−32 in all; so the check below still proves the rounding.
    const __m256d upper = _mm256_mul_pd(lower, _mm256_set1_pd(0.1));
    const __m256d up = _mm256_cmp_pd(lower, _mm256_set1_pd(1e6), _CMP_GE_OQ);
    const __m256d scaled = _mm256_blendv_pd(lower, upper, up);
    const __m128i nearest = _mm256_cvtpd_epi32(scaled);  // to nearest, ties to even
    const __m256d off = _mm256_and_pd(_mm256_sub_pd(scaled, _mm256_cvtepi32_pd(nearest)), noSign);
    // All ones where the rounding is certain and the digits stay below 10^6 (999999.5…
    // would carry into the next decade: FormatG writes those).
    const __m256i certain = _mm256_castpd_si256(
        _mm256_and_pd(_mm256_cmp_pd(off, _mm256_set1_pd(0.5 - 0x1p-32), _CMP_LT_OQ),
                      _mm256_cmp_pd(scaled, _mm256_set1_pd(999999.5), _CMP_LT_OQ)));
    const __m128i digits6 = nearest;
    const __m128i up32 =
        _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(up), lowHalves));
    const __m128i exponent32 = _mm_sub_epi32(estimate, up32);  // E

    // The six digits, in 64-bit lanes: quotients by multiplying with 2^32/10^k rounded up
    // (exact for these ranges), then the tens and ones of the three pairs side by side in
    // 16-bit lanes (x·103 >> 10 is x/10 below 179), digit k in byte k.
    const __m256i d = _mm256_cvtepi32_epi64(digits6);
    const __m256i a = _mm256_srli_epi64(_mm256_mul_epu32(d, _mm256_set1_epi64x(429497)), 32);
    const __m256i r = _mm256_sub_epi64(d, _mm256_mul_epu32(a, _mm256_set1_epi64x(10000)));
    const __m256i b = _mm256_srli_epi64(_mm256_mul_epu32(r, _mm256_set1_epi64x(42949673)), 32);
    const __m256i c = _mm256_sub_epi64(r, _mm256_mul_epu32(b, _mm256_set1_epi64x(100)));
    const __m256i pairs =
        _mm256_or_si256(a, _mm256_or_si256(_mm256_slli_epi64(b, 16), _mm256_slli_epi64(c, 32)));
    const __m256i tens = _mm256_srli_epi16(_mm256_mullo_epi16(pairs, tenth), 10);
    const __m256i units = _mm256_sub_epi16(pairs, _mm256_mullo_epi16(tens, _mm256_set1_epi16(10)));
    const __m256i raw = _mm256_or_si256(tens, _mm256_slli_epi16(units, 8));
    _mm256_store_si256(reinterpret_cast<__m256i*>(digitWords + k),
                       _mm256_add_epi64(raw, _mm256_set1_epi64x(0x303030303030)));
    // The shape (ShapeTable::Index): 6·E + 96 + the count of digits left once trailing
    // zeros are dropped, and 138 more when negative. The count is 1 + how many of bytes
    // 1..5 lie below the highest nonzero one (the first digit is never 0).
    const __m128i sixE =
        _mm_add_epi32(_mm_slli_epi32(exponent32, 2), _mm_slli_epi32(exponent32, 1));
    const __m256i negative = _mm256_and_si256(_mm256_cmpgt_epi64(_mm256_setzero_si256(), bits),
                                              _mm256_set1_epi64x(kShapesPerSign));
    __m256i index = _mm256_add_epi64(_mm256_add_epi64(_mm256_cvtepi32_epi64(sixE), negative),
                                     _mm256_set1_epi64x(ShapeTable::Index(0, 0, 1)));
    // (Written out: the compiler keeps a loop over the five as a loop.)
    index = _mm256_sub_epi64(index, _mm256_cmpgt_epi64(raw, _mm256_set1_epi64x((1LL << 8) - 1)));
    index = _mm256_sub_epi64(index, _mm256_cmpgt_epi64(raw, _mm256_set1_epi64x((1LL << 16) - 1)));
    index = _mm256_sub_epi64(index, _mm256_cmpgt_epi64(raw, _mm256_set1_epi64x((1LL << 24) - 1)));
    index = _mm256_sub_epi64(index, _mm256_cmpgt_epi64(raw, _mm256_set1_epi64x((1LL << 32) - 1)));
    index = _mm256_sub_epi64(index, _mm256_cmpgt_epi64(raw, _mm256_set1_epi64x((1LL << 40) - 1)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(shape + k), _mm256_and_si256(index, certain));
  }
  for (int k = 4 * groups; k < count; ++k) shape[k] = 0;
  return WriteTexts(values, count, digitWords, shape, out);
}

// The AVX-512 form of FormatPartAvx2's first loop, eight numbers at a time; a number
// outside the inline method is left to FormatG alone, not its group.
__attribute__((target(VORN_AVX512))) std::size_t FormatPartAvx512(const double* values,
                                                                  int count, char* out) {
  using namespace format_g;
  alignas(64) std::uint64_t digitWords[kRowPart];
  alignas(64) std::uint64_t shape[kRowPart];
  const __m512i one = _mm512_set1_epi64(1);
  const int groups = count / 8;
  for (int g = 0; g < groups; ++g) {
    const int k = 8 * g;
    const __m512d v = _mm512_loadu_pd(values + k);
    const __m512d magnitude = _mm512_abs_pd(v);
    // E0 + 308 = (e·78913 + 12353) >> 18 for the biased binary exponent e: the
    // ((e − 1023)·78913) >> 18 above without negative numbers.
    const __m512i estimate = _mm512_srli_epi64(
        _mm512_add_epi64(_mm512_mul_epu32(_mm512_srli_epi64(_mm512_castpd_si512(magnitude), 52),
                                          _mm512_set1_epi64(78913)),
                         _mm512_set1_epi64(12353)),
        18);
    const __mmask8 inside =
        _mm512_cmpge_epi64_mask(estimate, _mm512_set1_epi64(308 + kInlineMinExponent)) &
        _mm512_cmple_epi64_mask(estimate, _mm512_set1_epi64(308 + kInlineMaxExponent));
    // 10^(5 − E0) = 10^(i mod 8)·10^(8·(i div 8)), exact (below 10^22).
    const __m512i i = _mm512_sub_epi64(_mm512_set1_epi64(308 + 5), estimate);
    const __m512d power = _mm512_mul_pd(
        _mm512_permutexvar_pd(i, _mm512_setr_pd(1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7)),
        _mm512_permutexvar_pd(_mm512_srli_epi64(i, 3), _mm512_setr_pd(1, 1e8, 1e16, 1, 1, 1, 1, 1)));
    const __m512d lower = _mm512_mul_pd(magnitude, power);
    // As in FormatPartAvx2: for E = E0 + 1, lower·0.1 is within 2^−32 of the exact value.
    const __mmask8 up = _mm512_cmp_pd_mask(lower, _mm512_set1_pd(1e6), _CMP_GE_OQ);
    const __m512d scaled = _mm512_mask_mul_pd(lower, up, lower, _mm512_set1_pd(0.1));
    const __m512i d = _mm512_cvtpd_epi64(scaled);  // to nearest, ties to even
    const __m512d off = _mm512_abs_pd(_mm512_sub_pd(scaled, _mm512_cvtepi64_pd(d)));
    const __mmask8 certain =
        inside & _mm512_cmp_pd_mask(off, _mm512_set1_pd(0.5 - 0x1p-32), _CMP_LT_OQ) &
        _mm512_cmp_pd_mask(scaled, _mm512_set1_pd(999999.5), _CMP_LT_OQ);
    const __m512i exponent = _mm512_mask_add_epi64(estimate, up, estimate, one);  // E + 308

    // The six digits, as in FormatPartAvx2.
    const __m512i a = _mm512_srli_epi64(_mm512_mul_epu32(d, _mm512_set1_epi64(429497)), 32);
    const __m512i r = _mm512_sub_epi64(d, _mm512_mul_epu32(a, _mm512_set1_epi64(10000)));
    const __m512i b = _mm512_srli_epi64(_mm512_mul_epu32(r, _mm512_set1_epi64(42949673)), 32);
    const __m512i c = _mm512_sub_epi64(r, _mm512_mul_epu32(b, _mm512_set1_epi64(100)));
    const __m512i pairs =
        _mm512_or_si512(a, _mm512_or_si512(_mm512_slli_epi64(b, 16), _mm512_slli_epi64(c, 32)));
    const __m512i tens = _mm512_srli_epi16(_mm512_mullo_epi16(pairs, _mm512_set1_epi16(103)), 10);
    const __m512i units = _mm512_sub_epi16(pairs, _mm512_mullo_epi16(tens, _mm512_set1_epi16(10)));
    const __m512i raw = _mm512_or_si512(tens, _mm512_slli_epi16(units, 8));
    _mm512_store_si512(digitWords + k, _mm512_add_epi64(raw, _mm512_set1_epi64(0x303030303030)));
    // The shape: 6·E + 96 + count (+ 138 when negative), count = 1 + the bytes 1..5 below
    // the highest nonzero one.
    __m512i index = _mm512_add_epi64(_mm512_mullo_epi64(exponent, _mm512_set1_epi64(6)),
                                     _mm512_set1_epi64(ShapeTable::Index(0, 0, 1) - 6 * 308));
    index = _mm512_mask_add_epi64(index, _mm512_movepi64_mask(_mm512_castpd_si512(v)), index,
                                  _mm512_set1_epi64(kShapesPerSign));
    for (int byte = 1; byte <= 5; ++byte)
      index = _mm512_mask_add_epi64(
          index, _mm512_cmpge_epu64_mask(raw, _mm512_set1_epi64(1LL << (8 * byte))), index, one);
    _mm512_store_si512(shape + k, _mm512_maskz_mov_epi64(certain, index));
  }
  for (int k = 8 * groups; k < count; ++k) shape[k] = 0;
  return WriteTexts(values, count, digitWords, shape, out);
}

std::size_t FormatRowAvx512(const double* values, int count, char* out) {
  std::size_t length = 0;
  for (int k = 0; k < count; k += kRowPart)
    length += FormatPartAvx512(values + k, std::min(kRowPart, count - k), out + length);
  return length;
}
#undef VORN_AVX512

std::size_t FormatRowAvx2(const double* values, int count, char* out) {
  std::size_t length = 0;
  for (int k = 0; k < count; k += kRowPart)
    length += FormatPartAvx2(values + k, std::min(kRowPart, count - k), out + length);
  return length;
}

#endif

}  // namespace

std::size_t FormatRow(const double* values, int count, char* out) {
  return FormatRowBy(values, count, out, RowMethod::kFastest);
}

std::size_t FormatRowBy(const double* values, int count, char* out, RowMethod method) {
#if defined(__x86_64__)
  if (method == RowMethod::kFastest && __builtin_cpu_supports("avx512f") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw"))
    return FormatRowAvx512(values, count, out);
  if (method != RowMethod::kOneByOne && __builtin_cpu_supports("avx2"))
    return FormatRowAvx2(values, count, out);
#endif
  (void)method;
  return OneByOne(values, count, out);
}
