// Companion models of the reactive elements, stamped one element at a time into a small
// system with a chosen approximation and history.

#include "devices/reactive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <memory>
#include <string>

#include "circuit/netlist_reader.h"
#include "circuit/parameters_model.h"
#include "devices/integration_tables.h"
#include "support/engine_fixture.h"

namespace {

void ExpectNear(double actual, double expected, double rel = 1e-12, double abs = 0) {
  const double tol = std::max(std::fabs(actual), std::fabs(expected)) * rel + abs;
  EXPECT_NEAR(actual, expected, tol);
}

struct StampBench {
  NodalSystem system;
  UnknownVector approximation{};
  HistoryTable history{};
  RunSettings settings;
  ParametersControls controls;
  LiveControls live = LiveControlsOf(controls);
  Random random;
  double h = 1e-3;
  int analysisIndex = 1;
  bool firstIteration = true;

  explicit StampBench(int unknowns) { system.n = unknowns; }

  // Clears the system and stamps e with the bench's state.
  template <typename StampFunction>
  void Stamp(StampFunction stamp, Element& e) {
    system.Clear();
    StampContext ctx = MakeStampContext(system, approximation, history, settings, live, random);
    ctx.h = h;
    ctx.analysisIndex = analysisIndex;
    ctx.firstIteration = firstIteration;
    stamp(e, ctx);
  }
  double Cell(int row, int column) const { return system.Cell(row, column); }
  double Rhs(int row) const { return system.Cell(row, system.n + 1); }
  // Current leaving node a through the stamped element at the node voltages v:
  // Σ Cell(a, k)·v[k] − RHS(a).
  double CurrentLeaving(int a, const UnknownVector& v) const {
    double i = -Rhs(a);
    for (int k = 1; k <= system.n; ++k) i += Cell(a, k) * v[k];
    return i;
  }
  void UseMethod(int method, int order = 1) {
    settings.RGmetodo = method;
    settings.Eordem = order;
  }
};

Element MakeElement(const char* name, int a, int b, double v0, double v1 = 0) {
  Element e;
  e.name.Set(name);
  e.a = a;
  e.b = b;
  e.value[0] = v0;
  e.value[1] = v1;
  return e;
}

// ---------------------------------------------------------------------------------------
// Capacitor

// C = 2 µF between nodes 1 and 2, h = 1 ms; previous voltages v(n) = 1, v(n−1) = 0.7,
// v(n−2) = 0.4; kept companion values of the previous point Geq = 0.01 S, Ieq = 2 mA, so
// that the previous current is i_p = 0.01·1 − 0.002 = 8 mA.
struct CapacitorBench : StampBench {
  Element c = MakeElement("C1", 1, 2, 2e-6);
  CapacitorBench() : StampBench(2) {
    const double past[] = {1.0, 0.7, 0.4};
    for (int k = 0; k < 3; ++k) {
      history[k][1] = 0.5 + past[k];
      history[k][2] = 0.5;
    }
    c.value[3] = 0.01;
    c.value[2] = 0.002;
  }
  double Geq() const { return Cell(1, 1); }
  double Ieq() const { return Rhs(1); }
};

TEST(Capacitor, CompanionValuesOfEveryMethod) {
  struct Case {
    const char* label;
    int method, order;
    bool cbbe;
    double geq, ieq;
    bool kept;  // the values are stored in value[3], value[2]
  };
  const double be = 2e-6 / 1e-3;
  const double gear3 = 2e-6 / (6.0 / 11.0 * 1e-3);
  const Case cases[] = {
      {"backward Euler", kBackwardEuler, 1, false, be, be * 1.0, false},
      {"forward Euler with CBBE", kForwardEuler, 1, true, be, be * 1.0, false},
      // Geq = C/(h·0.0001) = 20 S, Ieq = Geq·(v_p + h·i_p/C) = 20·(1 + 4)
      {"forward Euler", kForwardEuler, 1, false, 20.0, 100.0, true},
      {"trapezoidal", kTrapezoidal, 1, false, 2 * be, 2 * be * 1.0 + 0.008, true},
      {"Gear 1", kGear, 1, false, be, be * 1.0, false},
      {"Gear 3", kGear, 3, false, gear3, gear3 * (18 * 1.0 - 9 * 0.7 + 2 * 0.4) / 11, false},
      {"Adams-Moulton 1", kAdamsMoulton, 1, false, be, be * 1.0, true},
      // Past currents all i_p at the first step: Ieq = Geq·v_p + (8/12 − 1/12)·i_p/(5/12)
      {"Adams-Moulton 3", kAdamsMoulton, 3, false, be * 12 / 5, be * 12 / 5 + 7.0 / 5 * 0.008,
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    CapacitorBench bench;
    bench.UseMethod(k.method, k.order);
    bench.controls.CBBE.SetChecked(k.cbbe);
    bench.Stamp(StampCapacitor, bench.c);
    ExpectNear(bench.Geq(), k.geq);
    ExpectNear(bench.Ieq(), k.ieq);
    // The element between 1 and 2: the same conductance seen from node 2, opposite signs.
    EXPECT_EQ(bench.Cell(2, 2), bench.Geq());
    EXPECT_EQ(bench.Cell(1, 2), -bench.Geq());
    EXPECT_EQ(bench.Rhs(2), -bench.Ieq());
    if (k.kept) {
      EXPECT_EQ(bench.c.value[3], bench.Geq());
      EXPECT_EQ(bench.c.value[2], bench.Ieq());
    } else {  // the previous point's values stay
      EXPECT_EQ(bench.c.value[3], 0.01);
      EXPECT_EQ(bench.c.value[2], 0.002);
    }
  }
}

TEST(Capacitor, OperatingPointWithAndWithoutInitialConditions) {
  CapacitorBench bench;
  bench.analysisIndex = 0;
  bench.c.value[1] = 3.0;  // IC=3
  bench.settings.CBUIC = true;
  bench.Stamp(StampCapacitor, bench.c);
  // A source of 3 V behind EG1·h/C.
  ExpectNear(bench.Geq(), 2e-6 / (1e-9 * 1e-3));
  ExpectNear(bench.Ieq(), bench.Geq() * 3.0);
  EXPECT_EQ(bench.c.value[3], bench.Geq());

  bench.settings.CBUIC = false;
  bench.Stamp(StampCapacitor, bench.c);
  EXPECT_EQ(bench.Geq(), 1e-9);
  EXPECT_EQ(bench.Ieq(), 0.0);
  EXPECT_EQ(bench.c.value[2], 0.0);
}

// Methods that depend on the previous current compute it once per point; later iterations
// of the point stamp the kept values even though the kept values now give another i_p.
TEST(Capacitor, LaterIterationsReuseTheFirstIterationsCompanion) {
  for (int method : {kForwardEuler, kTrapezoidal, kAdamsMoulton}) {
    SCOPED_TRACE(method);
    CapacitorBench bench;
    bench.UseMethod(method, 2);
    bench.Stamp(StampCapacitor, bench.c);
    const double geq = bench.Geq(), ieq = bench.Ieq();
    bench.firstIteration = false;
    bench.Stamp(StampCapacitor, bench.c);
    EXPECT_EQ(bench.Geq(), geq);
    EXPECT_EQ(bench.Ieq(), ieq);
  }
}

// Forward Euler's source v_p + h·i_p/C would divide by a zero capacitance: it stays open.
TEST(Capacitor, ZeroCapacitanceIsOpenUnderForwardEuler) {
  CapacitorBench bench;
  bench.c.value[0] = 0;
  bench.UseMethod(kForwardEuler);
  bench.Stamp(StampCapacitor, bench.c);
  EXPECT_EQ(bench.Geq(), 0.0);
  EXPECT_EQ(bench.Ieq(), 0.0);
}

// The Adams-Moulton current history: filled with i_p at the first step, then shifted.
TEST(Capacitor, AdamsMoultonKeepsTheLatestCurrentsMostRecentFirst) {
  CapacitorBench bench;
  bench.UseMethod(kAdamsMoulton, 5);
  bench.Stamp(StampCapacitor, bench.c);
  for (int k = 4; k <= 7; ++k) ExpectNear(bench.c.value[k], 0.008);

  // Next point: the companion values just stored and a new previous voltage give i_p.
  bench.analysisIndex = 2;
  bench.history[0][1] = 0.5 + 1.2;
  const double ip = bench.c.value[3] * 1.2 - bench.c.value[2];
  bench.c.value[7] = -1;  // the oldest current falls out
  bench.c.value[6] = 6;
  bench.c.value[5] = 5;
  bench.c.value[4] = 4;
  bench.Stamp(StampCapacitor, bench.c);
  ExpectNear(bench.c.value[4], ip);
  EXPECT_EQ(bench.c.value[5], 4);
  EXPECT_EQ(bench.c.value[6], 5);
  EXPECT_EQ(bench.c.value[7], 6);
  const double b0 = AdamsMoultonB(5, 0);
  const double past = AdamsMoultonB(5, 1) * ip + AdamsMoultonB(5, 2) * 4 +
                      AdamsMoultonB(5, 3) * 5 + AdamsMoultonB(5, 4) * 6;
  ExpectNear(bench.Geq(), 2e-6 / (b0 * 1e-3));
  ExpectNear(bench.Ieq(), bench.Geq() * 1.2 + past / b0);
}

// Gear of order o gives the exact current C·v′ for a voltage polynomial of degree o.
TEST(Capacitor, GearCurrentIsExactForAPolynomialVoltage) {
  for (int o = 1; o <= kMaxGearOrder; ++o) {
    SCOPED_TRACE(o);
    CapacitorBench bench;
    bench.UseMethod(kGear, o);
    const double h = bench.h;
    // t = 0 is the new point; v′(0) = 1e-3·o/h.
    auto v = [&](double t) { return 1 + std::pow(t / h + 1, o) * 1e-3; };
    for (int k = 0; k < o; ++k) {
      bench.history[k][1] = v(-(k + 1) * h);
      bench.history[k][2] = 0;
    }
    bench.Stamp(StampCapacitor, bench.c);
    UnknownVector now{};
    now[1] = v(0);
    const double dv = 1e-3 * o / h;
    ExpectNear(bench.CurrentLeaving(1, now), 2e-6 * dv, 1e-9, 1e-15);
  }
}

// ---------------------------------------------------------------------------------------
// Inductor

// L = 5 mH between nodes 1 and 2, current unknown 3; h = 1 ms. Previous currents
// x(n) = 2, x(n−1) = 1.5, x(n−2) = 1.2; previous voltages v(n) = 0.3, v(n−1) = 0.1.
struct InductorBench : StampBench {
  Element l = MakeElement("L1", 1, 2, 5e-3, 1e-3);
  InductorBench() : StampBench(3) {
    l.x = 3;
    const double x[] = {2.0, 1.5, 1.2}, v[] = {0.3, 0.1, 0.0};
    for (int k = 0; k < 3; ++k) {
      history[k][3] = x[k];
      history[k][1] = 1.0 + v[k];
      history[k][2] = 1.0;
    }
  }
};

TEST(Inductor, BranchEquationOfEveryForm) {
  struct Case {
    const char* label;
    int analysisIndex;
    bool uic;
    int method, order;
    double r, e;
    bool voltageTerms;
  };
  const double lh = 5e-3 / 1e-3;
  const double g2 = lh / (2.0 / 3.0);
  const double am3 = lh / (5.0 / 12.0);
  const Case cases[] = {
      {"operating point, UIC", 0, true, kBackwardEuler, 1, 5e-3 / (1e-9 * 1e-3),
       5e-3 / (1e-9 * 1e-3) * 1e-3, true},
      {"operating point", 0, false, kTrapezoidal, 1, 1e-9, 0.0, true},
      {"backward Euler", 1, false, kBackwardEuler, 1, lh, lh * 2.0, true},
      {"forward Euler", 1, false, kForwardEuler, 1, lh, lh * 2.0 + 0.3, false},
      {"trapezoidal", 1, false, kTrapezoidal, 1, 2 * lh, 2 * lh * 2.0 + 0.3, true},
      {"Gear 2", 1, false, kGear, 2, g2, g2 * (4.0 / 3 * 2.0 - 1.0 / 3 * 1.5), true},
      // Ieq/R part: x_p; voltage part: (8/12·v(n) − 1/12·v(n−1))/(5/12)
      {"Adams-Moulton 3", 1, false, kAdamsMoulton, 3, am3,
       am3 * 2.0 + (8.0 * 0.3 - 0.1) / 5.0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    InductorBench bench;
    bench.analysisIndex = k.analysisIndex;
    bench.settings.CBUIC = k.uic;
    bench.UseMethod(k.method, k.order);
    bench.Stamp(StampInductor, bench.l);
    EXPECT_EQ(bench.Cell(1, 3), 1.0);
    EXPECT_EQ(bench.Cell(2, 3), -1.0);
    EXPECT_EQ(bench.Cell(3, 1), k.voltageTerms ? -1.0 : 0.0);
    EXPECT_EQ(bench.Cell(3, 2), k.voltageTerms ? 1.0 : 0.0);
    ExpectNear(bench.Cell(3, 3), k.r);
    ExpectNear(bench.Rhs(3), k.e);
  }
}

// CBBE moves capacitors to backward Euler only.
TEST(Inductor, CapacitorOptionLeavesForwardEuler) {
  InductorBench bench;
  bench.UseMethod(kForwardEuler);
  bench.controls.CBBE.SetChecked(true);
  bench.Stamp(StampInductor, bench.l);
  EXPECT_EQ(bench.Cell(3, 1), 0.0);
  ExpectNear(bench.Rhs(3), 5.0 * 2.0 + 0.3);
}

// ---------------------------------------------------------------------------------------
// Mutual inductance and ideal transformer

// M = 2 mH between inductors whose currents are unknowns 3 and 4; h = 1 ms; previous
// currents x1 = (1, 0.5, 0.2), x2 = (−1, −0.25, 0).
struct MutualBench : StampBench {
  Element k = MakeElement("K1", 1, 2, 1.0, 2e-3);
  MutualBench() : StampBench(4) {
    k.x = 3;
    k.y = 4;
    const double x1[] = {1.0, 0.5, 0.2}, x2[] = {-1.0, -0.25, 0.0};
    for (int r = 0; r < 3; ++r) {
      history[r][3] = x1[r];
      history[r][4] = x2[r];
    }
  }
};

TEST(MutualInductance, CouplingTermsOfEveryMethod) {
  struct Case {
    int method, order;
    double g, past1, past2;
  };
  const double mh = 2e-3 / 1e-3;
  const Case cases[] = {
      {kBackwardEuler, 1, mh, 1.0, -1.0},
      {kForwardEuler, 1, mh, 1.0, -1.0},
      {kTrapezoidal, 1, 2 * mh, 1.0, -1.0},
      {kGear, 3, mh * 11 / 6, (18 * 1.0 - 9 * 0.5 + 2 * 0.2) / 11, (18 * -1.0 - 9 * -0.25) / 11},
      {kAdamsMoulton, 4, mh * 24 / 9, 1.0, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    MutualBench bench;
    bench.UseMethod(c.method, c.order);
    bench.Stamp(StampMutualInductance, bench.k);
    ExpectNear(bench.Cell(3, 4), c.g);
    ExpectNear(bench.Cell(4, 3), c.g);
    EXPECT_EQ(bench.Cell(3, 3), 0.0);
    ExpectNear(bench.Rhs(3), c.g * c.past2);
    ExpectNear(bench.Rhs(4), c.g * c.past1);
  }
}

TEST(MutualInductance, NothingAtTheOperatingPoint) {
  MutualBench bench;
  bench.analysisIndex = 0;
  bench.Stamp(StampMutualInductance, bench.k);
  for (int r = 0; r <= 4; ++r)
    for (int c = 0; c <= 5; ++c) EXPECT_EQ(bench.Cell(r, c), 0.0);
}

// Primary 1–2, secondary 3–0, ratio 2: solving with 1 V across the primary gives 2 V on the
// secondary at every point, the operating point included.
TEST(Transformer, StampsTheIdealRatio) {
  for (int index : {0, 5}) {
    StampBench bench(4);
    bench.analysisIndex = index;
    Element k = MakeElement("k1", 1, 2, 2.0);
    k.c = 3;
    k.d = 0;
    k.x = 4;
    bench.Stamp(StampTransformer, k);
    EXPECT_EQ(bench.Cell(1, 4), -2.0);
    EXPECT_EQ(bench.Cell(2, 4), 2.0);
    EXPECT_EQ(bench.Cell(3, 4), 1.0);
    EXPECT_EQ(bench.Cell(4, 1), 2.0);
    EXPECT_EQ(bench.Cell(4, 2), -2.0);
    EXPECT_EQ(bench.Cell(4, 3), -1.0);
    // Branch equation: n·V(1) − n·V(2) − V(3) = 0 with V(1) = 1, V(2) = 0 holds at V(3) = 2.
    UnknownVector v{};
    v[1] = 1;
    v[3] = 2;
    double row = 0;
    for (int c = 1; c <= 4; ++c) row += bench.Cell(4, c) * v[c];
    EXPECT_EQ(row, bench.Rhs(4));
  }
}

// ---------------------------------------------------------------------------------------
// Nodal inductor X

// L = 4 mH between nodes 1 and 2, h = 1 ms; previous voltages v(n) = 0.2, v(n−1) = 0.6;
// kept companion values G = 0.5 S, I = 0.1 A, so that i_p = 0.5·0.2 + 0.1 = 0.2 A.
struct NodalInductorBench : StampBench {
  Element x = MakeElement("X1", 1, 2, 4e-3, 1e-3);
  NodalInductorBench() : StampBench(2) {
    history[0][1] = 0.2;
    history[1][1] = 0.6;
    x.value[3] = 0.5;
    x.value[2] = 0.1;
  }
  double G() const { return Cell(1, 1); }
  double I() const { return -Rhs(1); }
};

TEST(NodalInductor, CompanionOfEveryForm) {
  struct Case {
    const char* label;
    int analysisIndex;
    bool uic;
    int method, order;
    double g, i;
  };
  const double hl = 1e-3 / 4e-3;
  const Case cases[] = {
      {"operating point, UIC", 0, true, kGear, 2, 1e-3 * 1e-9 / 4e-3, 1e-3},
      {"operating point", 0, false, kGear, 2, 1e9, 0.0},
      {"backward Euler", 1, false, kBackwardEuler, 1, hl, 0.2},
      {"forward Euler", 1, false, kForwardEuler, 1, 0.0, 0.2 + hl * 0.2},
      {"trapezoidal", 1, false, kTrapezoidal, 1, hl / 2, 0.2 + hl / 2 * 0.2},
      // At the first step the current one point further back is i_p itself.
      {"Gear at the first step", 1, false, kGear, 5, 2.0 / 3 * hl, 0.2},
      {"Adams-Moulton 3", 1, false, kAdamsMoulton, 3, 5.0 / 12 * hl,
       0.2 + hl * (8.0 / 12 * 0.2 - 1.0 / 12 * 0.6)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    NodalInductorBench bench;
    bench.analysisIndex = k.analysisIndex;
    bench.settings.CBUIC = k.uic;
    bench.UseMethod(k.method, k.order);
    bench.Stamp(StampNodalInductor, bench.x);
    ExpectNear(bench.G(), k.g);
    ExpectNear(bench.I(), k.i);
    ExpectNear(bench.Rhs(2), k.i);
  }
}

// Gear is of order 2 whatever the order setting, with the current one point back in
// value[4]; the update happens once per point.
TEST(NodalInductor, GearUsesItsOwnSecondOrderHistory) {
  NodalInductorBench bench;
  bench.UseMethod(kGear, 4);
  bench.analysisIndex = 7;
  bench.x.value[4] = 0.05;
  bench.Stamp(StampNodalInductor, bench.x);
  ExpectNear(bench.I(), 4.0 / 3 * 0.2 - 1.0 / 3 * 0.05);
  EXPECT_EQ(bench.x.value[4], 0.2);
  const double i = bench.I();
  bench.firstIteration = false;
  bench.Stamp(StampNodalInductor, bench.x);
  EXPECT_EQ(bench.I(), i);
  EXPECT_EQ(bench.x.value[4], 0.2);
}

// ---------------------------------------------------------------------------------------
// Voltage-controlled capacitor B

// K = 1 µF/V between nodes 1 and 2, controlled by nodes 3 and 4; h = 1 ms.
struct ControlledCapacitorBench : StampBench {
  Element b = MakeElement("B1", 1, 2, 1e-6);
  ControlledCapacitorBench() : StampBench(4) {
    b.c = 3;
    b.d = 4;
    const double v[] = {1.0, 0.8, 0.5}, vc[] = {2.0, 1.9, 1.7};
    for (int k = 0; k < 3; ++k) {
      history[k][1] = v[k];
      history[k][3] = vc[k];
    }
    approximation[1] = 1.1;
    approximation[3] = 2.2;
  }
};

// The charge K·vc·v integrated by the chosen form; the linearised current equals it at the
// approximation and its coefficients are its derivatives there.
TEST(ControlledCapacitor, LinearisationOfEachForm) {
  struct Case {
    const char* label;
    int method, order;
    bool cbbe;
    // Current at v = 1.1, vc = 2.2 for the history of the bench.
    double current;
    double w;  // weight of q(n+1): i = w·q(n+1) − (the form's past)
  };
  const double q = 1e-6 * 1.1 * 2.2;
  const double qp[] = {1e-6 * 1.0 * 2.0, 1e-6 * 0.8 * 1.9, 1e-6 * 0.5 * 1.7};
  const Case cases[] = {
      {"backward Euler", kBackwardEuler, 1, false, (q - qp[0]) / 1e-3, 1 / 1e-3},
      {"trapezoidal with CBbbe", kTrapezoidal, 1, true, (q - qp[0]) / 1e-3, 1 / 1e-3},
      // i_p at the first step is the current of the operating-point conductance EG0.
      {"trapezoidal", kTrapezoidal, 1, false, 2 * (q - qp[0]) / 1e-3 - 1e-9 * 1.0, 2 / 1e-3},
      {"Gear 3", kGear, 3, false,
       (q - (18 * qp[0] - 9 * qp[1] + 2 * qp[2]) / 11) / (6.0 / 11 * 1e-3), 11 / 6e-3},
      {"Adams-Moulton 3 (Gear row 3)", kAdamsMoulton, 3, false,
       (q - (18 * qp[0] - 9 * qp[1] + 2 * qp[2]) / 11) / (6.0 / 11 * 1e-3), 11 / 6e-3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    ControlledCapacitorBench bench;
    bench.UseMethod(k.method, k.order);
    bench.settings.CBbbe = k.cbbe;
    bench.Stamp(StampControlledCapacitor, bench.b);
    ExpectNear(bench.CurrentLeaving(1, bench.approximation), k.current, 1e-9);
    ExpectNear(-bench.CurrentLeaving(2, bench.approximation), k.current, 1e-9);
    ExpectNear(bench.Cell(1, 1), k.w * 1e-6 * 2.2);  // ∂i/∂v = w·K·vc
    ExpectNear(bench.Cell(1, 3), k.w * 1e-6 * 1.1);  // ∂i/∂vc = w·K·v
    ExpectNear(bench.Cell(1, 4), -k.w * 1e-6 * 1.1);
  }
}

// The trapezoidal form carries the current of the previous point from its last iteration.
TEST(ControlledCapacitor, TrapezoidalCarriesThePreviousCurrent) {
  ControlledCapacitorBench bench;
  bench.UseMethod(kTrapezoidal);
  bench.settings.CBbbe = false;
  bench.Stamp(StampControlledCapacitor, bench.b);
  const double i1 = bench.CurrentLeaving(1, bench.approximation);

  // The point is accepted at the approximation; the next point starts from it.
  bench.analysisIndex = 2;
  bench.history[1] = bench.history[0];
  bench.history[0] = bench.approximation;
  bench.approximation[1] = 1.3;
  bench.approximation[3] = 2.1;
  bench.Stamp(StampControlledCapacitor, bench.b);
  ExpectNear(bench.b.value[5], i1, 1e-9);
  const double q = 1e-6 * 1.3 * 2.1, qp = 1e-6 * 1.1 * 2.2;
  ExpectNear(bench.CurrentLeaving(1, bench.approximation), 2 * (q - qp) / 1e-3 - i1, 1e-9);

  // A later iteration of the same point keeps that i_p.
  bench.firstIteration = false;
  bench.approximation[1] = 1.25;
  bench.Stamp(StampControlledCapacitor, bench.b);
  const double q2 = 1e-6 * 1.25 * 2.1;
  ExpectNear(bench.CurrentLeaving(1, bench.approximation), 2 * (q2 - qp) / 1e-3 - i1, 1e-9);
}

TEST(ControlledCapacitor, OperatingPointIsTheConductanceEG0) {
  for (bool uic : {false, true}) {
    ControlledCapacitorBench bench;
    bench.analysisIndex = 0;
    bench.settings.CBUIC = uic;
    bench.Stamp(StampControlledCapacitor, bench.b);
    EXPECT_EQ(bench.Cell(1, 1), 1e-9);
    EXPECT_EQ(bench.Cell(1, 2), -1e-9);
    EXPECT_EQ(bench.Cell(1, 3), 0.0);
    EXPECT_EQ(bench.Rhs(1), 0.0);
  }
}

// ---------------------------------------------------------------------------------------
// Whole runs

using Table = std::vector<std::vector<double>>;

// Two tables of the same circuit agree row by row and column by column within the rounding of
// their six-digit numbers.
void ExpectSameTable(const Table& a, const Table& b, double abs = 1e-12) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t r = 0; r < a.size(); ++r) {
    ASSERT_EQ(a[r].size(), b[r].size());
    for (size_t c = 0; c < a[r].size(); ++c) {
      SCOPED_TRACE(testing::Message() << "row " << r << ", column " << c);
      ExpectNear(a[r][c], b[r][c], 6e-6, abs);
    }
  }
}

// V1 = 1 V through R1 = 1 kΩ into C1 = 1 µF (IC=0): RC = 1 ms. Nodes 1, 2; jV1.
void BuildRc(EngineFixture& f) {
  f.AddSource("V1", "1", "0", 'D', {1});
  f.Add("R1", {"1", "2"}, {1000});
  f.Add("C1", {"2", "0"}, {1e-6, 0});
  ASSERT_TRUE(f.Finish());
}

// The same source into R1 = 20 Ω, L1 = 10 mH and C1 = 1 µF in series (nodes 1, 2, 3).
void BuildSeriesRlc(EngineFixture& f, const char* inductor = "L1") {
  f.AddSource("V1", "1", "0", 'D', {1});
  f.Add("R1", {"1", "2"}, {20});
  f.Add(inductor, {"2", "3"}, {10e-3, 0});
  f.Add("C1", {"3", "0"}, {1e-6, 0});
  ASSERT_TRUE(f.Finish());
}

Table RunTable(EngineFixture& f, int method, int order, bool uic = true) {
  f.settings.RGmetodo = method;
  f.settings.Eordem = order;
  f.settings.CBUIC = uic;
  EXPECT_EQ(f.Run(), RunOutcome::kSucceeded);
  return f.TableRows();
}

TEST(ReactiveRun, RcAtTimeZeroWithAndWithoutInitialConditions) {
  EngineFixture f;
  BuildRc(f);
  const int v = f.Var("2");
  // With UIC the capacitor holds its 0 V; without, it is 1 GΩ and takes nearly all the 1 V.
  EXPECT_NEAR(RunTable(f, kBackwardEuler, 1, true)[0][v], 0.0, 1e-9);
  EXPECT_NEAR(RunTable(f, kBackwardEuler, 1, false)[0][v], 1.0, 2e-6);
}

TEST(ReactiveRun, BackwardEulerFollowsItsRecurrenceStepByStep) {
  EngineFixture f;
  BuildRc(f);
  f.SetTiming(1e-3, 1e-4, 1);
  const Table rows = RunTable(f, kBackwardEuler, 1);
  ASSERT_EQ(rows.size(), 11u);
  const double r = 1e-4 / 1e-3;  // h/RC
  double v = rows[0][f.Var("2")];
  for (size_t k = 1; k < rows.size(); ++k) {
    v = (v + r * 1) / (1 + r);
    EXPECT_NEAR(rows[k][f.Var("2")], v, 5e-6) << "step " << k;
  }
  EXPECT_NEAR(v, 1 - std::pow(1 + r, -10.0), 1e-9);
}

// Gear 1 and Adams-Moulton 1 are backward Euler, Adams-Moulton 2 is the trapezoidal method,
// for capacitors and inductors alike.
TEST(ReactiveRun, LowOrderMultistepMethodsReproduceEulerAndTrapezoidal) {
  struct Case {
    int method, order, sameAs;
  };
  const Case cases[] = {{kGear, 1, kBackwardEuler},
                        {kAdamsMoulton, 1, kBackwardEuler},
                        {kAdamsMoulton, 2, kTrapezoidal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " order " << c.order);
    EngineFixture f;
    BuildSeriesRlc(f);
    f.SetTiming(1e-3, 1e-5, 1);
    const Table reference = RunTable(f, c.sameAs, 1);
    const UnknownVector last = f.engine->SolutionHistory[0];
    ExpectSameTable(RunTable(f, c.method, c.order), reference);
    for (int k = 1; k <= f.circuit->variableCount; ++k)
      ExpectNear(f.engine->SolutionHistory[0][k], last[k], 1e-12, 1e-15);
  }
}

TEST(ReactiveRun, InductorWithInitialCurrentStartsFromIt) {
  EngineFixture f;
  f.Add("L1", {"1", "0"}, {1e-3, 1e-3});  // IC=1m
  f.Add("R1", {"1", "0"}, {1000});
  ASSERT_TRUE(f.Finish());
  const Table rows = RunTable(f, kTrapezoidal, 1, true);
  EXPECT_NEAR(rows[0][f.Var("jL1")], 1e-3, 1e-9);
  EXPECT_NEAR(rows[0][f.Var("1")], -1.0, 1e-6);  // the current returns through R1
}

// One source feeds an RC and an RL branch: V1 = 1 V, R1 = 1 kΩ, C1 = 1 µF (node 2);
// R2 = 10 Ω, L1 = 10 mH (node 3). h/RC = h·R/L = 0.01.
TEST(ReactiveRun, ForwardEulerWithAndWithoutTheCapacitorOption) {
  for (bool cbbe : {false, true}) {
    SCOPED_TRACE(cbbe);
    EngineFixture f;
    f.AddSource("V1", "1", "0", 'D', {1});
    f.Add("R1", {"1", "2"}, {1000});
    f.Add("C1", {"2", "0"}, {1e-6, 0});
    f.Add("R2", {"1", "3"}, {10});
    f.Add("L1", {"3", "0"}, {10e-3, 0});
    ASSERT_TRUE(f.Finish());
    f.SetTiming(1e-3, 1e-5, 1);
    f.controls.CBBE.SetChecked(cbbe);
    const Table rows = RunTable(f, kForwardEuler, 1);
    const double r = 0.01;
    // Forward Euler makes C1 a source of v_p + (h/C)·i_p behind h·0.0001/C = 0.001 Ω.
    const double rs = 1e-5 * 0.0001 / 1e-6;
    double v = rows[0][f.Var("2")], i = rows[0][f.Var("jL1")], ic = (1 - v) / 1000;
    for (size_t k = 1; k < rows.size(); ++k) {
      SCOPED_TRACE(k);
      // The inductor is always integrated forward: i += (h/L)·(1 − R2·i).
      i += r / 10 * (1 - 10 * i);
      // The capacitor backward with the option, forward without it.
      if (cbbe) {
        v = (v + r) / (1 + r);
      } else {
        const double source = v + 1e-5 / 1e-6 * ic;
        ic = (1 - source) / (1000 + rs);
        v = source + rs * ic;
      }
      EXPECT_NEAR(rows[k][f.Var("jL1")], i, 6e-6 * i + 1e-12);
      EXPECT_NEAR(rows[k][f.Var("2")], v, 6e-6 * v + 1e-12);
    }
  }
}

// L1 = L2 = 1 mH with K coefficient 1 (M = 1 mH): primary from V1 = 1 V through 100 Ω,
// secondary loaded with 100 Ω; h = 1 µs, UIC with no initial current.
TEST(ReactiveRun, UnitCouplingActsFromTheFirstStep) {
  EngineFixture f;
  f.AddSource("V1", "1", "0", 'D', {1});
  f.Add("R1", {"1", "2"}, {100});
  f.Add("L1", {"2", "0"}, {1e-3, 0});
  f.Add("L2", {"3", "0"}, {1e-3, 0});
  f.Add("R2", {"3", "0"}, {100});
  Element& k = f.Add("K1", {}, {1.0, 1e-3});
  k.a = 3;
  k.b = 4;
  ASSERT_TRUE(f.Finish());
  f.SetTiming(1e-5, 1e-6, 1);
  const Table rows = RunTable(f, kBackwardEuler, 1, true);
  const int v2 = f.Var("2"), v3 = f.Var("3");
  // t = 0: the inductors hold their zero currents and the secondary sees nothing.
  EXPECT_NEAR(rows[0][v2], 1.0, 1e-6);
  EXPECT_NEAR(rows[0][v3], 0.0, 1e-9);
  // First step: (L/h)·(i1 + i2) = v2 = v3, i1 = (1 − v2)/100, i2 = −v3/100, L/h = 1000 Ω,
  // so v2 = v3 = 10/21.
  EXPECT_NEAR(rows[1][v2], 10.0 / 21, 1e-6);
  EXPECT_NEAR(rows[1][v3], 10.0 / 21, 1e-6);
  for (size_t r = 1; r < rows.size(); ++r) EXPECT_NEAR(rows[r][v3], rows[r][v2], 1e-6);
}

TEST(ReactiveRun, TransformerOfRatioTwoGivesTwoVoltsAtTimeZero) {
  EngineFixture f;
  f.AddSource("V1", "1", "0", 'D', {1});
  f.Add("k1", {"1", "0", "2", "0"}, {2});
  f.Add("R1", {"2", "0"}, {1000});
  ASSERT_TRUE(f.Finish());
  const Table rows = RunTable(f, kTrapezoidal, 1, false);
  EXPECT_NEAR(rows[0][f.Var("2")], 2.0, 1e-12);
  // 2 mA in the 1 kΩ load, 4 mA drawn from the source: no power stored or lost.
  EXPECT_NEAR(rows[0][f.Var("jV1")], -4e-3, 1e-12);
}

TEST(ReactiveRun, NodalAndBranchInductorsAgreeUnderTrapezoidal) {
  EngineFixture withL, withX;
  BuildSeriesRlc(withL, "L1");
  BuildSeriesRlc(withX, "X1");
  for (EngineFixture* f : {&withL, &withX}) f->SetTiming(2e-3, 1e-5, 1);
  const Table l = RunTable(withL, kTrapezoidal, 1);
  const Table x = RunTable(withX, kTrapezoidal, 1);
  ASSERT_EQ(l.size(), x.size());
  for (size_t r = 0; r < l.size(); ++r)
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(x[r][k], l[r][k], 2e-6) << r << ", " << k;
  for (int k = 1; k <= 3; ++k)
    EXPECT_NEAR(withX.engine->SolutionHistory[0][k], withL.engine->SolutionHistory[0][k], 1e-9);
}

// With X as the only reactive element the order setting plays no part under Gear.
TEST(ReactiveRun, NodalInductorIgnoresTheGearOrder) {
  EngineFixture f;
  f.AddSource("V1", "1", "0", 'D', {1});
  f.Add("R1", {"1", "2"}, {20});
  f.Add("X1", {"2", "0"}, {10e-3, 0});
  f.Add("R2", {"2", "0"}, {50});
  ASSERT_TRUE(f.Finish());
  f.SetTiming(2e-3, 1e-5, 1);
  const Table second = RunTable(f, kGear, 2);
  EXPECT_EQ(RunTable(f, kGear, 4), second);
}

TEST(ReactiveRun, NodalInductorUnderForwardEulerLeavesANodeWithoutPivot) {
  EngineFixture f;
  f.AddSource("I1", "0", "1", 'D', {1e-3});
  f.Add("X1", {"1", "0"}, {1e-3, 0});
  ASSERT_TRUE(f.Finish());
  f.settings.RGmetodo = kForwardEuler;
  EXPECT_EQ(f.Run(), RunOutcome::kFailed);
  EXPECT_TRUE(f.Logged("Possível sistema singular. Pivot=0 na análise # 1"));
  EXPECT_TRUE(f.Logged("Análise interrompida. Verifique se o circuito está correto."));
  EXPECT_EQ(f.TableRows().size(), 1u);  // the initial analysis only
}

// B1 with K = 0.5 µF/V controlled by a constant 2 V is a 1 µF capacitor: in each of its forms
// it gives the table of C1 = 1 µF under the method of that form. Pulse of 1 V after 10 µs.
TEST(ReactiveRun, ControlledCapacitorFormsMatchTheCapacitor) {
  auto build = [](EngineFixture& f, bool controlled) {
    f.AddSource("V1", "1", "0", 'P', {0, 1, 1e-5, 1e-5, 1e-5, 1, 2, 1});
    f.Add("R1", {"1", "2"}, {1000});
    if (controlled) {
      f.Add("B1", {"2", "0", "3", "0"}, {0.5e-6});
      f.AddSource("V2", "3", "0", 'D', {2});
    } else {
      f.Add("C1", {"2", "0"}, {1e-6});
      f.AddSource("V2", "3", "0", 'D', {2});
    }
    ASSERT_TRUE(f.Finish());
    f.SetTiming(2e-3, 2e-5, 1);
  };
  struct Case {
    const char* label;
    int method, order;
    bool cbbe;
    int capacitorMethod, capacitorOrder;
  };
  const Case cases[] = {
      {"backward Euler by CBbbe", kTrapezoidal, 1, true, kBackwardEuler, 1},
      {"backward Euler by method", kForwardEuler, 1, false, kBackwardEuler, 1},
      {"trapezoidal", kTrapezoidal, 1, false, kTrapezoidal, 1},
      {"Gear 3", kGear, 3, false, kGear, 3},
      {"Gear row 3 under Adams-Moulton 3", kAdamsMoulton, 3, false, kGear, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EngineFixture b, cap;
    build(b, true);
    build(cap, false);
    b.settings.CBbbe = c.cbbe;
    const Table reference = RunTable(cap, c.capacitorMethod, c.capacitorOrder, false);
    const Table rows = RunTable(b, c.method, c.order, false);
    ASSERT_EQ(rows.size(), reference.size());
    for (size_t r = 0; r < rows.size(); ++r)
      EXPECT_NEAR(rows[r][b.Var("2")], reference[r][cap.Var("2")], 2e-6) << "row " << r;
    EXPECT_GT(rows.back()[b.Var("2")], 0.5);  // the pulse went through
  }
}

// ---------------------------------------------------------------------------------------
// The example netlists, read and run with their own analysis command.

// Reads examples/<name>, takes the settings of its .TRAN line and runs it.
void RunExample(EngineFixture& f, const char* name) {
  const std::string path = std::string(VORN_EXAMPLES_DIR) + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "r");
  ASSERT_NE(file, nullptr) << path;
  AnalysisCommand command;
  const bool read = ReadNetlist(*f.circuit, f.log, f.controls, file, path, command);
  std::fclose(file);
  ASSERT_TRUE(read);
  ASSERT_TRUE(command.commandFound);
  ASSERT_TRUE(f.Finish());
  f.SetTiming(command.Etempo, command.Epasso, command.Einterno);
  f.settings.RGmetodo = command.RGmetodo;
  f.settings.Eordem = command.Eordem;
  f.settings.CBUIC = command.CBUIC;
  ASSERT_EQ(f.Run(), RunOutcome::kSucceeded);
}

TEST(Examples, RcLowPassChargesToTheSource) {
  EngineFixture f;
  RunExample(f, "rc_lowpass.net");
  const Table rows = f.TableRows();
  EXPECT_NEAR(rows.front()[f.Var("2")], 0.0, 1e-9);
  EXPECT_NEAR(rows.back()[f.Var("2")], 1 - std::exp(-5.0), 1e-5);  // five time constants
}

TEST(Examples, SeriesRlcRingsAroundTheSource) {
  EngineFixture f;
  RunExample(f, "rlc_series.net");
  const Table rows = f.TableRows();
  double peak = 0;
  for (const auto& row : rows) peak = std::max(peak, row[f.Var("3")]);
  // Overshoot 1 + e^(−απ/ω) with α = 1000 /s, ω ≈ 9950 rad/s.
  EXPECT_NEAR(peak, 1 + std::exp(-1000 * std::numbers::pi / std::sqrt(1e8 - 1e6)), 2e-3);
  EXPECT_NEAR(rows.back()[f.Var("3")], 1.0, 0.02);
}

TEST(Examples, LcTankOscillatesWithoutLoss) {
  EngineFixture f;
  RunExample(f, "lc_tank.net");
  for (const auto& row : f.TableRows())
    ASSERT_NEAR(std::hypot(row[f.Var("1")], std::sqrt(1e3) * row[f.Var("jL1")]), 1.0, 1e-4);
}

TEST(Examples, TransformerDoublesThePrimaryVoltage) {
  EngineFixture f;
  RunExample(f, "transformer.net");
  double peak = 0;
  for (const auto& row : f.TableRows()) {
    EXPECT_NEAR(row[f.Var("3")], 2 * row[f.Var("2")], 1e-5);
    peak = std::max(peak, row[f.Var("3")]);
  }
  // 100 Ω seen through the ratio 2 is 25 Ω in series with 10 Ω: 2·25/35 of the 1 V peak.
  EXPECT_NEAR(peak, 2 * 25.0 / 35, 1e-3);
}

TEST(Examples, CoupledInductorsTransferToTheSecondary) {
  EngineFixture f;
  RunExample(f, "coupled_inductors.net");
  double peak = 0;
  for (const auto& row : f.TableRows()) peak = std::max(peak, std::fabs(row[f.Var("3")]));
  EXPECT_GT(peak, 0.5);
  EXPECT_LT(peak, 2.0);  // at most the turns ratio √(L2/L1) = 2 times the 1 V source
}

}  // namespace
