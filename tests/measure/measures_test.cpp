// The measures over a curve against closed forms: an RC step's time constant and rise time,
// a sine's RMS, mean and extremes, interpolation between rows, the crossing choices, and
// the refusals.

#include "measure/measures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

struct Sampled {
  std::vector<double> x, y;
  CurveView View() const { return {x.data(), y.data(), x.size()}; }
};

template <typename F>
Sampled Sample(double from, double to, int points, F f) {
  Sampled s;
  for (int i = 0; i < points; ++i) {
    const double x = from + (to - from) * i / (points - 1);
    s.x.push_back(x);
    s.y.push_back(f(x));
  }
  return s;
}

TEST(Measures, RcStepGivesTauByWhenAndTwoPointTwoTauByTenToNinety) {
  const double tau = 1e-3;
  const Sampled rc = Sample(0, 5e-3, 5001, [&](double t) { return 1 - std::exp(-t / tau); });
  const CurveView c = rc.View();
  std::string why;
  double at63 = 0, t10 = 0, t90 = 0;
  ASSERT_TRUE(FindCrossing(c, 1 - std::exp(-1.0), {}, WholeBand(c), "v(2)", at63, why)) << why;
  EXPECT_NEAR(at63, tau, tau * 1e-6);
  ASSERT_TRUE(FindCrossing(c, 0.1, {Edge::kRise, 1, false}, WholeBand(c), "v(2)", t10, why));
  ASSERT_TRUE(FindCrossing(c, 0.9, {Edge::kRise, 1, false}, WholeBand(c), "v(2)", t90, why));
  EXPECT_NEAR(t90 - t10, tau * std::log(9.0), tau * 1e-6);  // 2.197 τ
}

TEST(Measures, SineStatisticsOverWholePeriods) {
  const double a = 2, offset = 0.5, f = 1000;
  const Sampled s =
      Sample(0, 3e-3, 3001, [&](double t) { return offset + a * std::sin(2 * kPi * f * t); });
  const CurveView c = s.View();
  const struct {
    Statistic statistic;
    double expected;
  } cases[] = {
      {Statistic::kMax, offset + a},
      {Statistic::kMin, offset - a},
      {Statistic::kPp, 2 * a},
      {Statistic::kAvg, offset},
      {Statistic::kRms, std::sqrt(offset * offset + a * a / 2)},
      {Statistic::kInteg, offset * 3e-3},
  };
  for (const auto& k : cases) {
    double value = 0;
    std::string why;
    ASSERT_TRUE(MeasureStatistic(c, k.statistic, WholeBand(c), value, why)) << why;
    EXPECT_NEAR(value, k.expected, 1e-5) << int(k.statistic);
  }
  // A band of one period inside the run, its ends between rows.
  double rms = 0;
  std::string why;
  ASSERT_TRUE(MeasureStatistic(c, Statistic::kRms, {1.00005e-3, 2.00005e-3}, rms, why));
  EXPECT_NEAR(rms, std::sqrt(offset * offset + a * a / 2), 1e-5);
}

TEST(Measures, BandEndsAndValuesBetweenRowsAreInterpolated) {
  // Rows at 0, 1, 2 of y = x²: the curve between them is straight.
  const std::vector<double> x{0, 1, 2}, y{0, 1, 4};
  const CurveView c{x.data(), y.data(), 3};
  std::string why;
  double v = 0;
  ASSERT_TRUE(ValueAt(c, 1.5, v, why));
  EXPECT_DOUBLE_EQ(v, 2.5);
  ASSERT_TRUE(MeasureStatistic(c, Statistic::kMax, {0.25, 1.5}, v, why));
  EXPECT_DOUBLE_EQ(v, 2.5);
  ASSERT_TRUE(MeasureStatistic(c, Statistic::kMin, {0.25, 1.5}, v, why));
  EXPECT_DOUBLE_EQ(v, 0.25);
  ASSERT_TRUE(MeasureStatistic(c, Statistic::kInteg, {0.5, 1.5}, v, why));
  EXPECT_DOUBLE_EQ(v, 0.5 * (0.5 + 1) / 2 + 0.5 * (1 + 2.5) / 2);
  // A sweep that runs downwards (a DC sweep from 2 to 0) measures the same.
  const std::vector<double> xd{2, 1, 0}, yd{4, 1, 0};
  ASSERT_TRUE(ValueAt({xd.data(), yd.data(), 3}, 1.5, v, why));
  EXPECT_DOUBLE_EQ(v, 2.5);
}

TEST(Measures, BandPastTheRowsIsCutToThemAndOneThatMissesThemIsRefused) {
  // y = x over 0..5, rising, and the same rows falling (a DC sweep downwards): a band past
  // either end is measured over the rows inside it, AVG and RMS over that width.
  const Sampled up = Sample(0, 5, 51, [](double x) { return x; });
  Sampled down = up;
  std::reverse(down.x.begin(), down.x.end());
  std::reverse(down.y.begin(), down.y.end());
  const struct {
    Band band;
    Statistic statistic;
    double expected;  // NaN: refused
  } cases[] = {
      {{1, 7}, Statistic::kMax, 5},      {{1, 7}, Statistic::kAvg, 3},
      {{1, 7}, Statistic::kInteg, 12},   {{-1, 2}, Statistic::kMin, 0},
      {{-1, 2}, Statistic::kAvg, 1},     {{-1, 9}, Statistic::kAvg, 2.5},
      {{-1, 9}, Statistic::kRms, 5 / std::sqrt(3.0)},
      {{5, 8}, Statistic::kMax, 5},      {{-2, 0}, Statistic::kAvg, 0},  // one row touched
      {{6, 8}, Statistic::kMax, NAN},    {{-3, -1}, Statistic::kMin, NAN},
  };
  for (const Sampled* s : {&up, static_cast<const Sampled*>(&down)})
    for (const auto& k : cases) {
      double v = 0;
      std::string why;
      const bool made = MeasureStatistic(s->View(), k.statistic, k.band, v, why);
      ASSERT_EQ(made, !std::isnan(k.expected)) << k.band.from << " " << k.band.to << " " << why;
      if (made) {
        EXPECT_NEAR(v, k.expected, 1e-3) << k.band.from << " " << k.band.to;
      }
    }
  // A crossing looked for in a band past the end is found inside the rows; one in a band
  // beyond them is refused the same way.
  double x = 0;
  std::string why;
  ASSERT_TRUE(FindCrossing(up.View(), 4.25, {}, {-1, 9}, "v(2)", x, why)) << why;
  EXPECT_DOUBLE_EQ(x, 4.25);
  EXPECT_FALSE(FindCrossing(up.View(), 4.25, {}, {6, 9}, "v(2)", x, why));
  EXPECT_EQ(why, "o intervalo de 6 a 9 fica fora da análise, que vai de 0 a 5");
}

TEST(Measures, CrossingChoicesCountTheirOwnKind) {
  // sin over three periods: rises through 0.5 at 1/12, 13/12, 25/12; falls at 5/12, 17/12, 29/12.
  const Sampled s = Sample(0, 3, 30001, [](double t) { return std::sin(2 * kPi * t); });
  const CurveView c = s.View();
  const struct {
    CrossingChoice choice;
    double td;
    double expected;
  } cases[] = {
      {{Edge::kRise, 1, false}, 0, 1.0 / 12},  {{Edge::kRise, 2, false}, 0, 13.0 / 12},
      {{Edge::kFall, 1, false}, 0, 5.0 / 12},  {{Edge::kCross, 2, false}, 0, 5.0 / 12},
      {{Edge::kCross, 3, false}, 0, 13.0 / 12}, {{Edge::kRise, 1, true}, 0, 25.0 / 12},
      {{Edge::kCross, 1, true}, 0, 29.0 / 12}, {{Edge::kRise, 1, false}, 0.5, 13.0 / 12},
  };
  for (const auto& k : cases) {
    Band band = WholeBand(c);
    band.from = std::max(band.from, k.td);
    double x = 0;
    std::string why;
    ASSERT_TRUE(FindCrossing(c, 0.5, k.choice, band, "v(1)", x, why)) << ChoiceText(k.choice);
    EXPECT_NEAR(x, k.expected, 1e-6) << ChoiceText(k.choice) << " td " << k.td;
  }
}

TEST(Measures, RefusalsSayWhy) {
  const Sampled s = Sample(0, 1, 11, [](double t) { return t; });
  const CurveView c = s.View();
  double v = 0;
  std::string why;
  EXPECT_FALSE(FindCrossing(c, 2, {}, WholeBand(c), "v(2)", v, why));
  EXPECT_EQ(why, "v(2) não cruza 2 (CROSS=1)");
  EXPECT_FALSE(FindCrossing(c, 0.5, {Edge::kRise, 2, false}, WholeBand(c), "v(2)", v, why));
  EXPECT_EQ(why, "v(2) cruza 0.5 só 1 vez(es) (RISE=2)");
  EXPECT_FALSE(FindCrossing(c, 0.5, {Edge::kFall, 1, false}, WholeBand(c), "v(2)", v, why));
  EXPECT_FALSE(MeasureStatistic(c, Statistic::kMax, {1.5, 2}, v, why));
  EXPECT_EQ(why, "o intervalo de 1.5 a 2 fica fora da análise, que vai de 0 a 1");
  EXPECT_FALSE(MeasureStatistic(c, Statistic::kMax, {0.6, 0.4}, v, why));
  EXPECT_EQ(why, "FROM=0.6 está depois de TO=0.4");
  EXPECT_FALSE(ValueAt(c, -1, v, why));
  EXPECT_EQ(why, "-1 está fora da análise, que vai de 0 a 1");
  // The ends themselves are inside.
  EXPECT_TRUE(ValueAt(c, 1, v, why));
  EXPECT_TRUE(MeasureStatistic(c, Statistic::kAvg, {0, 1}, v, why));
  EXPECT_DOUBLE_EQ(v, 0.5);
}

}  // namespace
