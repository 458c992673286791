#include "engine/stamp_element.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/engine_fixture.h"

namespace {

TEST(StampElement, KnowsEveryKindLetterAndNoOther) {
  EngineFixture f;
  f.Node("1");
  f.Node("2");
  ASSERT_TRUE(f.Finish());
  for (const KindInfo& info : kKindTable) {
    Element e;
    const char name[] = {info.letter, '1', '\0'};
    e.name.Set(name);
    e.a = 1;
    e.b = 2;
    e.y = 'D';
    e.value[0] = 1;
    EXPECT_TRUE(StampElement(e, f.Context())) << info.letter;
  }
  Element unknown;
  unknown.name.Set("Z1");
  EXPECT_FALSE(StampElement(unknown, f.Context()));
}

}  // namespace

namespace {

// The kind table's facts agree with what the stamps do: a kind's matrix part depends on the
// step exactly as its reactive kind says (the frequency analysis takes C and Γ apart by it),
// and the matrix class follows the nonlinearity.
TEST(KindTable, ReactiveKindAndMatrixClassMatchTheStamps) {
  for (const KindInfo& info : kKindTable) {
    // Four nodes and two more unknowns for the extra currents, all away from zero.
    EngineFixture f;
    for (const char* node : {"1", "2", "3", "4", "5", "6"}) f.Node(node);
    ASSERT_TRUE(f.Finish());
    const int n = f.circuit->variableCount;
    for (int k = 1; k <= n; ++k) {
      f.engine->Approximation[k] = 0.3 * k + 0.1;
      f.engine->SolutionHistory[0][k] = 0.2 * k;
    }
    Element e;
    const char name[] = {info.letter, '1', '\0'};
    e.name.Set(name);
    e.a = 1;
    e.b = 2;
    e.c = 3;
    e.d = 4;
    e.x = 5;
    e.y = info.letter == 'V' || info.letter == 'I' ? 'D' : 6;
    e.value[0] = 1;
    e.value[1] = 1;
    // One stamp after the initial analysis at step h: the cells of its matrix part.
    const auto cells = [&](double h) {
      f.engine->system.n = n;
      f.engine->system.Clear();
      StampContext ctx = f.Context();
      ctx.analysisIndex = 1;
      ctx.h = h;
      Element copy = e;
      (void)StampElement(copy, ctx);
      std::vector<double> m;
      for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c) m.push_back(f.M(r, c));
      return m;
    };
    const std::vector<double> one = cells(1e-3), two = cells(2e-3);
    bool grows = false, shrinks = false;
    for (size_t k = 0; k < one.size(); ++k) {
      if (std::fabs(two[k]) > std::fabs(one[k]) * (1 + 1e-9)) grows = true;
      if (std::fabs(two[k]) < std::fabs(one[k]) * (1 - 1e-9)) shrinks = true;
    }
    const ReactiveKind seen = shrinks ? ReactiveKind::kInverse
                              : grows ? ReactiveKind::kProportional
                                      : ReactiveKind::kNotReactive;
    EXPECT_EQ(seen, info.reactive) << info.letter;

    const MatrixClass expected = info.nonlinear == Nonlinearity::kWhenPolynomial
                                     ? MatrixClass::kSameWhenLinear
                                 : info.nonlinear == Nonlinearity::kAlways || info.letter == 'X'
                                     ? MatrixClass::kVaries
                                     : info.matrix;
    EXPECT_EQ(info.matrix, expected) << info.letter;
    // Sources and the reactive kinds with a history carry a right-hand side; the rest of
    // the linear kinds stamp none.
    if (info.matrix == MatrixClass::kSame) {
      EXPECT_EQ(f.Rhs(1), 0.0) << info.letter;
      EXPECT_EQ(f.Rhs(2), 0.0) << info.letter;
    }
  }
}

}  // namespace
