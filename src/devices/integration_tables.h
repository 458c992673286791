#pragma once

// Coefficients of the multistep integration methods, as exact fractions evaluated in double
// precision at compile time.
//
// Gear (backward differentiation), order o = 1..8:
//   x(n+1) = Σ α(o,k)·x(n−k), k = 0..o−1,  + β(o)·h·x′(n+1)
// Row o holds α(o,0..o−1) in columns 0..o−1 and β(o) in column o; row 0 is all zero.
//
// Adams-Moulton, order o = 1..5:
//   x(n+1) = x(n) + h·Σ b(o,k)·x′(n+1−k), k = 0..o−1
// Row o holds b(o,0), the weight of the new derivative, then b(o,1..o−1), the weights of the
// derivatives at the previous points, most recent first; row 0 is all zero.
//
// x(n−k) is row k of the SolutionHistory.

#include <array>

inline constexpr int kMaxGearOrder = 8;
inline constexpr int kMaxAdamsMoultonOrder = 5;

namespace integration_detail {
constexpr double Fraction(long numerator, long denominator) {
  return double(numerator) / double(denominator);
}
}  // namespace integration_detail

using GearTable = std::array<std::array<double, kMaxGearOrder + 1>, kMaxGearOrder + 1>;
using AdamsMoultonTable =
    std::array<std::array<double, kMaxAdamsMoultonOrder>, kMaxAdamsMoultonOrder + 1>;

inline constexpr GearTable kGearCoefficients = [] {
  using integration_detail::Fraction;
  return GearTable{{
      {},
      {Fraction(1, 1), Fraction(1, 1)},
      {Fraction(4, 3), Fraction(-1, 3), Fraction(2, 3)},
      {Fraction(18, 11), Fraction(-9, 11), Fraction(2, 11), Fraction(6, 11)},
      {Fraction(48, 25), Fraction(-36, 25), Fraction(16, 25), Fraction(-3, 25),
       Fraction(12, 25)},
      {Fraction(300, 137), Fraction(-300, 137), Fraction(200, 137), Fraction(-75, 137),
       Fraction(12, 137), Fraction(60, 137)},
      {Fraction(120, 49), Fraction(-150, 49), Fraction(400, 147), Fraction(-75, 49),
       Fraction(24, 49), Fraction(-10, 147), Fraction(20, 49)},
      {Fraction(980, 363), Fraction(-490, 121), Fraction(4900, 1089), Fraction(-1225, 363),
       Fraction(196, 121), Fraction(-490, 1089), Fraction(20, 363), Fraction(140, 363)},
      {Fraction(2240, 761), Fraction(-3920, 761), Fraction(15680, 2283), Fraction(-4900, 761),
       Fraction(3136, 761), Fraction(-3920, 2283), Fraction(320, 761), Fraction(-35, 761),
       Fraction(280, 761)},
  }};
}();

inline constexpr AdamsMoultonTable kAdamsMoultonCoefficients = [] {
  using integration_detail::Fraction;
  return AdamsMoultonTable{{
      {},
      {Fraction(1, 1)},
      {Fraction(1, 2), Fraction(1, 2)},
      {Fraction(5, 12), Fraction(8, 12), Fraction(-1, 12)},
      {Fraction(9, 24), Fraction(19, 24), Fraction(-5, 24), Fraction(1, 24)},
      {Fraction(251, 720), Fraction(646, 720), Fraction(-264, 720), Fraction(106, 720),
       Fraction(-19, 720)},
  }};
}();

// α(o,k): weight of history row k in the Gear formula of order o.
constexpr double GearAlpha(int o, int k) { return kGearCoefficients[o][k]; }
// β(o): weight of h·x′(n+1) in the Gear formula of order o.
constexpr double GearBeta(int o) { return kGearCoefficients[o][o]; }
// b(o,k): weight of x′(n+1−k) in the Adams-Moulton formula of order o.
constexpr double AdamsMoultonB(int o, int k) { return kAdamsMoultonCoefficients[o][k]; }
