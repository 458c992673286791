// The sparse LU of the frequency analysis against the dense elimination, and every choice
// of pivot it can meet: random sparse systems refactored along kept pivots, a kept pivot
// that becomes too small, structural zeros on the diagonal, singular and nearly singular
// systems.

#include "frequency/sparse_lu.h"

#include <gtest/gtest.h>

#include <bit>
#include <complex>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "foundation/message_log.h"
#include "frequency/complex_system.h"

namespace {

using Complex = std::complex<double>;

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// G and C of a system (A = G + jωC), the excitation, and both solvers' answers.
struct Fixture {
  std::unique_ptr<SparseComplexLu::Cells> g = std::make_unique<SparseComplexLu::Cells>();
  std::unique_ptr<SparseComplexLu::Cells> c = std::make_unique<SparseComplexLu::Cells>();
  std::unique_ptr<SparseComplexLu> lu = std::make_unique<SparseComplexLu>();
  std::unique_ptr<ComplexSystem> dense = std::make_unique<ComplexSystem>();
  std::vector<double> b = std::vector<double>(kSystemRows);
  std::vector<double> re = std::vector<double>(kSystemRows), im = std::vector<double>(kSystemRows);
  MessageLog log;
  int n = 0;

  explicit Fixture(int unknowns) : n(unknowns) {}
  void Set(int row, int column, double gv, double cv) {
    (*g)[size_t(column)][size_t(row)] = gv;
    (*c)[size_t(column)][size_t(row)] = cv;
  }
  int Sparse(double omega, int index = 1) {
    double threshold = 1e-15;
    return lu->Solve(omega, b.data(), threshold, index, log, re.data(), im.data());
  }
  // The dense elimination of the same system at omega.
  std::vector<Complex> Dense(double omega) {
    dense->n = n;
    for (int col = 1; col <= n; ++col)
      for (int r = 1; r <= n; ++r) {
        dense->Re(r, col) = (*g)[size_t(col)][size_t(r)];
        dense->Im(r, col) = omega * (*c)[size_t(col)][size_t(r)];
      }
    for (int r = 1; r <= n; ++r) {
      dense->Re(r, n + 1) = b[size_t(r)];
      dense->Im(r, n + 1) = 0;
    }
    double threshold = 1e-15;
    MessageLog quiet;
    EXPECT_EQ(SolveComplexSystem(*dense, threshold, 1, quiet), 0);
    std::vector<Complex> x(size_t(n + 1));
    for (int k = 1; k <= n; ++k) x[size_t(k)] = {dense->SolutionRe(k), dense->SolutionIm(k)};
    return x;
  }
  // The largest difference of the sparse solution from the dense one, relative to the
  // largest unknown.
  double Difference(double omega) {
    const std::vector<Complex> x = Dense(omega);
    double largest = 0, worst = 0;
    for (int k = 1; k <= n; ++k) {
      largest = std::max(largest, std::abs(x[size_t(k)]));
      worst = std::max(worst, std::abs(x[size_t(k)] - Complex(re[size_t(k)], im[size_t(k)])));
    }
    return worst / largest;
  }
};

// Random patterns of every density, diagonal cells sometimes structurally zero, solved at
// several frequencies: the first factors, the later ones refactor along the kept pivots
// (or factor again where a kept pivot became too small), always as the dense solver does.
TEST(SparseComplexLu, SolvesRandomSparseSystemsAsTheDenseEliminationDoes) {
  std::mt19937 random(29);
  std::uniform_real_distribution<double> value(-1, 1), unit(0, 1);
  for (const int n : {1, 2, 3, 7, 24, 60, 150})
    for (const double density : {0.02, 0.1, 0.5}) {
      Fixture f(n);
      for (int col = 1; col <= n; ++col) {
        for (int r = 1; r <= n; ++r)
          if (unit(random) < density) f.Set(r, col, value(random), value(random));
        // A large cell in each row and column that keeps the matrix regular: on the
        // diagonal, except that columns 3 and 4, 7 and 8, ... exchange their rows.
        const int row = col % 4 == 0 ? col - 1 : col % 4 == 3 && col < n ? col + 1 : col;
        if (row != col) f.Set(col, col, 0, 0);
        f.Set(row, col, n * density + 1 + value(random), value(random));
      }
      for (int r = 1; r <= n; ++r) f.b[size_t(r)] = value(random);
      f.lu->Analyse(*f.g, *f.c, nullptr, n);
      for (const double omega : {1e-3, 0.5, 2.0, 1e3}) {
        ASSERT_EQ(f.Sparse(omega), 0) << n << " " << density << " " << omega;
        EXPECT_LT(f.Difference(omega), 1e-12) << n << " " << density << " " << omega;
      }
      EXPECT_EQ(f.lu->Factorizations() + f.lu->Refactorizations(), 4) << n;
      EXPECT_GE(f.lu->Factorizations(), 1);
      EXPECT_TRUE(f.log.Lines().empty()) << n;
    }
}

// Frequencies refactored together give each the bits of its own solution, also where a
// later one's pivot is no longer fit and the sweep factors afresh there.
TEST(SparseComplexLu, TwoFrequenciesAtOnceGiveTheBitsOfOneAtATime) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> value(-1, 1), unit(0, 1);
  const int n = 60;
  Fixture pairs(n), single(n);
  for (int col = 1; col <= n; ++col) {
    for (int r = 1; r <= n; ++r)
      if (unit(random) < 0.05) {
        const double g = value(random), c = value(random);
        pairs.Set(r, col, g, c);
        single.Set(r, col, g, c);
      }
    pairs.Set(col, col, 3, 0.01);
    single.Set(col, col, 3, 0.01);
  }
  for (int r = 1; r <= n; ++r) pairs.b[size_t(r)] = single.b[size_t(r)] = value(random);
  pairs.lu->Analyse(*pairs.g, *pairs.c, nullptr, n);
  single.lu->Analyse(*single.g, *single.c, nullptr, n);
  // The last frequencies make the capacitive cells outgrow the diagonal: factors afresh.
  const std::vector<double> omegas = {0.1, 0.2, 0.3, 0.5, 0.7, 1.0, 2.0, 1e4, 2e4, 3e4};
  for (size_t i = 0; i < omegas.size(); ++i) {
    double t1 = 1e-15;
    ASSERT_EQ(pairs.lu->Solve(omegas[i], std::span(omegas).subspan(i + 1), pairs.b.data(), t1,
                              int(i + 1), pairs.log, pairs.re.data(), pairs.im.data()),
              0);
    ASSERT_EQ(single.Sparse(omegas[i], int(i + 1)), 0);
    for (int k = 1; k <= n; ++k) {
      EXPECT_EQ(pairs.re[size_t(k)], single.re[size_t(k)]) << i << " " << k;
      EXPECT_EQ(pairs.im[size_t(k)], single.im[size_t(k)]) << i << " " << k;
    }
    EXPECT_LT(single.Difference(omegas[i]), 1e-12) << i;
  }
  EXPECT_GE(single.lu->Factorizations(), 2);
  EXPECT_EQ(pairs.lu->Factorizations(), single.lu->Factorizations());
}

// Frequencies refactored together, in the lanes of a pass, give each the bits of its own
// solution, with both widths of vectors: in sweeps that do not fill the last pass, where
// a pivot of a later lane is no longer fit (the sweep factors afresh there and goes on),
// where a frequency in the middle of a pass is singular (it alone fails, with the messages
// at its own number, and the frequencies after it are solved), and where ω = 0 makes the
// capacitive cells zero in one lane only (whose updates a pass of its own skips).
TEST(SparseComplexLu, FrequenciesInLanesGiveTheBitsOfOneAtATime) {
  struct Case {
    const char* name;
    double conductance;  // on node 7's diagonal; its other cells are capacitive only
    std::vector<double> omegas;
    long factors;  // complete factors, as a call for each frequency takes them
  };
  // The capacitive cells outgrow the pivots kept from ω = 0.1 at about ω = 8, then again
  // at 12 and at the large ones.
  const std::vector<Case> cases = {
      {"a short sweep", 3, {0.1, 0.2, 0.3}, 1},
      {"new factors within the third pass", 3,
       {0.1, 0.2, 0.3, 0.5, 0.7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 3},
      {"new factors back and forth", 3,
       {0.1, 0.2, 0.3, 1e4, 2e4, 3e4, 4e4, 1.0, 2.0, 3e4, 0.5, 0.6, 0.7, 0.8, 0.9, 5e4, 6e4}, 6},
      {"ω = 0 in the middle of passes", 3, {1.0, 0.0, 2.0, 3.0, 0.0, 4.0, 5.0, 6.0, 7.0, 0.0}, 3},
      {"a singular frequency in the middle of a pass", 0,
       {1.0, 1.5, 2.0, 0.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5}, 3},
      {"singular at the start and twice in a row", 0, {0.0, 1.0, 2.0, 0.0, 0.0, 3.0, 4.0}, 5},
  };
  std::mt19937 random(3);
  std::uniform_real_distribution<double> value(-1, 1), unit(0, 1);
  const int n = 60;
  std::vector<double> g(n * n), c(n * n), b(n);
  for (int col = 1; col <= n; ++col)
    for (int r = 1; r <= n; ++r) {
      const size_t at = size_t((col - 1) * n + r - 1);
      if (r == col) {
        g[at] = 3;  // node 7's is the case's
        c[at] = col == 7 ? 2 : 0.01;
      } else if (unit(random) < 0.05) {
        g[at] = col == 7 || r == 7 ? 0 : value(random);
        c[at] = value(random);
      }
    }
  for (double& x : b) x = value(random);
  auto make = [&](const Case& test, bool portable) {
    auto f = std::make_unique<Fixture>(n);
    for (int col = 1; col <= n; ++col)
      for (int r = 1; r <= n; ++r) {
        const size_t at = size_t((col - 1) * n + r - 1);
        f->Set(r, col, r == 7 && col == 7 ? test.conductance : g[at], c[at]);
      }
    for (int r = 1; r <= n; ++r) f->b[size_t(r)] = b[size_t(r - 1)];
    f->lu->UsePortableVectors(portable);
    f->lu->Analyse(*f->g, *f->c, nullptr, n);
    return f;
  };
  for (const Case& test : cases) {
    std::unique_ptr<Fixture> single = make(test, false), wide = make(test, false),
                             portable = make(test, true);
    EXPECT_FALSE(portable->lu->WideVectors());
    double t1 = 1e-15, t2 = 1e-15, t3 = 1e-15;
    for (size_t i = 0; i < test.omegas.size(); ++i) {
      const double omega = test.omegas[i];
      const std::span<const double> following = std::span(test.omegas).subspan(i + 1);
      const int index = int(i + 1);
      const int alone = single->lu->Solve(omega, single->b.data(), t1, index, single->log,
                                          single->re.data(), single->im.data());
      EXPECT_EQ(alone, omega == 0.0 && test.conductance == 0 ? 1 : 0) << test.name << " " << i;
      for (Fixture* lanes : {wide.get(), portable.get()}) {
        double& threshold = lanes == wide.get() ? t2 : t3;
        EXPECT_EQ(lanes->lu->Solve(omega, following, lanes->b.data(), threshold, index,
                                   lanes->log, lanes->re.data(), lanes->im.data()),
                  alone)
            << test.name << " " << i;
        if (alone != 0) continue;
        // To the bit: the sign of a zero decides a phase of ±180°.
        for (int k = 1; k <= n; ++k) {
          EXPECT_EQ(Bits(lanes->re[size_t(k)]), Bits(single->re[size_t(k)]))
              << test.name << " " << i << " " << k;
          EXPECT_EQ(Bits(lanes->im[size_t(k)]), Bits(single->im[size_t(k)]))
              << test.name << " " << i << " " << k;
        }
      }
      if (alone == 0) {
        EXPECT_LT(single->Difference(omega), 1e-12) << test.name << " " << i;
      }
    }
    EXPECT_EQ(single->lu->Factorizations(), test.factors) << test.name;
    for (Fixture* lanes : {wide.get(), portable.get()}) {
      EXPECT_EQ(lanes->log.Lines(), single->log.Lines()) << test.name;
      EXPECT_EQ(lanes->lu->Factorizations(), single->lu->Factorizations()) << test.name;
      EXPECT_EQ(lanes->lu->Refactorizations(), single->lu->Refactorizations()) << test.name;
    }
  }
}

// Refactoring keeps a pivot only while it stays near the largest of its column: when the
// capacitive cell outgrows the conductance on the diagonal, the factor starts again.
TEST(SparseComplexLu, AKeptPivotThatBecomesSmallIsChosenAgain) {
  Fixture f(2);
  f.Set(1, 1, 1, 0);  // column 1: 1 on the diagonal, j·ω below it
  f.Set(2, 1, 0, 1);
  f.Set(1, 2, 0, 1);
  f.Set(2, 2, 1, 0);
  f.b[1] = 1;
  f.b[2] = 2;
  f.lu->Analyse(*f.g, *f.c, nullptr, 2);
  ASSERT_EQ(f.Sparse(1e-3), 0);
  ASSERT_EQ(f.Sparse(2e-3), 0);
  EXPECT_EQ(f.lu->Factorizations(), 1);
  EXPECT_EQ(f.lu->Refactorizations(), 1);
  ASSERT_EQ(f.Sparse(1e4), 0);  // |1| < 0.01·|j·1e4|
  EXPECT_EQ(f.lu->Factorizations(), 2);
  EXPECT_LT(f.Difference(1e4), 1e-15);
}

// A voltage source's branch row and column have no diagonal cell: the pivot must come from
// another row, here from every other row in turn (a cyclic permutation with couplings).
TEST(SparseComplexLu, StructuralZerosOnTheDiagonalArePivotedAround) {
  Fixture source(3);  // node 1 with 1 mS to ground and node 2, the source between 2 and 0
  source.Set(1, 1, 2e-3, 1e-9);
  source.Set(1, 2, -1e-3, 0);
  source.Set(2, 1, -1e-3, 0);
  source.Set(2, 2, 1e-3, 0);
  source.Set(2, 3, 1, 0);
  source.Set(3, 2, 1, 0);
  source.b[3] = 1;
  source.lu->Analyse(*source.g, *source.c, nullptr, 3);
  for (const double omega : {1.0, 1e6, 1e9}) {
    ASSERT_EQ(source.Sparse(omega), 0);
    EXPECT_LT(source.Difference(omega), 1e-15) << omega;
  }
  EXPECT_DOUBLE_EQ(source.re[2], 1);  // the source's node

  const int n = 40;
  Fixture cyclic(n);
  for (int col = 1; col <= n; ++col) {
    cyclic.Set(col % n + 1, col, 1 + 0.01 * col, 0.5);
    cyclic.Set((col + 6) % n + 1, col, 0.1, -0.2);
    cyclic.b[size_t(col)] = col;
  }
  cyclic.lu->Analyse(*cyclic.g, *cyclic.c, nullptr, n);
  for (const double omega : {0.1, 1.0, 10.0}) {
    ASSERT_EQ(cyclic.Sparse(omega), 0);
    EXPECT_LT(cyclic.Difference(omega), 1e-12) << omega;
  }
  EXPECT_TRUE(cyclic.log.Lines().empty());
}

// A zero pivot ends the solution with both messages, at the frequency's number, and leaves
// the solver fit for the next frequency; a small pivot logs and lowers the threshold as
// the dense elimination does.
TEST(SparseComplexLu, SingularAndNearlySingularSystemsGiveTheSolversMessages) {
  Fixture f(3);  // node 2 held only by capacitances: no admittance at ω = 0
  f.Set(1, 1, 1, 0);
  f.Set(2, 2, 0, 2);
  f.Set(1, 2, 0, -1);
  f.Set(2, 1, 0, -1);
  f.Set(3, 3, 1, 0);
  f.b[1] = 1;
  f.lu->Analyse(*f.g, *f.c, nullptr, 3);
  ASSERT_EQ(f.Sparse(1.0, 1), 0);
  EXPECT_EQ(f.Sparse(0.0, 2), 1);
  ASSERT_EQ(f.log.Lines().size(), 2u);
  EXPECT_EQ(f.log.Lines()[0], "Possível sistema singular. Pivot=0 na análise # 2");
  EXPECT_EQ(f.log.Lines()[1], "Análise interrompida. Verifique se o circuito está correto.");
  ASSERT_EQ(f.Sparse(3.0, 3), 0);
  EXPECT_LT(f.Difference(3.0), 1e-15);

  Fixture small(2);
  small.Set(1, 1, 1e-20, 0);
  small.Set(2, 2, 1, 0);
  small.b[1] = 1e-20;
  small.lu->Analyse(*small.g, *small.c, nullptr, 2);
  double threshold = 1e-15;
  ASSERT_EQ(small.lu->Solve(1.0, small.b.data(), threshold, 7, small.log, small.re.data(),
                            small.im.data()),
            0);
  EXPECT_DOUBLE_EQ(threshold, 1e-16);
  ASSERT_EQ(small.log.Lines().size(), 2u);
  EXPECT_EQ(small.log.Lines()[0], "Possível sistema singular. Pivot=1e-20 na análise # 7");
  EXPECT_EQ(small.log.Lines()[1], "Continuando a análise com tolerância=1e-16...");
  EXPECT_DOUBLE_EQ(small.re[1], 1);
}

}  // namespace
