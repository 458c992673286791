#include "frequency/frequency_table.h"

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

#include "foundation/format_g.h"
// The vector paths are written for GCC, which inlines the generic vector parts into the
// functions of their instruction sets (flatten); clang refuses vectors passed between
// functions compiled without those sets, so a clang build (the fuzz targets) takes the
// scalar functions, whose text the vector paths give anyway.
#if defined(__x86_64__) && !defined(__clang__)
#define VORN_ROW_VECTORS 1
#endif
#if defined(VORN_ROW_VECTORS)
// GCC 12 reports the intrinsics' deliberately undefined lanes (_mm512_undefined_*) as
// uninitialised once they are inlined (its bug 105593).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif

double MagnitudeDb(double re, double im) {
  // 10·log10(re² + im²) where the sum of squares neither overflows nor leaves the normal
  // numbers; otherwise 20·log10 of the magnitude.
  const double square = re * re + im * im;
  if (square > 1e-300 && square < 1e300) {
    const double db = 10.0 * std::log10(square);
    return db < kMagnitudeFloorDb ? kMagnitudeFloorDb : db;
  }
  const double magnitude = std::hypot(re, im);
  if (!(magnitude > 0)) return std::isnan(magnitude) ? magnitude : kMagnitudeFloorDb;
  const double db = 20.0 * std::log10(magnitude);
  return db < kMagnitudeFloorDb ? kMagnitudeFloorDb : db;
}

double PhaseDegrees(double re, double im) {
  if (re == 0.0 && im == 0.0) return 0.0;
  double degrees = std::atan2(im, re) * (180.0 / std::numbers::pi);
  // atan2 gives −180 for a negative real part with im = −0, as in (−1, −0); this folds it to +180.
  if (degrees <= -180.0) degrees += 360.0;
  if (degrees > 180.0) degrees = 180.0;
  return degrees + 0.0;  // −0 becomes +0
}

namespace {

// Checks no bounds and adds no terminator: the caller's line must have room.
char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

// The fast row. Each number y' approximates today's y (MagnitudeDb's or PhaseDegrees' value)
// within a few units of the last place: both lie within a few units of the exact dB or
// degrees (glibc documents log10 and atan2 within 2 units; the polynomials below are within
// 1e-17 and their evaluation adds a few roundings), so |y' − y| < 2^−36·|y| with a wide
// margin. The text of y is y' 's when no rounding boundary of six significant digits lies
// within that distance of y': with E the decimal exponent of y' and s' = |y'|·10^(5−E) as
// computed (within 2^−32 of its exact value, as in FormatRow), the exact s of y differs from
// s' by less than 2^−32 + 2^−36·10^6 < kMargin; so when s' lies more than kMargin from a
// half and below 999999.5 − kMargin, s rounds to the same six digits (an s just below 10^5
// is y in the decade below, where its ten times s rounds up to the same 100000). Every other
// number is found again by the scalar functions: where y' is outside the decimal exponents
// −16..5 (0, tiny phases), within 0.001 of the floor of −400 dB, within 0.001° of ±180°
// (where the folding depends on the last bit), and where the sum of squares is outside the
// normal range MagnitudeDb's logarithm takes, or re, im are not finite or both tiny.
namespace {

using frequency_row::Method;

constexpr int kRowWords = (2 * kMaxUnknowns + 63) / 64;

std::size_t WriteScalar(const double* re, const double* im, int n, char* out) {
  std::array<double, 2 * kMaxUnknowns> row;
  for (int k = 1; k <= n; ++k) {
    row[std::size_t(2 * k - 2)] = MagnitudeDb(re[k], im[k]);
    row[std::size_t(2 * k - 1)] = PhaseDegrees(re[k], im[k]);
  }
  return FormatRow(row.data(), 2 * n, out);
}

#if defined(VORN_ROW_VECTORS)

// In units of the sixth significant digit.
constexpr double kMargin = 0x1p-14;

// atan(u) = u + u·z·P(z), z = u² ≤ tan²(π/8); relative error below 7e-18 (a fit to
// Chebyshev nodes), lowest coefficient first.
constexpr double kAtan[] = {-0x1.5555555555555p-2, 0x1.999999999934cp-3,  -0x1.2492492436201p-3,
                            0x1.c71c71853d7fap-4,  -0x1.745d0b28a7e37p-4, 0x1.3b1263064f6b9p-4,
                            -0x1.10fa77b1a6d57p-4, 0x1.dfe6497e96323p-5,  -0x1.a0999c632b6edp-5,
                            0x1.4162c02b1dda3p-5,  -0x1.3a31b1c0fd3b7p-6};
// atanh(r) = r + r·w·Q(w), w = r² ≤ ((√2 − 1)/(√2 + 1))²; relative error below 5e-18.
constexpr double kAtanh[] = {0x1.5555555555558p-2, 0x1.99999999952e2p-3, 0x1.2492492df148dp-3,
                             0x1.c71c62e5800a1p-4, 0x1.7462b4ab2ef6bp-4, 0x1.39fe606542ddep-4,
                             0x1.2b584aae78a57p-4};

// The generic parts below pass vectors between functions compiled without AVX; they are all
// inlined (flatten) into the two functions of their instruction sets at the end, so no call
// takes the changed argument passing GCC warns of (at the end of the file).
#pragma GCC diagnostic ignored "-Wpsabi"

// The vector operations of the row, on four lanes (AVX2) or eight (AVX-512): each a plain
// IEEE operation (no fused multiply-add), so both give the same bits.
struct Avx2 {
  static constexpr int kLanes = 4;
  using V = __m256d;
  using M = __m256d;  // all ones or zero per lane
  using I = __m256i;  // 64-bit lanes
  [[gnu::target("avx2")]] static V Load(const double* p) { return _mm256_loadu_pd(p); }
  [[gnu::target("avx2")]] static V Set(double c) { return _mm256_set1_pd(c); }
  [[gnu::target("avx2")]] static V Add(V a, V b) { return _mm256_add_pd(a, b); }
  [[gnu::target("avx2")]] static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
  [[gnu::target("avx2")]] static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
  [[gnu::target("avx2")]] static V Div(V a, V b) { return _mm256_div_pd(a, b); }
  [[gnu::target("avx2")]] static V Min(V a, V b) { return _mm256_min_pd(a, b); }
  [[gnu::target("avx2")]] static V Max(V a, V b) { return _mm256_max_pd(a, b); }
  [[gnu::target("avx2")]] static V Abs(V a) {
    return _mm256_and_pd(a, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff)));
  }
  [[gnu::target("avx2")]] static V SignOf(V a) {  // the sign bit alone
    return _mm256_and_pd(a, _mm256_castsi256_pd(_mm256_set1_epi64x(INT64_MIN)));
  }
  [[gnu::target("avx2")]] static V Xor(V a, V b) { return _mm256_xor_pd(a, b); }
  [[gnu::target("avx2")]] static V Nearest(V a) {
    return _mm256_round_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  }
  template <int predicate>
  [[gnu::target("avx2")]] static M Compare(V a, V b) { return _mm256_cmp_pd(a, b, predicate); }
  [[gnu::target("avx2")]] static M And(M a, M b) { return _mm256_and_pd(a, b); }
  [[gnu::target("avx2")]] static M Or(M a, M b) { return _mm256_or_pd(a, b); }
  [[gnu::target("avx2")]] static M Not(M a) {
    return _mm256_xor_pd(a, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)));
  }
  [[gnu::target("avx2")]] static V Select(M m, V no, V yes) { return _mm256_blendv_pd(no, yes, m); }
  [[gnu::target("avx2")]] static V Zeroed(M m, V a) { return _mm256_and_pd(m, a); }  // a or 0
  [[gnu::target("avx2")]] static I Bits(V a) { return _mm256_castpd_si256(a); }
  [[gnu::target("avx2")]] static V FromBits(I a) { return _mm256_castsi256_pd(a); }
  [[gnu::target("avx2")]] static I SetI(long long c) { return _mm256_set1_epi64x(c); }
  [[gnu::target("avx2")]] static I AddI(I a, I b) { return _mm256_add_epi64(a, b); }
  [[gnu::target("avx2")]] static I SubI(I a, I b) { return _mm256_sub_epi64(a, b); }
  [[gnu::target("avx2")]] static I OrI(I a, I b) { return _mm256_or_si256(a, b); }
  [[gnu::target("avx2")]] static I MulLow32(I a, I b) { return _mm256_mul_epu32(a, b); }
  template <int n>
  [[gnu::target("avx2")]] static I ShiftRight(I a) { return _mm256_srli_epi64(a, n); }
  template <int n>
  [[gnu::target("avx2")]] static I ShiftLeft(I a) { return _mm256_slli_epi64(a, n); }
  // Lanes with lowest ≤ a ≤ highest (small nonnegative integers).
  [[gnu::target("avx2")]] static M Within(I a, long long lowest, long long highest) {
    return _mm256_castsi256_pd(_mm256_andnot_si256(_mm256_cmpgt_epi64(SetI(lowest), a),
                                                   _mm256_cmpgt_epi64(SetI(highest + 1), a)));
  }
  // 10^i where m is set (i = 0..21 there), 0 elsewhere.
  [[gnu::target("avx2")]] static V PowerOfTen(I i, M m) {
    return _mm256_mask_i64gather_pd(_mm256_setzero_pd(), format_g::kExactPowerOfTen, i, m, 8);
  }
  // dB and phase of the lanes one after the other, with their marks as bits in that order.
  [[gnu::target("avx2")]] static unsigned Store(V db, V phase, M dbMark, M phaseMark,
                                                double* row) {
    const V low = _mm256_unpacklo_pd(db, phase), high = _mm256_unpackhi_pd(db, phase);
    _mm256_storeu_pd(row, _mm256_permute2f128_pd(low, high, 0x20));
    _mm256_storeu_pd(row + 4, _mm256_permute2f128_pd(low, high, 0x31));
    const M lowMark = _mm256_unpacklo_pd(dbMark, phaseMark),
            highMark = _mm256_unpackhi_pd(dbMark, phaseMark);
    return unsigned(_mm256_movemask_pd(_mm256_permute2f128_pd(lowMark, highMark, 0x20))) |
           unsigned(_mm256_movemask_pd(_mm256_permute2f128_pd(lowMark, highMark, 0x31))) << 4;
  }
};

#define VORN_AVX512 "avx512f,avx512dq"
struct Avx512 {
  static constexpr int kLanes = 8;
  using V = __m512d;
  using M = __mmask8;
  using I = __m512i;
  [[gnu::target(VORN_AVX512)]] static V Load(const double* p) { return _mm512_loadu_pd(p); }
  [[gnu::target(VORN_AVX512)]] static V Set(double c) { return _mm512_set1_pd(c); }
  [[gnu::target(VORN_AVX512)]] static V Add(V a, V b) { return _mm512_add_pd(a, b); }
  [[gnu::target(VORN_AVX512)]] static V Sub(V a, V b) { return _mm512_sub_pd(a, b); }
  [[gnu::target(VORN_AVX512)]] static V Mul(V a, V b) { return _mm512_mul_pd(a, b); }
  [[gnu::target(VORN_AVX512)]] static V Div(V a, V b) { return _mm512_div_pd(a, b); }
  [[gnu::target(VORN_AVX512)]] static V Min(V a, V b) { return _mm512_min_pd(a, b); }
  [[gnu::target(VORN_AVX512)]] static V Max(V a, V b) { return _mm512_max_pd(a, b); }
  [[gnu::target(VORN_AVX512)]] static V Abs(V a) { return _mm512_abs_pd(a); }
  [[gnu::target(VORN_AVX512)]] static V SignOf(V a) {
    return _mm512_and_pd(a, _mm512_castsi512_pd(_mm512_set1_epi64(INT64_MIN)));
  }
  [[gnu::target(VORN_AVX512)]] static V Xor(V a, V b) { return _mm512_xor_pd(a, b); }
  [[gnu::target(VORN_AVX512)]] static V Nearest(V a) {
    return _mm512_roundscale_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  }
  template <int predicate>
  [[gnu::target(VORN_AVX512)]] static M Compare(V a, V b) {
    return _mm512_cmp_pd_mask(a, b, predicate);
  }
  [[gnu::target(VORN_AVX512)]] static M And(M a, M b) { return M(a & b); }
  [[gnu::target(VORN_AVX512)]] static M Or(M a, M b) { return M(a | b); }
  [[gnu::target(VORN_AVX512)]] static M Not(M a) { return M(~a); }
  [[gnu::target(VORN_AVX512)]] static V Select(M m, V no, V yes) {
    return _mm512_mask_blend_pd(m, no, yes);
  }
  [[gnu::target(VORN_AVX512)]] static V Zeroed(M m, V a) { return _mm512_maskz_mov_pd(m, a); }
  [[gnu::target(VORN_AVX512)]] static I Bits(V a) { return _mm512_castpd_si512(a); }
  [[gnu::target(VORN_AVX512)]] static V FromBits(I a) { return _mm512_castsi512_pd(a); }
  [[gnu::target(VORN_AVX512)]] static I SetI(long long c) { return _mm512_set1_epi64(c); }
  [[gnu::target(VORN_AVX512)]] static I AddI(I a, I b) { return _mm512_add_epi64(a, b); }
  [[gnu::target(VORN_AVX512)]] static I SubI(I a, I b) { return _mm512_sub_epi64(a, b); }
  [[gnu::target(VORN_AVX512)]] static I OrI(I a, I b) { return _mm512_or_si512(a, b); }
  [[gnu::target(VORN_AVX512)]] static I MulLow32(I a, I b) { return _mm512_mul_epu32(a, b); }
  template <int n>
  [[gnu::target(VORN_AVX512)]] static I ShiftRight(I a) { return _mm512_srli_epi64(a, n); }
  template <int n>
  [[gnu::target(VORN_AVX512)]] static I ShiftLeft(I a) { return _mm512_slli_epi64(a, n); }
  [[gnu::target(VORN_AVX512)]] static M Within(I a, long long lowest, long long highest) {
    return M(_mm512_cmpge_epi64_mask(a, SetI(lowest)) & _mm512_cmple_epi64_mask(a, SetI(highest)));
  }
  // Two lookups of eight: 10^(i mod 8) times 10^(8·(i div 8)), exact below 10^22.
  [[gnu::target(VORN_AVX512)]] static V PowerOfTen(I i, M m) {
    const V ones = _mm512_setr_pd(1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7);
    const V eights = _mm512_setr_pd(1e0, 1e8, 1e16, 1, 1, 1, 1, 1);
    return _mm512_maskz_mul_pd(m, _mm512_permutexvar_pd(i, ones),
                               _mm512_permutexvar_pd(_mm512_srli_epi64(i, 3), eights));
  }
  [[gnu::target(VORN_AVX512)]] static unsigned Store(V db, V phase, M dbMark, M phaseMark,
                                                     double* row) {
    _mm512_storeu_pd(row, _mm512_permutex2var_pd(
                              db, _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11), phase));
    _mm512_storeu_pd(row + 8, _mm512_permutex2var_pd(
                                  db, _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15), phase));
    return Spread(dbMark) | Spread(phaseMark) << 1;
  }
  // Bit i of m to bit 2i.
  static unsigned Spread(unsigned m) {
    m = (m | m << 4) & 0x0f0f;
    m = (m | m << 2) & 0x3333;
    return (m | m << 1) & 0x5555;
  }
};

// c[0] + c[1]·x + … by Estrin's scheme: pairs, then pairs of pairs with x², x⁴, x⁸ (a
// short chain of dependent operations, so that the groups of a row overlap).
template <class T, std::size_t N>
inline typename T::V Polynomial(const double (&c)[N], typename T::V x) {
  static_assert(N <= 16);
  typename T::V p[(N + 1) / 2];
  for (std::size_t i = 0; 2 * i < N; ++i)
    p[i] = 2 * i + 1 < N ? T::Add(T::Set(c[2 * i]), T::Mul(T::Set(c[2 * i + 1]), x))
                         : T::Set(c[2 * i]);
  typename T::V power = T::Mul(x, x);
  for (std::size_t count = (N + 1) / 2; count > 1; count = (count + 1) / 2) {
    for (std::size_t i = 0; 2 * i < count; ++i)
      p[i] = 2 * i + 1 < count ? T::Add(p[2 * i], T::Mul(p[2 * i + 1], power)) : p[2 * i];
    power = T::Mul(power, power);
  }
  return p[0];
}

// The lanes of v whose text may differ from that of a value 2^−36·|v| away.
template <class T>
inline typename T::M Unsure(typename T::V v) {
  using V = typename T::V;
  const V magnitude = T::Abs(v);
  // floor(b·log10 2) + 308 for the binary exponent b, from the biased exponent e = b + 1023:
  // (e·78913 + 12353) >> 18 (= ((e − 1023)·78913 >> 18) + 308; no negative numbers).
  const auto estimate = T::template ShiftRight<18>(T::AddI(
      T::MulLow32(T::template ShiftRight<52>(T::Bits(magnitude)), T::SetI(78913)), T::SetI(12353)));
  // The decimal exponent E0 (= estimate − 308) or one below it; 10^(5 − E0) is exact
  // for E0 = −16..5, and the other lanes are unsure.
  const auto inside = T::Within(estimate, 308 - 16, 308 + 5);
  const V lower = T::Mul(magnitude, T::PowerOfTen(T::SubI(T::SetI(308 + 5), estimate), inside));
  const V scaled = T::Select(T::template Compare<_CMP_GE_OQ>(lower, T::Set(1e6)), lower,
                             T::Mul(lower, T::Set(0.1)));
  const V off = T::Abs(T::Sub(scaled, T::Nearest(scaled)));
  const auto certain = T::And(
      T::And(T::template Compare<_CMP_LT_OQ>(off, T::Set(0.5 - kMargin)),
             T::template Compare<_CMP_LT_OQ>(scaled, T::Set(999999.5 - kMargin))),
      inside);
  return T::Not(certain);
}

// dB and phase of T::kLanes unknowns (the values at re, im) at row, one after the other;
// the bits of the unsure ones, in row's order.
template <class T>
inline unsigned Group(const double* re, const double* im, double* row) {
  using V = typename T::V;
  const V x = T::Load(re), y = T::Load(im);

  // 10·log10(x² + y²) = (k·ln 2 + 2·atanh(r))·10/ln 10, with x² + y² = 2^k·m,
  // √½ ≤ m < √2, r = (m − 1)/(m + 1).
  const V square = T::Add(T::Mul(x, x), T::Mul(y, y));
  const auto normal = T::And(T::template Compare<_CMP_GT_OQ>(square, T::Set(1e-300)),
                             T::template Compare<_CMP_LT_OQ>(square, T::Set(1e300)));
  const auto bits = T::Bits(square);
  const auto biasedK = T::template ShiftRight<52>(
      T::AddI(T::SubI(bits, T::SetI(0x3fe6a09e667f3bcd)), T::SetI(0x3ffLL << 52)));  // k + 1023
  const V m = T::FromBits(
      T::SubI(bits, T::template ShiftLeft<52>(T::SubI(biasedK, T::SetI(1023)))));
  const V k = T::Sub(T::FromBits(T::OrI(biasedK, T::SetI(0x4330000000000000))),
                     T::Set(0x1p52 + 1023));
  const V f = T::Sub(m, T::Set(1.0));  // exact
  const V r = T::Div(f, T::Add(f, T::Set(2.0)));
  const V w = T::Mul(r, r);
  const V atanh = T::Add(T::Mul(T::Mul(r, w), Polynomial<T>(kAtanh, w)), r);
  const V ln = T::Add(T::Mul(k, T::Set(0x1.62e42fefa39efp-1)), T::Add(atanh, atanh));
  V db = T::Mul(ln, T::Set(10 / 2.302585092994045684));
  const auto nearFloor = T::template Compare<_CMP_LT_OQ>(
      T::Abs(T::Sub(db, T::Set(kMagnitudeFloorDb))), T::Set(1e-3));
  db = T::Select(T::template Compare<_CMP_LT_OQ>(db, T::Set(kMagnitudeFloorDb)), db,
                 T::Set(kMagnitudeFloorDb));
  const auto dbUnsure = T::Or(T::Not(normal), T::Or(nearFloor, Unsure<T>(db)));

  // The angle of |x| + j·|y| from atan of u = a/b (a ≤ b the two magnitudes), or above
  // tan(π/8) as π/4 + atan((a − b)/(a + b)); then the quadrant and y's sign.
  const V ax = T::Abs(x), ay = T::Abs(y);
  const V a = T::Min(ax, ay), b = T::Max(ax, ay);
  const auto reduce =
      T::template Compare<_CMP_GT_OQ>(a, T::Mul(b, T::Set(0.41421356237309503)));
  const V u = T::Div(T::Select(reduce, a, T::Sub(a, b)), T::Select(reduce, b, T::Add(a, b)));
  const V z = T::Mul(u, u);
  V angle = T::Add(T::Mul(T::Mul(u, z), Polynomial<T>(kAtan, z)), u);
  angle = T::Add(angle, T::Zeroed(reduce, T::Set(std::numbers::pi / 4)));
  angle = T::Select(T::template Compare<_CMP_GT_OQ>(ay, ax), angle,
                    T::Sub(T::Set(std::numbers::pi / 2), angle));
  angle = T::Select(T::template Compare<_CMP_LT_OQ>(x, T::Set(0.0)), angle,
                    T::Sub(T::Set(std::numbers::pi), angle));
  const V degrees = T::Mul(angle, T::Set(180 / std::numbers::pi));
  const V phase = T::Xor(degrees, T::SignOf(y));
  // (min and max pass a NaN's partner on: a NaN is caught by x, y unordered.)
  const auto ordinary =
      T::And(T::And(T::template Compare<_CMP_GE_OQ>(b, T::Set(1e-300)),
                    T::template Compare<_CMP_LE_OQ>(b, T::Set(1e300))),
             T::And(T::template Compare<_CMP_ORD_Q>(x, y),
                    T::template Compare<_CMP_LT_OQ>(degrees, T::Set(179.999))));
  const auto phaseUnsure = T::Or(T::Not(ordinary), Unsure<T>(phase));
  return T::Store(db, phase, dbUnsure, phaseUnsure, row);
}

// Rows in groups of T::kLanes unknowns; the last few padded with ones. The marks of a
// group (2·kLanes bits, from a multiple of them) stay inside one word.
template <class T>
inline void ApproximateWith(const double* re, const double* im, int n, double* row,
                            std::uint64_t* unsure) {
  constexpr int kLanes = T::kLanes;
  for (int w = 0; w < kRowWords; ++w) unsure[w] = 0;
  int k = 1;
  for (; k + kLanes - 1 <= n; k += kLanes) {
    const auto j = std::size_t(2 * k - 2);
    unsure[j / 64] |= std::uint64_t(Group<T>(re + k, im + k, row + j)) << (j % 64);
  }
  if (k <= n) {
    double tailRe[kLanes], tailIm[kLanes], tailRow[2 * kLanes];
    for (int i = 0; i < kLanes; ++i) {
      tailRe[i] = i + k <= n ? re[k + i] : 1;
      tailIm[i] = i + k <= n ? im[k + i] : 0;
    }
    const unsigned bits = Group<T>(tailRe, tailIm, tailRow);
    const auto j = std::size_t(2 * k - 2);
    const int count = 2 * (n - k + 1);
    for (int i = 0; i < count; ++i) row[j + std::size_t(i)] = tailRow[i];
    unsure[j / 64] |= std::uint64_t(bits & ((1u << count) - 1)) << (j % 64);
  }
}

// Every operation above inlined into each of these, for its instruction set.
[[gnu::target("avx2"), gnu::flatten]] void ApproximateAvx2(const double* re, const double* im,
                                                           int n, double* row,
                                                           std::uint64_t* unsure) {
  ApproximateWith<Avx2>(re, im, n, row, unsure);
}
[[gnu::target(VORN_AVX512), gnu::flatten]] void ApproximateAvx512(const double* re,
                                                                  const double* im, int n,
                                                                  double* row,
                                                                  std::uint64_t* unsure) {
  ApproximateWith<Avx512>(re, im, n, row, unsure);
}
#undef VORN_AVX512

#endif

}  // namespace

bool frequency_row::Approximate(const double* re, const double* im, int n, double* row,
                                std::uint64_t* unsure, Method method) {
#if defined(VORN_ROW_VECTORS)
  if (method == Method::kFastest && __builtin_cpu_supports("avx512f") &&
      __builtin_cpu_supports("avx512dq")) {
    ApproximateAvx512(re, im, n, row, unsure);
    return true;
  }
  if (method != Method::kScalar && __builtin_cpu_supports("avx2")) {
    ApproximateAvx2(re, im, n, row, unsure);
    return true;
  }
#endif
  (void)re, (void)im, (void)n, (void)row, (void)unsure, (void)method;
  return false;
}

std::size_t frequency_row::WriteNumbers(const double* re, const double* im, int n, char* out,
                                        Method method) {
  std::array<double, 2 * kMaxUnknowns> row;
  std::array<std::uint64_t, kRowWords> unsure;
  if (!Approximate(re, im, n, row.data(), unsure.data(), method))
    return WriteScalar(re, im, n, out);
  for (int w = 0; w < kRowWords; ++w)
    for (std::uint64_t bits = unsure[std::size_t(w)]; bits != 0; bits &= bits - 1) {
      const int j = 64 * w + __builtin_ctzll(bits), k = j / 2 + 1;
      row[std::size_t(j)] = j % 2 == 0 ? MagnitudeDb(re[k], im[k]) : PhaseDegrees(re[k], im[k]);
    }
  return FormatRow(row.data(), 2 * n, out);
}

void FrequencyTable::WriteHeader(const Circuit& circuit) {
  char* out = writer_.Line(kLongestLine);
  frequencyColumn_.Reset();
  out = Put(out, "f ");
  for (int k = 1; k <= circuit.variableCount; ++k) {
    const std::string_view name = circuit.VariableTable[k].View();
    out = Put(out, "dB(");
    out = Put(out, name);
    out = Put(out, ") fase(");
    out = Put(out, name);
    out = Put(out, ") ");
  }
  *out++ = '\n';
  writer_.EndLine(out);
}

void FrequencyTable::WriteRow(double frequency, const double* re, const double* im, int n) {
  char* out = writer_.Line(kLongestLine);
  out += frequencyColumn_.Write(frequency, out);
  out += frequency_row::WriteNumbers(re, im, n, out);
  *out++ = '\n';
  writer_.EndLine(out);
}
