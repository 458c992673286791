#include "tools/gear_calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "shell/message_log.h"

namespace {

using Lines = std::vector<std::string>;

Lines Calculate(const std::string& eordem, bool sistemas = false, bool fracoes = false,
                GearControls* keep = nullptr) {
  GearControls local;
  GearControls& controls = keep ? *keep : local;
  controls.Eordem.SetText(eordem);
  controls.CBsistemas.SetChecked(sistemas);
  controls.CBfracoes.SetChecked(fracoes);
  MessageLog log;
  Button1Click(controls, log);
  return log.Lines();
}

// One listed coefficient: its decimal value and, when fractions were asked for, "num/den".
struct Listed {
  double value;
  std::string fraction;
};

// The coefficients a0..a(k−1), b listed under "Ordem k".
std::vector<Listed> Coefficients(const Lines& lines, int k) {
  std::vector<Listed> out;
  const std::string heading = "Ordem " + std::to_string(k);
  size_t i = 0;
  while (i < lines.size() && lines[i] != heading) ++i;
  for (++i; i < lines.size() && !lines[i].empty(); ++i) {
    const char* text = lines[i].c_str();
    if (text[0] != 'a' && text[0] != 'b') continue;  // system rows
    Listed c{0, ""};
    char fraction[64] = "";
    const char* value = std::strchr(text, '=') + 1;
    std::sscanf(value, "%lf (%63[^)])", &c.value, fraction);
    c.fraction = fraction;
    out.push_back(c);
  }
  return out;
}

// Backward differentiation formulas of orders 1..8: a0..a(k−1), then b.
struct Exact {
  int order;
  std::vector<double> coefficients;
};
const std::vector<Exact> kBackwardDifferentiation = {
    {1, {1, 1}},
    {2, {4. / 3, -1. / 3, 2. / 3}},
    {3, {18. / 11, -9. / 11, 2. / 11, 6. / 11}},
    {4, {48. / 25, -36. / 25, 16. / 25, -3. / 25, 12. / 25}},
    {5, {300. / 137, -300. / 137, 200. / 137, -75. / 137, 12. / 137, 60. / 137}},
    {6, {120. / 49, -150. / 49, 400. / 147, -75. / 49, 24. / 49, -10. / 147, 20. / 49}},
    {7, {980. / 363, -490. / 121, 4900. / 1089, -1225. / 363, 196. / 121, -490. / 1089,
         20. / 363, 140. / 363}},
    {8, {2240. / 761, -3920. / 761, 15680. / 2283, -4900. / 761, 3136. / 761, -3920. / 2283,
         320. / 761, -35. / 761, 280. / 761}},
};

TEST(GearCalculator, OrderOneIsBackwardEulerWithFractions) {
  EXPECT_EQ(Calculate("1", false, true), (Lines{"", "Ordem 1",
                                                "a0 =    1.000000000000000 (1/1)",
                                                "b =     1.000000000000000 (1/1)"}));
}

TEST(GearCalculator, OrderTwoListsThirdsAndKeepsDeterminant) {
  GearControls controls;
  EXPECT_EQ(Calculate("2", false, true, &controls),
            (Lines{"", "Ordem 1", "a0 =    1.000000000000000 (1/1)",
                   "b =     1.000000000000000 (1/1)", "", "Ordem 2",
                   "a0 =    1.333333333333333 (4/3)", "a1 =   -0.333333333333333 (-1/3)",
                   "b =     0.666666666666667 (2/3)"}));
  EXPECT_EQ(controls.work.n, 3);
  EXPECT_DOUBLE_EQ(controls.work.determinant, -3);
}

TEST(GearCalculator, SystemRowsOfOrderOne) {
  EXPECT_EQ(Calculate("1", true, false),
            (Lines{"", "Ordem 1", " +1     +0     +1    ", " +0     +1     +1    ",
                   "a0 =    1.000000000000000", "b =     1.000000000000000"}));
}

TEST(GearCalculator, FractionsOfOrdersThreeAndSix) {
  const Lines lines = Calculate("6", false, true);
  const std::vector<std::pair<int, std::vector<std::string>>> expected = {
      {3, {"18/11", "-9/11", "2/11", "6/11"}},
      {6, {"120/49", "-150/49", "400/147", "-75/49", "24/49", "-10/147", "20/49"}},
  };
  for (const auto& [order, fractions] : expected) {
    std::vector<std::string> listed;
    for (const Listed& c : Coefficients(lines, order)) listed.push_back(c.fraction);
    EXPECT_EQ(listed, fractions) << "order " << order;
  }
}

// From order 8 the determinant passes 2^53, so x·D is no longer a whole number and the
// fractions stay large; the decimals are still those of the exact formulas.
TEST(GearCalculator, DecimalsFollowExactCoefficientsWhileOrderEightFractionsStayLarge) {
  const Lines lines = Calculate("8", false, true);
  for (const Exact& row : kBackwardDifferentiation) {
    const std::vector<Listed> listed = Coefficients(lines, row.order);
    ASSERT_EQ(listed.size(), row.coefficients.size()) << "order " << row.order;
    for (size_t i = 0; i < listed.size(); ++i) {
      EXPECT_NEAR(listed[i].value, row.coefficients[i], 1e-10)
          << "order " << row.order << " coefficient " << i;
    }
  }
  for (const Listed& c : Coefficients(lines, 8)) {
    double num = 0, den = 0;
    ASSERT_EQ(std::sscanf(c.fraction.c_str(), "%lf/%lf", &num, &den), 2) << c.fraction;
    EXPECT_GT(std::fabs(den), 1e12) << c.fraction;
    EXPECT_NEAR(num / den, c.value, 1e-12) << c.fraction;
  }
}

TEST(GearCalculator, EordemTextChoosesHighestOrder) {
  struct Case {
    const char* text;
    int orders;
  };
  const Case cases[] = {{"25", 10}, {"10", 10}, {"8", 8},  {"3.9", 3}, {" 2x", 2},
                        {"0", 0},   {"-3", 0},  {"", 0},   {"abc", 0}};
  for (const Case& c : cases) {
    const Lines lines = Calculate(c.text);
    int headings = 0;
    for (const std::string& line : lines) {
      if (line.starts_with("Ordem ")) {
        ++headings;
        EXPECT_EQ(line, "Ordem " + std::to_string(headings)) << "text \"" << c.text << "\"";
      }
    }
    EXPECT_EQ(headings, c.orders) << "text \"" << c.text << "\"";
    if (c.orders == 0) {
      EXPECT_TRUE(lines.empty()) << "text \"" << c.text << "\"";
    }
  }
}

TEST(SolveCoefficientSystem, PivotsByRowExchangeAndTracksDeterminantSign) {
  GearWorkspace work;
  work.n = 2;  // y = 2, x = 3 written with a zero first pivot
  work.system[1] = {0, 0, 1, 2};
  work.system[2] = {0, 1, 0, 3};
  MessageLog log;
  EXPECT_EQ(SolveCoefficientSystem(work, log), 0);
  EXPECT_DOUBLE_EQ(work.system[1][3], 3);
  EXPECT_DOUBLE_EQ(work.system[2][3], 2);
  EXPECT_DOUBLE_EQ(work.determinant, -1);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(SolveCoefficientSystem, SingularSystemLogsPivotAndReturnsOne) {
  GearWorkspace work;
  work.n = 2;
  work.system[1] = {0, 1, 2, 1};
  work.system[2] = {0, 2, 4, 1};
  MessageLog log;
  EXPECT_EQ(SolveCoefficientSystem(work, log), 1);
  EXPECT_EQ(log.Lines(), (Lines{"Sistema singular. Pivot=0"}));
}

TEST(ReduceFraction, RoundsThenDividesCommonSmallPrimes) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double u, w;
    double num, den;
  };
  const Case cases[] = {
      {-4, -3, 4, 3},            // sign moves to the numerator
      {3.6, -5.4, -4, 5},        // rounded to the nearest whole number first
      {2 * 2 * 3 * 29, 2 * 3 * 3 * 29, 2, 3},
      {31 * 2, 31 * 3, 62, 93},  // factors above 29 stay
      {0, -6, 0, 1},
      // Issue 9: these have no reduced form and used to divide for ever.
      {0, 0, 0, 0},
      {0.3, -0.4, 0, 0},
      {kInf, 1, kInf, 1},
      {kInf, 0, kInf, 0},
      {-kInf, kInf, -kInf, kInf},
  };
  for (const Case& c : cases) {
    const Fraction f = ReduceFraction(c.u, c.w);
    EXPECT_EQ(f.numerator, c.num) << c.u << "/" << c.w;
    EXPECT_EQ(f.denominator, c.den) << c.u << "/" << c.w;
  }
}

}  // namespace
