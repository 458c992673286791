#include "compare/circuit_eigenvalues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/analysis_run.h"

namespace {

using Complex = std::complex<double>;

// Each wanted value matched with the nearest value found that is not matched yet.
void ExpectSameSet(std::vector<Complex> got, const std::vector<Complex>& want, double tolerance) {
  ASSERT_EQ(got.size(), want.size());
  for (const Complex w : want) {
    auto nearest = std::min_element(got.begin(), got.end(), [w](Complex a, Complex b) {
      return std::abs(a - w) < std::abs(b - w);
    });
    EXPECT_LT(std::abs(*nearest - w), tolerance * (1 + std::abs(w))) << *nearest << " vs " << w;
    got.erase(nearest);
  }
}

TEST(CircuitEigenvalues, DenseMatricesWithKnownEigenvalues) {
  // A rotation: ±i.
  std::vector<Complex> rotation{0, -1, 1, 0};
  std::vector<Complex> values;
  ASSERT_TRUE(DenseEigenvalues(rotation, 2, values));
  ExpectSameSet(values, {{0, 1}, {0, -1}}, 1e-12);
  // The companion matrix of (x − 1)(x + 2)(x − 3 − i)(x − 3 + i)(x + 0.5)(x − 7), built
  // from the polynomial's coefficients.
  const std::vector<Complex> roots{1, -2, {3, 1}, {3, -1}, -0.5, 7};
  std::vector<Complex> poly{1};  // highest degree first
  for (const Complex r : roots) {
    std::vector<Complex> next(poly.size() + 1, 0);
    for (size_t i = 0; i < poly.size(); ++i) {
      next[i] += poly[i];
      next[i + 1] -= r * poly[i];
    }
    poly = next;
  }
  const int n = int(roots.size());
  std::vector<Complex> companion(size_t(n * n), 0);
  for (int j = 0; j < n; ++j) companion[size_t(j)] = -poly[size_t(j + 1)];
  for (int i = 1; i < n; ++i) companion[size_t(i * n + i - 1)] = 1;
  ASSERT_TRUE(DenseEigenvalues(companion, n, values));
  ExpectSameSet(values, roots, 1e-9);
}

TEST(CircuitEigenvalues, PencilWithSingularCapacitanceLeavesOutTheInfiniteOnes) {
  // G + λC with C = diag(1, 0): one finite eigenvalue, −(g11 − g12·g21/g22)/1.
  const std::vector<double> g{3, 1, 1, 2}, c{1, 0, 0, 0};
  std::vector<Complex> values;
  std::string why;
  ASSERT_TRUE(PencilEigenvalues(g, c, 2, values, why)) << why;
  ExpectSameSet(values, {-(3 - 0.5)}, 1e-12);
  EXPECT_FALSE(PencilEigenvalues(g, {0, 0, 0, 0}, 2, values, why));
  EXPECT_NE(why.find("não tem capacitores nem indutores"), std::string::npos);
}

std::vector<Complex> EigenvaluesAfterRun(const std::string& name, const std::string& netlist) {
  AnalysisRun run(name, netlist);
  EXPECT_EQ(run.outcome, RunOutcome::kSucceeded);
  App& app = *run.app;
  const RunContext context = MakeRunContext(app.circuit, app.engine, app.settings, app.form2,
                                            app.log, app.host.Monitor());
  std::vector<Complex> values;
  std::string why;
  EXPECT_TRUE(CircuitEigenvalues(context, app.frequency, values, why)) << why;
  return values;
}

TEST(CircuitEigenvalues, TwoNodeRcAndSeriesRlcInClosedForm) {
  // Behind a voltage source (whose node and current carry no capacitance): R1 = 1k, C1 = 1µ,
  // R2 = 2k, C2 = 0.5µ. det(G + λC) = C1C2λ² + (C1/R2 + C2(1/R1 + 1/R2))λ + 1/(R1R2) = 0
  // gives λ = −500 and −2000 s⁻¹.
  // The same whatever method the run used (the matrices follow no method's companion).
  for (const char* method : {"BE", "FE", "TRAP", "GEAR3", "ADMO4"}) {
    SCOPED_TRACE(method);
    ExpectSameSet(EigenvaluesAfterRun("rc2", std::string("RC de dois nós\nV1 3 0 DC 1\n"
                                                         "R1 3 1 1000\nC1 1 0 1e-6\nR2 1 2 2000\n"
                                                         "C2 2 0 0.5e-6\n.TRAN 1e-3 1e-5 ") +
                                             method + "\n"),
                  {-500, -2000}, 1e-9);
  }
  // Series RLC: −R/2L ± j·sqrt(1/LC − (R/2L)²) = −5000 ± 8660.25j.
  const double alpha = 100 / (2 * 10e-3), omega = std::sqrt(1 / (10e-3 * 1e-6) - alpha * alpha);
  ExpectSameSet(EigenvaluesAfterRun("rlc", "RLC\nV1 1 0 DC 1\nR1 1 2 100\nL1 2 3 10e-3\n"
                                           "C1 3 0 1e-6\n.TRAN 1e-3 1e-5 BE\n"),
                {{-alpha, omega}, {-alpha, -omega}}, 1e-9);
}

}  // namespace
