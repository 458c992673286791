// Accuracy of the integration methods against exact solutions.
//
// A method of order p has a global error of order h^p, so halving the step divides the error
// at a fixed time by about 2^p. A run starts its multistep methods from the initial solution
// held constant in the past, which is exact only for a circuit at rest; after a step (where
// the solution has a kink) that start alone makes Gear and higher Adams-Moulton errors of
// order h. To measure the formulas themselves, RunFromExactPast seeds the solution history
// and the elements' integration state with the exact solution before t = 0 (the solution
// continued backwards) and then steps with the run's own point solver and history shift.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "devices/integration_tables.h"
#include "support/engine_fixture.h"

namespace {

// Exact solution: the unknowns at time t, and the current of the circuit's capacitor C1.
struct ExactPoint {
  UnknownVector x{};
  double capacitorCurrent = 0;  // A
};
using Exact = std::function<ExactPoint(double t)>;

// Steps from t = 0 to t = steps·h with every past value exact; leaves the solution at the
// last point in the Approximation.
void RunFromExactPast(EngineFixture& f, const Exact& exact, long steps, double h) {
  Engine& engine = *f.engine;
  const int n = f.circuit->variableCount;
  const int order = std::clamp(f.settings.Eordem, 1, kHistoryRows - 1);
  f.settings.internalStep = h;
  engine.system.n = n;
  engine.PivotThreshold = f.settings.Etolg;
  for (int k = 0; k < kHistoryRows; ++k) engine.SolutionHistory[k] = exact(-k * h).x;
  engine.Approximation = engine.SolutionHistory[0];
  // The capacitor's kept companion values give i_p = Geq·v_p − Ieq = i(0); the
  // Adams-Moulton slots hold i(−h), i(−2h), … most recent first.
  Element& c = f.Find("C1");
  c.value[3] = 0;
  c.value[2] = -exact(0).capacitorCurrent;
  for (int k = 4; k <= 7; ++k) c.value[k] = exact(-(k - 3) * h).capacitorCurrent;

  for (long point = 1; point <= steps; ++point) {
    engine.AnalysisIndex = int(point) + 1;  // beyond the first-step forms, which start from rest
    engine.CurrentTime = double(point) * h;
    engine.IterationCount = 0;
    engine.RestartCount = 0;
    engine.FirstIteration = true;
    ASSERT_EQ(SolvePoint(f.Ctx()),
              PointOutcome::kConverged);
    for (int r = order; r >= 1; --r) engine.SolutionHistory[r] = engine.SolutionHistory[r - 1];
    engine.SolutionHistory[0] = engine.Approximation;
  }
}

// V1 = 1 V through R1 = 1 kΩ into C1 = 1 µF (τ = 1 ms), from 0 V:
//   v(t) = 1 − e^(−t/τ), i(t) = e^(−t/τ)/R.
struct RcStep {
  static constexpr double R = 1000, C = 1e-6, tau = R * C;
  static void Build(EngineFixture& f) {
    f.AddSource("V1", "1", "0", 'D', {1});
    f.Add("R1", {"1", "2"}, {R});
    f.Add("C1", {"2", "0"}, {C, 0});
    ASSERT_TRUE(f.Finish());
  }
  static ExactPoint At(const EngineFixture& f, double t) {
    ExactPoint p;
    const double decay = std::exp(-t / tau);
    p.x[f.Var("1")] = 1;
    p.x[f.Var("2")] = 1 - decay;
    p.x[f.Var("jV1")] = -decay / R;
    p.capacitorCurrent = decay / R;
    return p;
  }
  // Error of the capacitor voltage, V.
  static double Error(const EngineFixture& f, const UnknownVector& x, double t) {
    return std::fabs(x[f.Var("2")] - At(f, t).x[f.Var("2")]);
  }
};

// V1 = 1 V into R1 = 20 Ω, L1 = 10 mH and C1 = 1 µF in series, from rest (underdamped:
// α = R/2L = 1000 /s, ω = √(1/LC − α²)):
//   v_C(t) = 1 − e^(−αt)·(cos ωt + (α/ω)·sin ωt),  i(t) = e^(−αt)·sin(ωt)/(ω·L).
struct SeriesRlc {
  static constexpr double R = 20, L = 10e-3, C = 1e-6;
  static void Build(EngineFixture& f) {
    f.AddSource("V1", "1", "0", 'D', {1});
    f.Add("R1", {"1", "2"}, {R});
    f.Add("L1", {"2", "3"}, {L, 0});
    f.Add("C1", {"3", "0"}, {C, 0});
    ASSERT_TRUE(f.Finish());
  }
  static ExactPoint At(const EngineFixture& f, double t) {
    const double alpha = R / (2 * L), omega = std::sqrt(1 / (L * C) - alpha * alpha);
    const double decay = std::exp(-alpha * t);
    const double i = decay * std::sin(omega * t) / (omega * L);
    ExactPoint p;
    p.x[f.Var("1")] = 1;
    p.x[f.Var("2")] = 1 - R * i;
    p.x[f.Var("3")] = 1 - decay * (std::cos(omega * t) + alpha / omega * std::sin(omega * t));
    p.x[f.Var("jV1")] = -i;
    p.x[f.Var("jL1")] = i;
    p.capacitorCurrent = i;
    return p;
  }
  // Largest error of the capacitor voltage and of the current times √(L/C) = 100 Ω, V.
  static double Error(const EngineFixture& f, const UnknownVector& x, double t) {
    const ExactPoint p = At(f, t);
    return std::max(std::fabs(x[f.Var("3")] - p.x[f.Var("3")]),
                    std::sqrt(L / C) * std::fabs(x[f.Var("jL1")] - p.x[f.Var("jL1")]));
  }
};

struct MethodCase {
  const char* label;
  int method, order;
  int accuracy;  // order of the global error
};

constexpr MethodCase kMethods[] = {
    {"BE", kBackwardEuler, 1, 1}, {"TRAP", kTrapezoidal, 1, 2}, {"GEAR2", kGear, 2, 2},
    {"GEAR3", kGear, 3, 3},       {"GEAR4", kGear, 4, 4},       {"GEAR5", kGear, 5, 5},
    {"GEAR6", kGear, 6, 6},       {"ADMO2", kAdamsMoulton, 2, 2}, {"ADMO3", kAdamsMoulton, 3, 3},
    {"ADMO4", kAdamsMoulton, 4, 4}, {"ADMO5", kAdamsMoulton, 5, 5},
};

// Error at final time T with N steps and with 2N steps; their ratio must be 2^p within 20%.
template <typename Problem>
void ExpectOrderOfAccuracy(double T, long N) {
  for (const MethodCase& m : kMethods) {
    SCOPED_TRACE(m.label);
    double errors[2];
    for (int halving = 0; halving < 2; ++halving) {
      EngineFixture f;
      Problem::Build(f);
      f.settings.RGmetodo = m.method;
      f.settings.Eordem = m.order;
      const long steps = N << halving;
      RunFromExactPast(f, [&](double t) { return Problem::At(f, t); }, steps, T / steps);
      errors[halving] = Problem::Error(f, f.engine->Approximation, T);
    }
    const double ratio = errors[0] / errors[1];
    const double expected = std::ldexp(1.0, m.accuracy);
    EXPECT_GT(errors[1], 1e-11) << "too close to roundoff to measure";
    EXPECT_GT(ratio, 0.8 * expected) << "errors " << errors[0] << ", " << errors[1];
    EXPECT_LT(ratio, 1.25 * expected) << "errors " << errors[0] << ", " << errors[1];
  }
}

TEST(Accuracy, RcStepErrorFallsAtTheOrderOfEachMethod) {
  ExpectOrderOfAccuracy<RcStep>(RcStep::tau, 20);
}

TEST(Accuracy, SeriesRlcErrorFallsAtTheOrderOfEachMethod) {
  // About 0.8 of a period (2π/ω ≈ 0.63 ms), h = 10 µs and 5 µs.
  ExpectOrderOfAccuracy<SeriesRlc>(0.5e-3, 50);
}

// A whole run, started by the initial analysis with UIC: the one-step methods, whose start
// needs no past, keep their order.
TEST(Accuracy, WholeRunsOfOneStepMethodsKeepTheirOrder) {
  const MethodCase cases[] = {
      {"BE", kBackwardEuler, 1, 1}, {"TRAP", kTrapezoidal, 1, 2}, {"ADMO2", kAdamsMoulton, 2, 2}};
  for (const MethodCase& m : cases) {
    SCOPED_TRACE(m.label);
    double errors[2];
    for (int halving = 0; halving < 2; ++halving) {
      EngineFixture f;
      SeriesRlc::Build(f);
      const long steps = 50L << halving;
      f.SetTiming(0.5e-3, 0.5e-3 / steps, 1);
      f.settings.RGmetodo = m.method;
      f.settings.Eordem = m.order;
      f.settings.CBUIC = true;
      ASSERT_EQ(f.Run(), RunOutcome::kSucceeded);
      errors[halving] = SeriesRlc::Error(f, f.engine->SolutionHistory[0], 0.5e-3);
    }
    const double expected = std::ldexp(1.0, m.accuracy);
    EXPECT_GT(errors[0] / errors[1], 0.8 * expected);
    EXPECT_LT(errors[0] / errors[1], 1.25 * expected);
  }
}

// L1 = 1 mH and C1 = 1 µF charged to 1 V (period 2π·√(LC) ≈ 199 µs), 100 steps per period,
// for 100 periods. The amplitude √(v² + (L/C)·i²) stays within 0.1 % under the trapezoidal
// method; backward Euler loses almost all of it.
TEST(Accuracy, LcTankKeepsItsAmplitudeUnderTrapezoidalOnly) {
  constexpr double L = 1e-3, C = 1e-6;
  const double period = 2 * std::numbers::pi * std::sqrt(L * C);
  for (int method : {kTrapezoidal, kBackwardEuler}) {
    SCOPED_TRACE(method);
    EngineFixture f;
    f.Add("L1", {"1", "0"}, {L, 0});
    f.Add("C1", {"1", "0"}, {C, 1});
    ASSERT_TRUE(f.Finish());
    f.SetTiming(100 * period, period / 100, 1);
    f.settings.RGmetodo = method;
    f.settings.CBUIC = true;
    ASSERT_EQ(f.Run(), RunOutcome::kSucceeded);
    const auto rows = f.TableRows();
    ASSERT_EQ(rows.size(), 10001u);
    const int v = f.Var("1"), i = f.Var("jL1");
    auto amplitude = [&](const std::vector<double>& row) {
      return std::hypot(row[v], std::sqrt(L / C) * row[i]);
    };
    EXPECT_NEAR(amplitude(rows[0]), 1.0, 1e-6);
    if (method == kTrapezoidal) {
      for (const auto& row : rows) ASSERT_NEAR(amplitude(row), 1.0, 1e-3) << "t = " << row[0];
    } else {
      EXPECT_LT(amplitude(rows.back()), 0.01);
    }
  }
}

}  // namespace
