// Voltage-controlled switches and the piecewise-linear resistor. None keeps state: the
// position and the segment are chosen afresh from the estimate at every iteration.
//
// Switch conductance (S, P), value[0..3] = gon, goff, vref, deltav, control voltage u:
//   gradual (deltav ≠ 0): g = (u − vref)·(gon − goff)/deltav + (gon − goff)/2, limited to
//                         gon above and then to goff below;
//   abrupt (deltav = 0):  g = gon when u > vref, else goff.
// "S"  (a, b terminals, u = V(c) − V(d)): conductance g across a, b.
// "s"  (x = current, value[0] = vref, u = V(c) − V(d)): closed when u > vref,
//      M[a][x] += 1, M[b][x] −= 1, M[x][a] −= 1, M[x][b] += 1 (v_a = v_b); open M[x][x] += 1.
// "P"  (a node 1, b node 2, c common, u = V(d)): g across a, c and gon + goff − g across b, c.
// "p"  (x current of a–c, y of b–c, u = V(d)): when u > vref branch a–c is a short carrying x
//      and y = 0; otherwise branch b–c is the short carrying y and x = 0.
// "N"  (value[0..7] = v1, j1 … v4, j4, u = V(a) − V(b)): the segment through points 1–2 for
//      u < v2, 2–3 for v2 ≤ u < v3, 3–4 for u ≥ v3; slope g, intercept I0 = j(k) − g·v(k);
//      conductance g across a, b and the current I0 from a to b.

#include "devices/switches.h"

namespace {

double SwitchConductance(const Element& e, double u) {
  const double gon = e.value[0], goff = e.value[1], vref = e.value[2], deltav = e.value[3];
  if (deltav != 0) {
    double g = (u - vref) * (gon - goff) / deltav + (gon - goff) / 2;  // siemens
    if (g > gon)
      g = gon;
    else if (g < goff)
      g = goff;
    return g;
  }
  return u > vref ? gon : goff;
}

// A short from p to q carrying the current unknown j: j leaves p and enters q, v_p = v_q.
void StampShort(NodalSystem& s, int p, int q, int j) {
  StampConductance(s, p, q, j, 0, 1);
  StampConductance(s, 0, j, p, q, 1);
}

// Equation j: j = 0.
void StampOpenBranch(NodalSystem& s, int j) { StampConductance(s, j, 0, j, 0, 1); }

}  // namespace

void StampSwitch(Element& e, const StampContext& ctx) {
  const double g = SwitchConductance(e, ctx.V(e.c) - ctx.V(e.d));
  StampConductance(ctx.system, e.a, e.b, e.a, e.b, g);
}

void StampIdealSwitch(Element& e, const StampContext& ctx) {
  if (ctx.V(e.c) - ctx.V(e.d) > e.value[0])
    StampShort(ctx.system, e.a, e.b, e.x);
  else
    StampOpenBranch(ctx.system, e.x);
}

void StampDoubleSwitch(Element& e, const StampContext& ctx) {
  const double g = SwitchConductance(e, ctx.V(e.d));
  StampConductance(ctx.system, e.a, e.c, e.a, e.c, g);
  StampConductance(ctx.system, e.b, e.c, e.b, e.c, e.value[0] + e.value[1] - g);
}

void StampIdealDoubleSwitch(Element& e, const StampContext& ctx) {
  if (ctx.V(e.d) > e.value[0]) {
    StampShort(ctx.system, e.a, e.c, e.x);
    StampOpenBranch(ctx.system, e.y);
  } else {
    StampShort(ctx.system, e.b, e.c, e.y);
    StampOpenBranch(ctx.system, e.x);
  }
}

void StampPiecewiseResistor(Element& e, const StampContext& ctx) {
  const double u = ctx.V(e.a) - ctx.V(e.b);
  const double v2 = e.value[2], v3 = e.value[4];
  const int k = u < v2 ? 0 : (u < v3 ? 1 : 2);  // first point of the segment, 0-based
  const double vk = e.value[2 * k], jk = e.value[2 * k + 1];
  const double vk1 = e.value[2 * k + 2], jk1 = e.value[2 * k + 3];
  const double g = (jk1 - jk) / (vk1 - vk);  // siemens, slope of the segment
  const double i0 = jk - g * vk;             // amperes, current at 0 V on the segment
  StampConductance(ctx.system, e.a, e.b, e.a, e.b, g);
  StampCurrent(ctx.system, e.a, e.b, i0);
}
