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
//
// While the engine limits junction voltages, the voltages of gate, drain and bulk against
// terminal c (in the polarity of the device) are limited against those of the latest
// iteration: the gate by the threshold rule (LimitGateStep, around the threshold at the
// latest bulk voltage; seen from the drain when the latest vds was negative), the drain by
// LimitDrainStep, the two bulk junctions by the pn-junction rule. D′ and S′ then follow the
// limited vds, and the channel and both bulk diodes are linearised at the limited voltages.

#include "devices/mos.h"

#include <cmath>

#include "devices/diode.h"
#include "devices/junction_limiting.h"

namespace {

constexpr double kFirstIterationVgs = 2;    // V
constexpr double kFirstIterationVbs = 0.6;  // V

// Slots of a MOS transistor in JunctionLimits: voltages against terminal c.
constexpr int kGateSlot = 0, kDrainSlot = 1, kBulkSourceSlot = 2, kBulkDrainSlot = 3;

struct Parameters {
  double L, W, K, VT0, lambda, gama, fi;
};

// The drain current's tangent at vgs, vds, vbs (device polarity, vds ≥ 0) into rows D′, S′.
void StampChannel(const Parameters& m, const StampContext& ctx, double polarity, int dp, int sp,
                  int g, int b, double vgs, double vds, double vbs) {
  NodalSystem& sys = ctx.system;
  const double s = std::sqrt(m.fi - (vbs < 0 ? vbs : 0));  // V^0.5
  const double vt = m.VT0 + m.gama * (s - std::sqrt(m.fi));  // volts, threshold
  if (vgs <= vt) return;

  const double beta = m.K * m.W / m.L;  // A/V²
  const double lambda = m.lambda;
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
  const double gmb = gm * m.gama / (2 * s);  // siemens
  const double i0 = id - gm * vgs - gds * vds - gmb * vbs;  // amperes

  StampConductance(sys, dp, sp, g, sp, gm);
  StampConductance(sys, dp, sp, b, sp, gmb);
  StampConductance(sys, dp, sp, dp, sp, gds);
  StampCurrent(sys, dp, sp, polarity * i0);
}

// The stamp with the junction voltages limited (ctx.limits set, past the first iteration of
// the initial analysis).
void StampLimitedMos(Element& e, const StampContext& ctx, const Parameters& m, bool nmos) {
  JunctionLimits& limits = *ctx.limits;
  const double polarity = nmos ? 1 : -1;
  const int g = e.b, b = e.d;
  // Device-polarity voltages against terminal c (the bulk also against terminal a).
  double vgc = polarity * (ctx.V(g) - ctx.V(e.c));
  double vac = polarity * (ctx.V(e.a) - ctx.V(e.c));
  double vbc = polarity * (ctx.V(b) - ctx.V(e.c));
  double vba = polarity * (ctx.V(b) - ctx.V(e.a));
  bool gateLimited = false;

  const int k = limits.IndexOf(e);
  const std::uint8_t channelKnown = (1u << kGateSlot) | (1u << kDrainSlot);
  if ((limits.known[size_t(k)] & channelKnown) == channelKnown) {
    const double vgcOld = limits.last[size_t(k)][kGateSlot];
    const double vacOld = limits.last[size_t(k)][kDrainSlot];
    const double vbOld = limits.last[size_t(k)][vacOld >= 0 ? kBulkSourceSlot : kBulkDrainSlot];
    const double sOld = std::sqrt(m.fi - (vbOld < 0 ? vbOld : 0));
    const double vto = m.VT0 + m.gama * (sOld - std::sqrt(m.fi));  // volts
    if (vacOld >= 0) {
      vgc = LimitGateStep(vgc, vgcOld, vto, &gateLimited);
      vac = LimitDrainStep(vac, vacOld, &gateLimited);
    } else {
      // Seen from terminal a, the source of the latest iteration.
      const double vga = LimitGateStep(vgc - vac, vgcOld - vacOld, vto, &gateLimited);
      vac = -LimitDrainStep(-vac, -vacOld, &gateLimited);
      vgc = vga + vac;
    }
    if (gateLimited) ++limits.limited;
  }
  limits.last[size_t(k)][kGateSlot] = vgc;
  limits.last[size_t(k)][kDrainSlot] = vac;
  limits.known[size_t(k)] |= channelKnown;
  const double vcrit = CriticalVoltage(kJunctionIs, kJunctionVT);  // volts
  const auto junction = [&](double v, double vold, bool* changed) {
    return LimitJunctionStep(v, vold, kJunctionVT, vcrit, changed);
  };
  vbc = limits.Limit(e, kBulkSourceSlot, vbc, junction);
  vba = limits.Limit(e, kBulkDrainSlot, vba, junction);

  // D′ is terminal a when the limited vds is positive.
  const bool aIsDrain = vac > 0;
  const int dp = aIsDrain ? e.a : e.c, sp = aIsDrain ? e.c : e.a;
  const double vbs = aIsDrain ? vbc : vba;  // volts, bulk against S′
  const double vbd = aIsDrain ? vba : vbc;  // volts, bulk against D′
  const double vds = aIsDrain ? vac : -vac;
  // Against terminal a: from the estimate itself while nothing was limited.
  const double vgs = aIsDrain ? vgc
                     : gateLimited ? vgc - vac
                                   : polarity * (ctx.V(g) - ctx.V(e.a));
  if (nmos) {
    (void)StampDiodeAt(ctx, b, sp, kJunctionIs, kJunctionVT, CapJunctionVoltage(vbs, kJunctionVT));
    (void)StampDiodeAt(ctx, b, dp, kJunctionIs, kJunctionVT, CapJunctionVoltage(vbd, kJunctionVT));
  } else {
    (void)StampDiodeAt(ctx, sp, b, kJunctionIs, kJunctionVT, CapJunctionVoltage(vbs, kJunctionVT));
    (void)StampDiodeAt(ctx, dp, b, kJunctionIs, kJunctionVT, CapJunctionVoltage(vbd, kJunctionVT));
  }
  StampChannel(m, ctx, polarity, dp, sp, g, b, vgs, vds, vbs);
}

}  // namespace

void StampMos(Element& e, const StampContext& ctx) {
  const bool nmos = e.y == 'N';
  const Parameters m{e.value[0], e.value[1], e.value[2], e.value[3],
                     e.value[4], e.value[5], e.value[6]};
  if (ctx.limits != nullptr && !(ctx.firstIteration && ctx.analysisIndex == 0)) {
    StampLimitedMos(e, ctx, m, nmos);
    return;
  }
  const int g = e.b, b = e.d;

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
  const double vds = polarity * (ctx.V(dp) - ctx.V(sp));  // volts, never negative
  StampChannel(m, ctx, polarity, dp, sp, g, b, vgs, vds, vbs);
}
