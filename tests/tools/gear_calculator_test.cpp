/*
 * Checks the derivation of Gear (BDF) coefficients at three levels: the listing that a button
 * click writes to the log, the linear system behind it, and the reduction to fractions. Calculate
 * plays one click from the form's three inputs and returns the logged lines, which Coefficients
 * can parse back into numbers. The more direct tests build or fill a GearWorkspace, solve it in
 * place and read the solution from its right-hand column. Results are compared with known
 * fractions or with kGearCoefficients, the engine's own table.
 */
#include "tools/gear_calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "devices/integration_tables.h"
#include "foundation/message_log.h"

namespace {

using Lines = std::vector<std::string>;

// Each call has its own log, so the lines come from one click alone. Passing `keep` runs the click
// on the caller's controls, whose `work` can then be inspected; with nullptr a local set is used
// and dropped.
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
  // The first ++i steps over the heading. If the heading is absent, i already equals the size, so
  // the body never runs and the result is empty.
  for (++i; i < lines.size() && !lines[i].empty(); ++i) {
    const char* text = lines[i].c_str();
    if (text[0] != 'a' && text[0] != 'b') continue;  // system rows
    Listed c{0, ""};
    char fraction[64] = "";
    const char* value = std::strchr(text, '=') + 1;
    // "a1 =   -0.333333333333333 (-1/3)" gives -0.333333333333333 and "-1/3". Without fractions
    // only the number converts and `fraction` keeps its initial "". The width 63 leaves room for
    // the terminator.
    std::sscanf(value, "%lf (%63[^)])", &c.value, fraction);
    c.fraction = fraction;
    out.push_back(c);
  }
  return out;
}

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
  // Order k has k+1 unknowns, here a0, a1 and b. The determinant is negative, so a0·D = 4/3·(-3) =
  // -4 and the listed 4/3 also depends on -4/-3 losing both signs.
  EXPECT_EQ(controls.work.n, 3);
  EXPECT_DOUBLE_EQ(controls.work.determinant, -3);
}

TEST(GearCalculator, SystemRowsOfOrderOne) {
  // Each system row shows the factors of a0 and b, then the right-hand side: 1·a0 + 0·b = 1 and
  // 0·a0 + 1·b = 1. Trailing blanks are part of the comparison.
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
  // One click for order 6 lists the lower orders too, so both cases read the same lines. The last
  // fraction of each is b; the others sum to 1, as in 18/11 - 9/11 + 2/11.
  for (const auto& [order, fractions] : expected) {
    std::vector<std::string> listed;
    for (const Listed& c : Coefficients(lines, order)) listed.push_back(c.fraction);
    EXPECT_EQ(listed, fractions) << "order " << order;
  }
}

// The derivation reproduces the coefficients the engine integrates with.
TEST(GearCalculator, AgreesWithEngineGearTable) {
  GearWorkspace work;
  MessageLog log;
  for (int order = 1; order <= kMaxGearOrder; ++order) {
    // The workspace is reused, so each build has to replace what the previous solve left in it.
    BuildCoefficientSystem(work, order);
    ASSERT_EQ(SolveCoefficientSystem(work, log), 0) << "order " << order;
    for (int i = 0; i <= order; ++i) {  // a0..a(order−1), then b
      const double expected = kGearCoefficients[order][i];
      // Rows and columns count from 1: unknown i is in row i+1 and the solution in column n+1 =
      // order+2. For order 2, b (i = 2) is system[3][4]. The tolerance is relative to the expected
      // size.
      EXPECT_NEAR(work.system[i + 1][order + 2], expected, 1e-10 * std::fabs(expected))
          << "order " << order << " coefficient " << i;
    }
  }
  EXPECT_TRUE(log.Lines().empty());
}

// From order 8 the determinant passes 2^53, so x·D is no longer a whole number and the
// fractions stay large; the decimals are still those of the exact formulas.
TEST(GearCalculator, OrderEightFractionsStayLargeWhileDecimalsStayExact) {
  const std::vector<Listed> listed = Coefficients(Calculate("8", false, true), 8);
  // Eight a's and one b; a fatal check, because the loop indexes the table by position.
  ASSERT_EQ(listed.size(), 9u);
  for (size_t i = 0; i < listed.size(); ++i) {
    const Listed& c = listed[i];
    EXPECT_NEAR(c.value, kGearCoefficients[8][i], 1e-10) << "coefficient " << i;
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
  // "25" is capped at 10, "3.9" counts as 3, and " 2x" as 2 despite the leading blank and the
  // trailing letter.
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
      EXPECT_EQ(lines.size(), 1u) << "text \"" << c.text << "\"";  // the refusal only
    }
  }
}

// Issue 30: a text that is no number, an order below 1 and one over the limit were taken
// in silence (nothing, nothing, 10). Each is said once, before what is computed.
TEST(GearCalculator, EveryRefusedOrCappedOrderIsSaid) {
  struct Case {
    const char* text;
    const char* said;  // nullptr: nothing is said
  };
  // Text without a leading number is quoted back as typed, while a number outside 1 to 10 is
  // repeated as a number. " 3.9" runs as order 3 without a message.
  const Case cases[] = {
      {"abc", "Máxima ordem \"abc\" não é um número inteiro: nada foi calculado."},
      {"", "Máxima ordem \"\" não é um número inteiro: nada foi calculado."},
      {"0", "Máxima ordem 0: nada foi calculado (as ordens vão de 1 a 10)."},
      {"-3", "Máxima ordem -3: nada foi calculado (as ordens vão de 1 a 10)."},
      {"30", "Máxima ordem 30 acima do limite de 10: calculadas as ordens 1 a 10."},
      {"11", "Máxima ordem 11 acima do limite de 10: calculadas as ordens 1 a 10."},
      {"10", nullptr},
      {"1", nullptr},
      {" 3.9", nullptr},
  };
  for (const Case& c : cases) {
    const Lines lines = Calculate(c.text);
    ASSERT_FALSE(lines.empty()) << c.text;
    if (c.said == nullptr) {
      EXPECT_EQ(lines.front(), "") << c.text;  // the first order's empty line, as before
    } else {
      EXPECT_EQ(lines.front(), c.said);
    }
  }
}

TEST(SolveCoefficientSystem, PivotsByRowExchangeAndTracksDeterminantSign) {
  GearWorkspace work;
  work.n = 2;  // y = 2, x = 3 written with a zero first pivot
  // Element 0 is padding for the 1-based columns; then come the factors of x and y and the
  // right-hand side. Row 1 reads 0·x + 1·y = 2.
  work.system[1] = {0, 0, 1, 2};
  work.system[2] = {0, 1, 0, 3};
  MessageLog log;
  EXPECT_EQ(SolveCoefficientSystem(work, log), 0);
  EXPECT_DOUBLE_EQ(work.system[1][3], 3);
  EXPECT_DOUBLE_EQ(work.system[2][3], 2);
  // The matrix is the identity with its rows swapped, so the single exchange turns the determinant
  // from 1 into -1.
  EXPECT_DOUBLE_EQ(work.determinant, -1);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(SolveCoefficientSystem, SingularSystemLogsPivotAndReturnsOne) {
  GearWorkspace work;
  work.n = 2;
  // The left side is twice row 1, so eliminating with either row leaves 0 as the second pivot,
  // whatever the right-hand sides are.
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
  // 3.6/-5.4 rounds to 4/-5 and becomes -4/5. The third case, 348/522, loses the common factors 2,
  // 3 and 29 and leaves 2/3.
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
    // Exact comparison works here: the finite results are whole numbers, equal infinities compare
    // equal, and a zero matches whichever sign it carries.
    EXPECT_EQ(f.numerator, c.num) << c.u << "/" << c.w;
    EXPECT_EQ(f.denominator, c.den) << c.u << "/" << c.w;
  }
}

}  // namespace
