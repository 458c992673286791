// The expressions of PARAM=: precedence, signs, suffixes, names of earlier measures, and
// the refusals.

#include "measure/expression.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Plays the part of the earlier measures: it knows tau = 1e-3 and tr = 2.197e-3. An unknown name
// returns false with the reason, which the evaluator is expected to pass on unchanged.
bool Names(std::string_view name, double& value, std::string& reason) {
  if (name == "tau") {
    value = 1e-3;
    return true;
  }
  if (name == "tr") {
    value = 2.197e-3;
    return true;
  }
  reason = "não há medida chamada " + std::string(name);
  return false;
}

// The chains fix the grouping from the left: 8/4/2 is (8/4)/2 = 1, where grouping from the right
// would give 4, and 2-3-4 is -5, not 3.
TEST(Expression, Values) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1+2*3", 7},        {"(1+2)*3", 9},       {"8/4/2", 1},         {"2-3-4", -5},
      {"-2*-3", 6},        {"+4", 4},            {"1k/2", 500},        {"10ms", 0.01},
      {"2.5MEG", 2.5e6},   {"1e-3*tr/tau", 2.197e-3}, {" tr / tau ", 2.197},  {"3u+1n", 3.001e-6},
  };
  for (const auto& k : cases) {
    double v = 0;
    std::string why;
    ASSERT_TRUE(EvaluateExpression(k.text, Names, v, why)) << k.text << ": " << why;
    // The tolerance is relative above 1 and absolute below it: 2.5e-6 for 2.5MEG, but 1e-12 for
    // 3.001e-6.
    EXPECT_NEAR(v, k.value, 1e-12 * std::max(1.0, std::abs(k.value))) << k.text;
  }
}

TEST(Expression, Refusals) {
  const struct {
    const char* text;
    const char* reason;
    bool syntax;  // found by CheckExpression, as the line is read
  } cases[] = {
      {"1/0", "divisão por zero", false},
      {"tau/(tr-tr)", "divisão por zero", false},
      {"x+1", "não há medida chamada x", false},
      {"(1+2", "falta \")\"", true},
      {"1+", "expressão incompleta", true},
      {"2 3", "expressão inválida perto de \"3\"", true},
      {"tau*(tr", "falta \")\"", true},
      {"1..2", "expressão inválida perto de \".2\"", true},
      {"", "expressão incompleta", true},
  };
  for (const auto& k : cases) {
    // 42 is a marker: a refused expression must leave the caller's value untouched, even when part
    // of it was already worked out, as in "2 3".
    double v = 42;
    std::string why;
    EXPECT_FALSE(EvaluateExpression(k.text, Names, v, why)) << k.text;
    EXPECT_EQ(why, k.reason) << k.text;
    EXPECT_EQ(v, 42) << k.text;
    std::string syntax;
    // CheckExpression gets no name lookup, so it can judge the syntax alone. It must accept "1/0"
    // and "x+1", which fail later in evaluation, and must give the same reason as evaluation for
    // the rest.
    EXPECT_EQ(CheckExpression(k.text, syntax), !k.syntax) << k.text;
    if (k.syntax) {
      EXPECT_EQ(syntax, k.reason) << k.text;
    }
  }
  // Names and divisions are the evaluation's: the syntax of these is sound.
  std::string why;
  for (const char* text : {"a/(b-1)", "x+1", "-(tau)/tr*2", "1/0"})
    EXPECT_TRUE(CheckExpression(text, why)) << text << ": " << why;
}

}  // namespace
