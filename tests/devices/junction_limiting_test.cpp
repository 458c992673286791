// Junction-voltage limiting between Newton-Raphson iterations (#32): the three rules, and
// the D, Q and M stamps linearised at the limited voltages.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "devices/junction_limiting.h"
#include "stamp_fixture.h"

namespace {

constexpr double kVT = 0.025;

TEST(JunctionLimiting, TheThreeRules) {
  struct Case {
    const char* what;
    double (*rule)(double v, double vold);
    double v, vold, expected;
    bool limited;
  };
  const auto pn = [](double v, double vold) {
    bool limited = false;
    const double out = LimitJunctionStep(v, vold, kVT, 0.6, &limited);
    return limited ? out : -out - 1000;  // an unlimited result shows as −v − 1000
  };
  const auto gate = [](double v, double vold) {
    bool limited = false;
    const double out = LimitGateStep(v, vold, 1.0, &limited);
    return limited ? out : -out - 1000;
  };
  const auto drain = [](double v, double vold) {
    bool limited = false;
    const double out = LimitDrainStep(v, vold, &limited);
    return limited ? out : -out - 1000;
  };
  const auto unlimited = [](double v) { return -v - 1000; };
  const Case cases[] = {
      {"pn: jump from conduction", pn, 5, 0.7, 0.7 + kVT * std::log(1 + 4.3 / kVT), true},
      {"pn: jump from cut-off", pn, 2, -1, kVT * std::log(2 / kVT), true},
      {"pn: step under 2 VT", pn, 0.74, 0.7, unlimited(0.74), false},
      {"pn: below vcrit", pn, 0.55, -5, unlimited(0.55), false},
      {"pn: reverse from conduction", pn, -10, 0.7, -1.7, true},
      {"pn: reverse from reverse", pn, -10, -2, -5, true},
      {"pn: small reverse step", pn, -4, -2, unlimited(-4), false},
      {"gate: turning on stops above the threshold", gate, 5, 0, 1.5, true},
      {"gate: falling further off", gate, -10, 0, -4, true},
      {"gate: near the threshold, up", gate, 10, 2, 5, true},
      {"gate: near the threshold, down", gate, -3, 2, 0.5, true},
      {"gate: well on, up", gate, 20, 6, 18, true},
      {"gate: well on, a small fall", gate, 4.6, 6, unlimited(4.6), false},
      {"gate: well on, falling below", gate, 0, 6, 3, true},
      {"drain: up from above 3.5 V", drain, 30, 5, 17, true},
      {"drain: falling from above 3.5 V", drain, 0, 5, 2, true},
      {"drain: up from below 3.5 V", drain, 10, 1, 4, true},
      {"drain: down from below 3.5 V", drain, -3, 1, -0.5, true},
      {"drain: a small step", drain, 2, 1, unlimited(2), false},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.rule(c.v, c.vold), c.expected) << c.what;
  EXPECT_NEAR(CriticalVoltage(3.7751345e-14, kVT), 0.025 * std::log(0.025 / (std::sqrt(2.0) * 3.7751345e-14)), 1e-15);
}

// One element stamped at an estimate, with or without the limits; the element sits at index
// 1 of its own small table, as in the ElementTable.
struct LimitedStamp {
  std::array<Element, 2> table{};
  JunctionLimits limits;
  std::unique_ptr<StampFixture> f;

  LimitedStamp(const Element& e, int unknowns) : f(std::make_unique<StampFixture>(unknowns)) {
    table[1] = e;
    limits.Reset(table.data());
  }
  void Estimate(std::initializer_list<double> v) {
    int k = 1;
    for (double x : v) f->approximation[size_t(k++)] = x;
  }
  // The cells and right-hand side of one stamp at the estimate.
  std::vector<double> Cells(bool limited) {
    f->system.Clear();
    StampContext ctx =
        MakeStampContext(f->system, f->approximation, f->history, f->settings, f->live, f->random);
    ctx.h = 1e-6;
    ctx.analysisIndex = f->analysisIndex;
    ctx.firstIteration = f->firstIteration;
    if (limited) ctx.limits = &limits;
    (void)StampElement(table[1], ctx);
    std::vector<double> cells;
    for (int r = 1; r <= f->system.n; ++r) {
      for (int c = 1; c <= f->system.n; ++c) cells.push_back(f->M(r, c));
      cells.push_back(f->Rhs(r));
    }
    return cells;
  }
};

void ExpectSameStamp(const std::vector<double>& a, const std::vector<double>& b,
                     const char* what) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_NEAR(a[i], b[i], 1e-12 * std::fabs(b[i]) + 1e-20) << what << ", cell " << i;
}

struct Bias {
  const char* what;
  std::initializer_list<double> v;  // unknowns 1..4
};

// With no voltage from an iteration before, the limited stamps are the plain ones: the
// same model at the same point (D, both bipolar types, both MOS types either way round).
TEST(JunctionLimiting, WithoutAVoltageBeforeTheStampIsThePlainOne) {
  const Bias biases[] = {
      {"forward", {0.72, 0.0, 5.0, 0.65}},  {"reverse", {-3.0, 0.1, -0.4, -9.0}},
      {"saturated", {0.1, 0.75, 0.0, 0.2}}, {"exchanged", {4.0, 2.2, 0.0, -1.0}},
      {"ohmic", {0.3, 3.0, 0.0, -0.5}},
  };
  const Element elements[] = {
      MakeElement("D1", 1, 2, 0, 0, {1e-14, 0.025}),
      MakeElement("Q1", 1, 2, 3, 0, {0.99, 0.5, 1e-14, 0.025, 1.98e-14, 0.026, 100}, 0, 'N'),
      MakeElement("Q2", 1, 2, 3, 0, {0.99, 0.5, 1e-14, 0.025, 1.98e-14, 0.026, 100}, 0, 'P'),
      MakeElement("M1", 1, 2, 3, 4, {1e-6, 10e-6, 1e-4, 1, 0.01, 0.3, 0.6, 1e-7}, 0, 'N'),
      MakeElement("M2", 1, 2, 3, 4, {1e-6, 10e-6, 1e-4, 1, 0.01, 0.3, 0.6, 1e-7}, 0, 'P'),
  };
  for (const Element& e : elements) {
    for (const Bias& b : biases) {
      for (double sign : {1.0, -1.0}) {
        LimitedStamp s(e, 4);
        s.Estimate(b.v);
        for (int k = 1; k <= 4; ++k) s.f->approximation[size_t(k)] *= sign;
        const std::vector<double> plain = s.Cells(false);
        ExpectSameStamp(s.Cells(true), plain, e.name.c_str());
        EXPECT_EQ(s.limits.limited, 0) << e.name.c_str() << " " << b.what;
      }
    }
  }
}

// A jump far into conduction is linearised at the limited voltage, and counted.
TEST(JunctionLimiting, AJumpIsTakenAtTheLimitedVoltage) {
  {
    LimitedStamp s(MakeElement("D1", 1, 0, 0, 0, {1e-14, kVT}), 1);
    s.Estimate({0.7});
    (void)s.Cells(true);
    s.Estimate({5});
    const std::vector<double> cells = s.Cells(true);
    const double v = 0.7 + kVT * std::log(1 + (5 - 0.7) / kVT);  // about 0.83 V
    EXPECT_NEAR(cells[0], 1e-14 / kVT * std::exp(v / kVT), 1e-9 * cells[0]);
    EXPECT_EQ(s.limits.limited, 1);
  }
  {
    // NMOS: the drain jumps from 1 V to 10 V and is taken at 4 V, as if the estimate were
    // there (the bulk junction's reverse voltage, limited too, carries no current either way).
    const Element m =
        MakeElement("M1", 1, 2, 3, 4, {1e-6, 10e-6, 1e-4, 1, 0.01, 0.3, 0.6, 1e-7}, 0, 'N');
    LimitedStamp s(m, 4);
    s.Estimate({1, 3, 0, 0});
    (void)s.Cells(true);
    s.Estimate({10, 3, 0, 0});
    const std::vector<double> limited = s.Cells(true);
    EXPECT_GE(s.limits.limited, 1);
    LimitedStamp at4(m, 4);
    at4.Estimate({4, 3, 0, 0});
    ExpectSameStamp(limited, at4.Cells(false), "M1 at vds = 4 V");
  }
}

}  // namespace
