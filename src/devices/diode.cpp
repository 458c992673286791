// Exponential diode, j = Is·(e^(v/VT) − 1), v = v(p) − v(n), j from p to n.
//
// Linearisation voltage: 0.6 V at the first iteration of the initial analysis (whatever the
// estimate holds); otherwise the estimate, limited above to 36·VT so that the exponential
// stays below e^36. Reverse voltages are used unchanged. While the engine limits junction
// voltages, the estimate is first limited against the voltage of the latest iteration by
// the pn-junction rule, with VT and the critical voltage of this junction.
//   e = exp(v/VT), G = (Is/VT)·e, I0 = Is·(e − 1) − G·v.
// Cells: conductance G in rows/columns p, n; RHS[p] −= I0, RHS[n] += I0; with CBgdiodo
// checked a further conductance EGdiodo across p, n (not part of G and I0).
//
// Ideal diode "d" (x = its current, y = state, 1 conducting, 0 blocking, value[0] = Vd):
// the state changes at most once per stamp (conducting → blocking when V(x) ≤ 0, else
// blocking → conducting when V(a) − V(b) > Vd), then
//   conducting: M[a][x] += 1, M[b][x] −= 1, M[x][a] −= 1, M[x][b] += 1, RHS[x] −= Vd,
//               so that equation x reads v_a − v_b = Vd;
//   blocking:   M[x][x] += 1, equation x: x = 0.

#include "devices/diode.h"

#include <cmath>

#include "circuit/parameters_model.h"
#include "devices/junction_limiting.h"

namespace {

constexpr double kFirstIterationVoltage = 0.6;  // V
constexpr double kExponentLimit = 36;           // largest v/VT used

}  // namespace

double CapJunctionVoltage(double v, double VT) {
  if (v / VT > kExponentLimit) v = kExponentLimit * VT;
  return v;
}

DiodeCompanion StampDiodeAt(const StampContext& ctx, int p, int n, double Is, double VT,
                            double v) {
  const double e = std::exp(v / VT);
  DiodeCompanion companion;
  companion.G = Is / VT * e;
  companion.I0 = Is * (e - 1) - companion.G * v;
  companion.v = v;

  StampConductance(ctx.system, p, n, p, n, companion.G);
  StampCurrent(ctx.system, p, n, companion.I0);
  if (ctx.controls.CBgdiodo.Checked())
    StampConductance(ctx.system, p, n, p, n, ctx.settings.EGdiodo);
  return companion;
}

DiodeCompanion StampDiode(const StampContext& ctx, int p, int n, double Is, double VT,
                          const Element* owner, int slot) {
  double junction = ctx.V(p) - ctx.V(n);  // volts
  bool limited = false;
  double v;  // volts, linearisation voltage
  if (ctx.firstIteration && ctx.analysisIndex == 0) {
    v = kFirstIterationVoltage;
  } else {
    if (ctx.limits != nullptr && owner != nullptr) {
      const double vcrit = CriticalVoltage(Is, VT);  // volts
      junction = ctx.limits->Limit(
          *owner, slot, junction,
          [&](double estimate, double vold, bool* changed) {
            return LimitJunctionStep(estimate, vold, VT, vcrit, changed);
          },
          &limited);
    }
    v = CapJunctionVoltage(junction, VT);
  }
  DiodeCompanion companion = StampDiodeAt(ctx, p, n, Is, VT, v);
  companion.junction = junction;
  companion.limited = limited;
  return companion;
}

void StampDiodeElement(Element& e, const StampContext& ctx) {
  (void)StampDiode(ctx, e.a, e.b, e.value[0], e.value[1], &e);
}

void StampIdealDiode(Element& e, const StampContext& ctx) {
  const double vd = e.value[0];  // volts, forward drop
  if (e.y == 1) {
    if (!(ctx.V(e.x) > 0)) e.y = 0;
  } else if (ctx.V(e.a) - ctx.V(e.b) > vd) {
    e.y = 1;
  }

  if (e.y == 1) {
    StampConductance(ctx.system, e.a, e.b, e.x, 0, 1);
    StampConductance(ctx.system, 0, e.x, e.a, e.b, 1);
    StampCurrent(ctx.system, e.x, 0, vd);
  } else {
    StampConductance(ctx.system, e.x, 0, e.x, 0, 1);
  }
}
