// .FOUR against closed forms: a polynomial of a cosine has known harmonics; the phase is
// that of the sine; a run shorter than a period is refused.

#include "measure/fourier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(Fourier, PolynomialOfACosineHasItsClosedFormHarmonics) {
  // u = cos θ; y = u + 0.2 u² + 0.1 u³ = 0.1 + 1.075 cos θ + 0.1 cos 2θ + 0.025 cos 3θ.
  const double f = 1000;
  std::vector<double> t, y;
  for (int i = 0; i <= 4000; ++i) {
    t.push_back(i * 1e-6);
    const double u = std::cos(2 * kPi * f * t.back());
    y.push_back(u + 0.2 * u * u + 0.1 * u * u * u);
  }
  FourierResult r;
  std::string why;
  ASSERT_TRUE(Fourier({t.data(), y.data(), t.size()}, f, r, why)) << why;
  EXPECT_NEAR(r.dc, 0.1, 1e-5);
  const double amplitude[] = {0, 1.075, 0.1, 0.025, 0, 0, 0, 0, 0, 0};
  for (int k = 1; k <= 9; ++k) {
    EXPECT_NEAR(r.amplitude[size_t(k)], amplitude[k], 1e-4) << k;
    EXPECT_DOUBLE_EQ(r.frequency[size_t(k)], k * f);
  }
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(r.phase[size_t(k)], 90, 0.05) << k;  // cosines
  EXPECT_NEAR(r.normalized[2], 0.1 / 1.075, 1e-4);
  EXPECT_NEAR(r.thd, 100 * std::hypot(0.1, 0.025) / 1.075, 1e-3);
}

TEST(Fourier, SinePhaseAndRefusals) {
  std::vector<double> t, y;
  for (int i = 0; i <= 1000; ++i) {
    t.push_back(i * 2e-6);
    y.push_back(std::sin(2 * kPi * 1000 * t.back() - kPi / 6));  // −30°
  }
  FourierResult r;
  std::string why;
  ASSERT_TRUE(Fourier({t.data(), y.data(), t.size()}, 1000, r, why));
  EXPECT_NEAR(r.phase[1], -30, 0.01);
  EXPECT_NEAR(r.thd, 0, 1e-3);
  EXPECT_FALSE(Fourier({t.data(), y.data(), t.size()}, 100, r, why));  // 2 ms < 10 ms
  EXPECT_EQ(why, "a análise (0.002 s) é mais curta que um período da fundamental (0.01 s)");
  EXPECT_FALSE(Fourier({t.data(), y.data(), t.size()}, 0, r, why));
}

}  // namespace
