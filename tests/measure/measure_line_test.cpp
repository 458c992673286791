// The .MEAS and .FOUR lines as written, in any case and spacing, and their refusals.

#include "measure/measure_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The spec is reset before each form, so that a field left by the previous line cannot satisfy a
// check on the next one.
TEST(MeasureLine, Forms) {
  MeasureSpec s;
  std::string why;
  // The text starts after the directive word. Lower-case "tran", the blanks around "=" and the
  // unit in "2ms" must all be accepted, the last giving 2e-3.
  ASSERT_TRUE(ParseMeasureLine(" tran vmax MAX v(2) FROM=1m to = 2ms", s, why)) << why;
  EXPECT_EQ(s.analysis, MeasureAnalysis::kTran);
  EXPECT_EQ(s.name, "vmax");
  EXPECT_EQ(s.kind, MeasureKind::kStatistic);
  EXPECT_EQ(s.statistic, Statistic::kMax);
  EXPECT_EQ(s.column, "v(2)");
  EXPECT_TRUE(s.hasFrom && s.hasTo);
  EXPECT_DOUBLE_EQ(s.from, 1e-3);
  EXPECT_DOUBLE_EQ(s.to, 2e-3);

  s = {};
  // Options belong to the side they follow: TD=1n and FALL=1 come before TARG and go to trig,
  // RISE=LAST goes to targ. Blanks inside the parentheses are dropped, so "v( in )" becomes
  // "v(in)".
  ASSERT_TRUE(ParseMeasureLine(
      " TRAN atraso TRIG v( in ) VAL=2.5 TD=1n FALL=1 TARG v(saida) VAL=2.5 RISE=LAST", s, why))
      << why;
  EXPECT_EQ(s.kind, MeasureKind::kTrigTarg);
  EXPECT_EQ(s.trig.column, "v(in)");
  EXPECT_DOUBLE_EQ(s.trig.value, 2.5);
  EXPECT_DOUBLE_EQ(s.trig.td, 1e-9);
  EXPECT_EQ(s.trig.choice.edge, Edge::kFall);
  EXPECT_EQ(s.targ.column, "v(saida)");
  EXPECT_TRUE(s.targ.choice.last);
  EXPECT_EQ(s.targ.choice.edge, Edge::kRise);

  s = {};
  // WHEN has no fields of its own: its condition is kept in trig, with the column as written,
  // "dB(2)" and not in lower case.
  ASSERT_TRUE(ParseMeasureLine(" AC fc WHEN dB(2) = -3.0103 CROSS=2", s, why)) << why;
  EXPECT_EQ(s.analysis, MeasureAnalysis::kAc);
  EXPECT_EQ(s.kind, MeasureKind::kWhen);
  EXPECT_EQ(s.trig.column, "dB(2)");
  EXPECT_DOUBLE_EQ(s.trig.value, -3.0103);
  EXPECT_EQ(s.trig.choice.count, 2);

  s = {};
  // When the right side is a column instead of a number it goes to trig.against. LAST is also
  // accepted alone, without RISE=, FALL= or CROSS=.
  ASSERT_TRUE(ParseMeasureLine(" tran t0 when v(2)=v(1) LAST", s, why)) << why;
  EXPECT_EQ(s.trig.against, "v(1)");
  EXPECT_TRUE(s.trig.choice.last);

  s = {};
  // Two columns are in play: column is the one to be read, i(V1), and trig holds the condition
  // that says where, v(2)=1.
  ASSERT_TRUE(ParseMeasureLine(" DC y FIND i(V1) WHEN v(2)=1 RISE=2", s, why)) << why;
  EXPECT_EQ(s.kind, MeasureKind::kFindWhen);
  EXPECT_EQ(s.column, "i(V1)");
  EXPECT_EQ(s.trig.column, "v(2)");

  s = {};
  // AT= has two homes: after FIND it fills the spec's own at, while after TRIG, in the next case,
  // it marks trig.hasAt.
  ASSERT_TRUE(ParseMeasureLine(" TRAN y FIND v(2) AT=2m", s, why)) << why;
  EXPECT_EQ(s.kind, MeasureKind::kFindAt);
  EXPECT_DOUBLE_EQ(s.at, 2e-3);

  s = {};
  ASSERT_TRUE(ParseMeasureLine(" TRAN d TRIG AT=1m TARG v(2) VAL=0.5", s, why)) << why;
  EXPECT_TRUE(s.trig.hasAt);

  // Quotes, braces and no delimiters at all must give the same expression, with the delimiters
  // removed and the inner blanks kept.
  for (const char* text : {" TRAN r PARAM='tr / tau'", " tran r param = {tr / tau}",
                           " TRAN r PARAM=tr / tau"}) {
    s = {};
    ASSERT_TRUE(ParseMeasureLine(text, s, why)) << text << ": " << why;
    EXPECT_EQ(s.kind, MeasureKind::kParam);
    EXPECT_EQ(s.name, "r");
    EXPECT_EQ(s.expression, "tr / tau");
  }

  FourierSpec f;
  ASSERT_TRUE(ParseFourierLine(" 1k v(2) v( 3 ) saida", f, why)) << why;
  EXPECT_DOUBLE_EQ(f.fundamental, 1000);
  EXPECT_EQ(f.columns, (std::vector<std::string>{"v(2)", "v(3)", "saida"}));
}

// name is what the spec must hold after the refusal. Once read it stays, so that a message can say
// which measure failed; it is empty when the line is refused earlier. In " TRAN PARAM=1" the
// PARAM= must not be taken for the name.
TEST(MeasureLine, Refusals) {
  const struct {
    const char* text;
    const char* name;
    const char* reason;
  } cases[] = {
      {" OP x MAX v(2)", "", "análise OP desconhecida (TRAN, AC ou DC)"},
      {" TRAN", "", "falta o nome da medida"},
      {" TRAN x", "x", "falta o tipo da medida"},
      {" TRAN x MEDIAN v(2)", "x",
       "tipo de medida MEDIAN desconhecido (MIN, MAX, PP, AVG, RMS, INTEG, TRIG, WHEN, FIND ou "
       "PARAM)"},
      {" TRAN x MAX", "x", "falta a coluna"},
      {" TRAN x MAX v(2) FROM=abc", "x", "número inválido: abc"},
      {" TRAN x MAX v(2) AT=1", "x", "palavra inesperada: AT=1"},
      {" TRAN x TRIG v(1) VAL=1", "x", "falta TARG"},
      {" TRAN x TRIG v(1) TARG v(2) VAL=1", "x", "falta VAL= depois de v(1)"},
      {" TRAN x WHEN v(2)", "x", "WHEN pede coluna=valor (v(2))"},
      {" TRAN x WHEN v(2)=1 RISE=0", "x", "RISE= tem que ser um número inteiro positivo ou LAST"},
      {" TRAN x WHEN v(2)=1 CROSS=1.5", "x",
       "CROSS= tem que ser um número inteiro positivo ou LAST"},
      {" TRAN x FIND v(2)", "x", "falta AT= ou WHEN depois de FIND"},
      {" TRAN x PARAM=", "x", "falta a expressão depois de PARAM="},
      {" TRAN PARAM=1", "", "falta o nome da medida"},
  };
  // A fresh spec for each line, or the name from the case before could hide one that was not read.
  for (const auto& k : cases) {
    MeasureSpec s;
    std::string why;
    EXPECT_FALSE(ParseMeasureLine(k.text, s, why)) << k.text;
    EXPECT_EQ(why, k.reason) << k.text;
    EXPECT_EQ(s.name, k.name) << k.text;
  }
  FourierSpec f;
  std::string why;
  // A frequency without a column, a negative frequency and a blank line are each refused; for the
  // blank one just the refusal is checked, not its wording.
  EXPECT_FALSE(ParseFourierLine(" 1k", f, why));
  EXPECT_EQ(why, "falta a coluna depois da frequência fundamental");
  EXPECT_FALSE(ParseFourierLine(" -1 v(2)", f, why));
  EXPECT_EQ(why, "a frequência fundamental tem que ser positiva");
  EXPECT_FALSE(ParseFourierLine(" ", f, why));
}

}  // namespace
