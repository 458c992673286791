#include <gtest/gtest.h>

#include <cmath>

#include "stamp_fixture.h"

namespace {

// Unknowns: 1 collector, 2 base, 3 emitter.
constexpr int kC = 1, kB = 2, kE = 3;

struct Params {
  double alfa = 0.99, alfar = 0.5, Isbe = 3.7751345e-14, VTbe = 0.025, Isbc = 3.7751345e-14,
         VTbc = 0.025, VA = 100;
};

Element Transistor(char type, const Params& p = {}) {
  return MakeElement("Q1", kC, kB, kE, 0,
                     {p.alfa, p.alfar, p.Isbe, p.VTbe, p.Isbc, p.VTbc, p.VA}, 0, type);
}

// Terminal currents entering the collector and the base, written from the large-signal
// equations of the injection model (independently of the stamp).
struct Terminals {
  double collector, base;
};
Terminals EbersMoll(char type, double vc, double vb, double ve, const Params& p = {}) {
  const double s = type == 'N' ? 1 : -1;  // PNP: the same in reversed voltages and currents
  const double vbe = s * (vb - ve), vbc = s * (vb - vc), vce = s * (vc - ve);
  const double iDE = p.Isbe * (std::exp(vbe / p.VTbe) - 1);
  const double iDC = p.Isbc * (std::exp(vbc / p.VTbc) - 1);
  const double early = vce > 0 ? (p.alfa * iDE - iDC) * vce / p.VA : 0;
  const double ic = p.alfa * iDE - iDC + early;
  const double ib = (1 - p.alfa) * iDE + (1 - p.alfar) * iDC;
  return {s * ic, s * ib};
}

}  // namespace

// Bias points: forward active, saturated, inverted, cut off (NPN polarity; PNP mirrored).
struct Bias {
  const char* what;
  double vc, vb, ve;
};
constexpr Bias kBiases[] = {
    {"active", 5.0, 0.65, 0.0},
    {"saturated", 0.1, 0.7, 0.0},
    {"inverted", -2.0, -1.35, 0.0},
    {"cut off", 5.0, -1.0, 0.0},
};

TEST(StampBipolar, ImpliedCurrentsAreTheEbersMollCurrents) {
  for (char type : {'N', 'P'}) {
    for (const Bias& b : kBiases) {
      SCOPED_TRACE(testing::Message() << type << " " << b.what);
      const double s = type == 'N' ? 1 : -1;
      auto f = MakeFixture(3, {s * b.vc, s * b.vb, s * b.ve});
      Element q = Transistor(type);
      f->Stamp(q);
      const Terminals t = EbersMoll(type, s * b.vc, s * b.vb, s * b.ve);
      // Implied() is the current leaving the node into the device, i.e. entering the terminal.
      ExpectNearRel(f->Implied(kC), t.collector, 1e-9, 1e-18, "collector");
      ExpectNearRel(f->Implied(kB), t.base, 1e-9, 1e-18, "base");
      ExpectNearRel(f->Implied(kE), -t.collector - t.base, 1e-9, 1e-18, "emitter");
    }
  }
}

TEST(StampBipolar, ConductancesAreTheDerivativesPerControllingVoltage) {
  for (char type : {'N', 'P'}) {
    for (const Bias& b : kBiases) {
      SCOPED_TRACE(testing::Message() << type << " " << b.what);
      const double s = type == 'N' ? 1 : -1;
      auto f = MakeFixture(3, {s * b.vc, s * b.vb, s * b.ve});
      Element q = Transistor(type);
      ExpectJacobianMatches(*f, q, {kC, kB, kE}, {kC, kB, kE});
    }
  }
}

TEST(StampBipolar, MirroredBiasGivesMirroredStamp) {
  auto n = MakeFixture(3, {4.0, 0.68, 0.0});
  auto p = MakeFixture(3, {-4.0, -0.68, 0.0});
  Element qn = Transistor('N'), qp = Transistor('P');
  n->Stamp(qn);
  p->Stamp(qp);
  for (int r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_NEAR(p->Implied(r), -n->Implied(r), 1e-15 * std::fabs(n->Implied(r)) + 1e-20);
    for (int c = 1; c <= 3; ++c) EXPECT_NEAR(p->M(r, c), n->M(r, c), 1e-12 * std::fabs(n->M(r, c)));
  }
}

TEST(StampBipolar, NoEarlyTermWithoutPositiveCollectorEmitterVoltage) {
  // At v_ce = 0 the output conductance (alfa·i_e − i_c)/VA would sit in column nc of row nc;
  // without it the collector row is that of the plain model: d(i_c)/d(v_c) = −Gbc·(1 − 0)
  // from the collector diode only.
  for (char type : {'N', 'P'}) {
    SCOPED_TRACE(type);
    const double s = type == 'N' ? 1 : -1;
    Params p;
    p.Isbc = p.Isbe / 10;  // makes alfa·i_e − i_c, and with it the Early conductance, large
    auto f = MakeFixture(3, {0.0, s * 0.65, 0.0});
    Element q = Transistor(type, p);
    f->Stamp(q);
    const double Gbe = p.Isbe / 0.025 * std::exp(0.65 / 0.025);
    const double Gbc = Gbe / 10;
    // Plain model: i_c = alfa·i_DE − i_DC, so d i_c/d v_c = Gbc and d i_c/d v_e = −alfa·Gbe.
    EXPECT_NEAR(f->M(kC, kC), Gbc, 1e-12 * Gbc);
    EXPECT_NEAR(f->M(kC, kE), -0.99 * Gbe, 1e-12 * Gbe);
  }
}

TEST(StampBipolar, CBgdiodoPutsEGdiodoAcrossBothJunctions) {
  auto f = MakeFixture(3, {5.0, 0.65, 0.0});
  Element q = Transistor('N');
  f->Stamp(q);
  const NodalSystem plain = f->system;
  f->controls.CBgdiodo.SetChecked(true);
  f->settings.EGdiodo = 1e-3;
  f->Stamp(q);
  const double g = 1e-3;
  const double expected[4][4] = {{0, 0, 0, 0}, {0, g, -g, 0}, {0, -g, 2 * g, -g}, {0, 0, -g, g}};
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c)
      EXPECT_NEAR(f->M(r, c) - plain.Cell(r, c), expected[r][c], 1e-12) << r << "," << c;
}
