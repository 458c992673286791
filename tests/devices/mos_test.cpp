#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "stamp_fixture.h"

namespace {

// Unknowns: 1 drain terminal a, 2 gate, 3 source terminal c, 4 bulk.
constexpr int kA = 1, kG = 2, kS = 3, kBulk = 4;

struct Params {
  double L = 1e-6, W = 1e-6, K = 1e-4, VT0 = 1, lambda = 0.01, gama = 0.3, fi = 0.6;
};

Element Mos(char type, const Params& p = {}) {
  return MakeElement("M1", kA, kG, kS, kBulk,
                     {p.L, p.W, p.K, p.VT0, p.lambda, p.gama, p.fi, 1e-7}, 0, type);
}

double Junction(double v) { return 3.7751345e-14 * (std::exp(v / 0.025) - 1); }

// Current entering terminal a from its node, written from the device equations: the square-law
// channel between whichever terminal acts as drain and the other, plus the bulk diode at a.
double TerminalACurrent(char type, double va, double vg, double vc, double vb, const Params& p = {}) {
  const double s = type == 'N' ? 1 : -1;
  const bool aIsDrain = s * (va - vc) > 0;
  const double vd = aIsDrain ? va : vc, vs = aIsDrain ? vc : va;
  const double vgs = s * (vg - vs), vbs = s * (vb - vs), vds = s * (vd - vs);
  const double vt = p.VT0 + p.gama * (std::sqrt(p.fi - std::min(vbs, 0.0)) - std::sqrt(p.fi));
  double id = 0;
  if (vgs > vt) {
    const double beta = p.K * p.W / p.L, vov = vgs - vt;
    id = vov >= vds ? beta * (2 * vov * vds - vds * vds) * (1 + p.lambda * vds)
                    : beta * vov * vov * (1 + p.lambda * vds);
  }
  const double channel = (aIsDrain ? 1 : -1) * s * id;
  const double bulk = type == 'N' ? -Junction(vb - va) : Junction(va - vb);
  return channel + bulk;
}

struct Bias {
  const char* what;
  double va, vg, vc, vb;  // NMOS polarity; PMOS uses the negatives
};
constexpr Bias kBiases[] = {
    {"saturation", 3.0, 2.0, 0.0, -1.0},
    {"ohmic", 0.3, 3.0, 0.0, -0.5},
    {"exchanged, saturation", 0.0, 2.2, 4.0, -1.0},
    {"exchanged, ohmic", 0.2, 4.0, 0.7, -1.0},
    {"cut off", 3.0, 0.5, 0.0, -1.0},
};

}  // namespace

TEST(StampMos, ImpliedTerminalCurrentIsTheSquareLawCurrent) {
  for (char type : {'N', 'P'}) {
    for (const Bias& b : kBiases) {
      SCOPED_TRACE(testing::Message() << type << " " << b.what);
      const double s = type == 'N' ? 1 : -1;
      auto f = MakeFixture(4, {s * b.va, s * b.vg, s * b.vc, s * b.vb});
      Element m = Mos(type);
      f->Stamp(m);
      const double expected = TerminalACurrent(type, s * b.va, s * b.vg, s * b.vc, s * b.vb);
      ExpectNearRel(f->Implied(kA), expected, 1e-9, 1e-18, "terminal a");
      // Nothing flows into the gate, and the source terminal's current mirrors a's apart from
      // the bulk diodes, which are negligible at these reverse biases.
      EXPECT_EQ(f->Implied(kG), 0.0);
      EXPECT_NEAR(f->Implied(kS), -expected, 1e-12);
    }
  }
}

TEST(StampMos, ConductancesAreTheDerivativesPerControllingVoltage) {
  for (char type : {'N', 'P'}) {
    for (const Bias& b : kBiases) {
      SCOPED_TRACE(testing::Message() << type << " " << b.what);
      const double s = type == 'N' ? 1 : -1;
      auto f = MakeFixture(4, {s * b.va, s * b.vg, s * b.vc, s * b.vb});
      Element m = Mos(type);
      ExpectJacobianMatches(*f, m, {kA, kS}, {kA, kG, kS, kBulk});
    }
  }
}

TEST(StampMos, EqualDrainAndSourceVoltagesGiveTheOhmicRegionWithZeroCurrent) {
  auto f = MakeFixture(4, {1.0, 3.0, 1.0, 0.0});
  Element m = Mos('N');
  f->Stamp(m);
  const double vt = 1 + 0.3 * (std::sqrt(0.6 + 1.0) - std::sqrt(0.6));
  const double gds = 2 * 1e-4 * (2.0 - vt);
  // Equal voltages make c the effective drain.
  EXPECT_EQ(f->M(kS, kG), 0.0);  // gm = 0
  EXPECT_NEAR(f->M(kS, kS), gds, 1e-15);
  EXPECT_NEAR(f->M(kS, kA), -gds, 1e-15);
  EXPECT_NEAR(f->Implied(kS), 0.0, 1e-13);  // only the reverse bulk diode, −Is
}

TEST(StampMos, ForwardBiasedBulkKeepsTheThresholdButStillGivesBodyTransconductance) {
  auto f = MakeFixture(4, {3.0, 2.5, 0.0, 0.3});
  Element m = Mos('N');
  f->Stamp(m);
  const double vov = 2.5 - 1.0;  // threshold VT0: vbs > 0 does not lower it
  const double gm = 2 * 1e-4 * vov * (1 + 0.01 * 3.0);
  EXPECT_NEAR(f->M(kA, kG), gm, 1e-15);
  EXPECT_NEAR(f->M(kA, kBulk), gm * 0.3 / (2 * std::sqrt(0.6)), 1e-15);
}

TEST(StampMos, FirstIterationUsesVgs2AndVbs0p6WithTheEstimatedVds) {
  auto f = MakeFixture(4, {0.5, 0.0, 0.0, 0.0});  // the estimate alone would be cut off
  f->analysisIndex = 0;
  f->firstIteration = true;
  Element m = Mos('N');
  f->Stamp(m);
  // vt = VT0 = 1 at vbs = 0.6, vov = 1 ≥ vds = 0.5: ohmic.
  EXPECT_NEAR(f->M(kA, kG), 2 * 1e-4 * 0.5 * (1 + 0.01 * 0.5), 1e-15);
  // Both bulk diodes linearised at 0.6 V: 0.04 S each between bulk and the two terminals.
  EXPECT_NEAR(f->M(kBulk, kBulk), 0.08, 1e-4);
}

TEST(StampMos, CutOffLeavesOnlyTheBulkDiodes) {
  for (char type : {'N', 'P'}) {
    const double s = type == 'N' ? 1 : -1;
    auto f = MakeFixture(4, {s * 3.0, s * 1.0, 0.0, 0.0});  // vgs = VT0 exactly
    Element m = Mos(type);
    f->Stamp(m);
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(f->M(r, kG), 0.0) << type << r;
    EXPECT_EQ(f->M(kA, kS), 0.0) << type;
    EXPECT_EQ(f->M(kS, kA), 0.0) << type;
  }
}

TEST(StampMos, CBgdiodoPutsEGdiodoAcrossBothBulkDiodes) {
  auto f = MakeFixture(4, {3.0, 2.0, 0.0, -1.0});
  Element m = Mos('N');
  f->Stamp(m);
  const NodalSystem plain = f->system;
  f->controls.CBgdiodo.SetChecked(true);
  f->settings.EGdiodo = 1e-3;
  f->Stamp(m);
  const double g = 1e-3;
  const double expected[5][5] = {{0}, {0, g, 0, 0, -g}, {0}, {0, 0, 0, g, -g}, {0, -g, 0, -g, 2 * g}};
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c)
      EXPECT_NEAR(f->M(r, c) - plain.Cell(r, c), expected[r][c], 1e-12) << r << "," << c;
}
