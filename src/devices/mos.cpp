// MOS transistor "M", square-law model with channel-length modulation and body effect,
// symmetric in drain and source. Nodes a = drain, b = gate G, c = source, d = bulk B;
// y = type ('N' NMOS, anything else PMOS); value[0..6] = L, W, K, VT0, Lambda, Gama, Fi
// (value[7] = Ld is used only for the gate capacitors added by the reader).
//
// The effective drain D′ is the terminal at the higher voltage for NMOS (lower for PMOS);
// with equal voltages D′ = c, S′ = a. Two bulk diodes (Is 3.7751345e-14 A, VT 25 mV) through
// StampDiode: NMOS B→S′ and B→D′, PMOS S′→B and D′→B.
// PMOS evaluates the same equations on reversed voltages (vgs = v(S′) − v(G) …).
//   vgs, vbs: 2 V and 0.6 V at the first iteration of the initial analysis, else the estimate;
//   s = √(Fi − min(vbs, 0)), vt = VT0 + Gama·(s − √Fi); cut off (no channel) when vgs ≤ vt;
//   β = K·W/L, vov = vgs − vt, vds ≥ 0 from the estimate;
//   ohmic (vov ≥ vds): id = β·(2·vov·vds − vds²)·(1 + λ·vds),
//                      gm = 2·β·vds·(1 + λ·vds), gds = β·(2·vov − 2·vds + 4·λ·vov·vds − 3·λ·vds²);
//   saturation:        id = β·vov²·(1 + λ·vds), gm = 2·β·vov·(1 + λ·vds), gds = β·λ·vov²;
//   gmb = gm·Gama/(2·s); I0 = id − gm·vgs − gds·vds − gmb·vbs.
// Cells: rows D′, S′ get gm in columns G, S′, gmb in columns B, S′, gds in columns D′, S′,
// and the current I0 (PMOS −I0) from D′ to S′.

#include "devices/mos.h"

#include <cmath>

#include "devices/diode.h"

namespace {

constexpr double kFirstIterationVgs = 2;    // V
constexpr double kFirstIterationVbs = 0.6;  // V

}  // namespace

void StampMos(Element& e, const StampContext& ctx) {
  const bool nmos = e.y == 'N';
  const double L = e.value[0], W = e.value[1], K = e.value[2], VT0 = e.value[3];
  const double lambda = e.value[4], gama = e.value[5], fi = e.value[6];
  const int g = e.b, b = e.d;
  NodalSystem& sys = ctx.system;

  int dp, sp;  // effective drain D′ and source S′
  const bool aIsDrain = nmos ? ctx.V(e.a) > ctx.V(e.c) : ctx.V(e.a) < ctx.V(e.c);
  if (aIsDrain) {
    dp = e.a;
    sp = e.c;
  } else {
    dp = e.c;
    sp = e.a;
  }

  if (nmos) {
    (void)StampDiode(ctx, b, sp, kJunctionIs, kJunctionVT);
    (void)StampDiode(ctx, b, dp, kJunctionIs, kJunctionVT);
  } else {
    (void)StampDiode(ctx, sp, b, kJunctionIs, kJunctionVT);
    (void)StampDiode(ctx, dp, b, kJunctionIs, kJunctionVT);
  }

  const double polarity = nmos ? 1 : -1;
  double vgs, vbs;  // volts, in the polarity of the device
  if (ctx.firstIteration && ctx.analysisIndex == 0) {
    vgs = kFirstIterationVgs;
    vbs = kFirstIterationVbs;
  } else {
    vgs = polarity * (ctx.V(g) - ctx.V(sp));
    vbs = polarity * (ctx.V(b) - ctx.V(sp));
  }

  const double s = std::sqrt(fi - (vbs < 0 ? vbs : 0));  // V^0.5
  const double vt = VT0 + gama * (s - std::sqrt(fi));     // volts, threshold
  if (vgs <= vt) return;

  const double vds = polarity * (ctx.V(dp) - ctx.V(sp));  // volts, never negative
  const double beta = K * W / L;                           // A/V²
  const double vov = vgs - vt;
  double id, gm, gds;  // amperes, siemens, siemens
  if (vov >= vds) {
    id = beta * (2 * vov * vds - vds * vds) * (1 + lambda * vds);
    gm = 2 * beta * vds * (1 + lambda * vds);
    gds = beta * (2 * vov - 2 * vds + 4 * lambda * vov * vds - 3 * lambda * vds * vds);
  } else {
    id = beta * vov * vov * (1 + lambda * vds);
    gm = 2 * beta * vov * (1 + lambda * vds);
    gds = beta * lambda * vov * vov;
  }
  const double gmb = gm * gama / (2 * s);  // siemens
  const double i0 = id - gm * vgs - gds * vds - gmb * vbs;  // amperes

  StampConductance(sys, dp, sp, g, sp, gm);
  StampConductance(sys, dp, sp, b, sp, gmb);
  StampConductance(sys, dp, sp, dp, sp, gds);
  StampCurrent(sys, dp, sp, polarity * i0);
}
