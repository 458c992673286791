#include "devices/reactive.h"

#include <algorithm>

#include "circuit/parameters_model.h"
#include "devices/integration_tables.h"

// Companion models of the reactive elements. At the initial analysis (analysisIndex 0) each
// element takes its operating-point form (with or without UIC); at later points it takes
// the form of the run's method:
//   1 backward Euler, 2 forward Euler, 3 trapezoidal, 4 Gear of order o, 5 Adams-Moulton of
//   order o,
// built from the coefficient tables and the SolutionHistory (row k = the point k+1 steps
// back). Methods whose companion values depend on the past current compute them once per
// point, when firstIteration is set, and keep them in the element record; later
// iterations of the same point stamp the kept values.

namespace {

// Forward Euler makes a capacitor a stiff voltage source behind h·kForwardEulerResistance/C.
constexpr double kForwardEulerResistance = 0.0001;

// A conductance in parallel with a current source.
struct Companion {
  double g;  // siemens
  double i;  // amperes
};

double Across(const UnknownVector& v, int a, int b) { return v[a] - v[b]; }

// The order of a multistep method, kept inside its table (the run settings refuse orders
// above the tables; an order below 1 is taken as 1).
int OrderWithin(const StampContext& ctx, int maxOrder) {
  return std::clamp(ctx.settings.Eordem, 1, maxOrder);
}

// Σ α(o,k)·(SHk[a] − SHk[b]), k = 0..o−1: the Gear prediction of a voltage or, with b = 0,
// of a single unknown.
double GearHistory(const StampContext& ctx, int o, int a, int b) {
  double sum = 0;
  for (int k = 0; k < o; ++k) sum += GearAlpha(o, k) * Across(ctx.history[k], a, b);
  return sum;
}

// Σ b(o,k)·(SH(k−1)[a] − SH(k−1)[b]), k = 1..o−1: the Adams-Moulton weights of the past
// voltages.
double AdamsMoultonVoltageHistory(const StampContext& ctx, int o, int a, int b) {
  double sum = 0;
  for (int k = 1; k < o; ++k) sum += AdamsMoultonB(o, k) * Across(ctx.history[k - 1], a, b);
  return sum;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Capacitor C between a (+) and b (−).
//   value[0] C (F), value[1] initial voltage (V),
//   value[2] Ieq (A), value[3] Geq (S): kept companion values,
//   value[4..7] capacitor currents at the previous points, most recent first (A;
//   Adams-Moulton only).
// Current from a to b: i = Geq·v − Ieq, v = V(a) − V(b). Writes Geq on (a, b, a, b) and Ieq
// injected into a.

namespace {

Companion KeepCapacitorCompanion(Element& e, double g, double i) {
  e.value[3] = g;
  e.value[2] = i;
  return {g, i};
}

Companion KeptCapacitorCompanion(const Element& e) { return {e.value[3], e.value[2]}; }

// Adams-Moulton: value[4..o+2] take the latest capacitor currents, most recent first.
void ShiftCapacitorCurrents(Element& e, int analysisIndex, int o, double ip) {
  if (analysisIndex == 1) {
    for (int k = 4; k <= o + 2; ++k) e.value[k] = ip;
    return;
  }
  for (int k = o + 1; k >= 4; --k) e.value[k + 1] = e.value[k];
  e.value[4] = ip;
}

Companion CapacitorAtOperatingPoint(Element& e, const StampContext& ctx) {
  if (ctx.settings.CBUIC) {
    const double g = e.value[0] / (ctx.settings.EG1 * ctx.h);
    return KeepCapacitorCompanion(e, g, g * e.value[1]);
  }
  return KeepCapacitorCompanion(e, ctx.settings.EG0, 0.0);
}

Companion CapacitorCompanion(Element& e, const StampContext& ctx) {
  const double C = e.value[0];
  const double h = ctx.h;
  const double vp = Across(ctx.history[0], e.a, e.b);  // V, previous point
  // A, previous point; meaningful while the kept values are still the previous point's.
  const double ip = e.value[3] * vp - e.value[2];
  switch (ctx.settings.RGmetodo) {
    case kForwardEuler:
      if (!ctx.controls.CBBE.Checked()) {
        if (!ctx.firstIteration) return KeptCapacitorCompanion(e);
        // A capacitance of zero is an open circuit; the source below would divide by it.
        if (C == 0) return KeepCapacitorCompanion(e, 0.0, 0.0);
        const double g = C / (h * kForwardEulerResistance);
        return KeepCapacitorCompanion(e, g, g * (vp + h * ip / C));
      }
      [[fallthrough]];  // "Capacitores B. E. em vez de F. E."
    case kBackwardEuler:
    default: {
      const double g = C / h;
      return {g, g * vp};
    }
    case kTrapezoidal: {
      if (!ctx.firstIteration) return KeptCapacitorCompanion(e);
      const double g = 2 * C / h;
      return KeepCapacitorCompanion(e, g, g * vp + ip);
    }
    case kGear: {
      const int o = OrderWithin(ctx, kMaxGearOrder);
      const double g = C / (GearBeta(o) * h);
      return {g, g * GearHistory(ctx, o, e.a, e.b)};
    }
    case kAdamsMoulton: {
      if (!ctx.firstIteration) return KeptCapacitorCompanion(e);
      const int o = OrderWithin(ctx, kMaxAdamsMoultonOrder);
      ShiftCapacitorCurrents(e, ctx.analysisIndex, o, ip);
      double past = 0;  // Σ b(o,k)·i(n+1−k), k = 1..o−1
      for (int k = 1; k < o; ++k) past += AdamsMoultonB(o, k) * e.value[3 + k];
      const double b0 = AdamsMoultonB(o, 0);
      const double g = C / (b0 * h);
      return KeepCapacitorCompanion(e, g, g * vp + past / b0);
    }
  }
}

}  // namespace

void StampCapacitor(Element& e, const StampContext& ctx) {
  const Companion c =
      ctx.analysisIndex == 0 ? CapacitorAtOperatingPoint(e, ctx) : CapacitorCompanion(e, ctx);
  if (ctx.stampMatrix) StampConductance(ctx.system, e.a, e.b, e.a, e.b, c.g);
  StampCurrent(ctx.system, e.b, e.a, c.i);
}

// ---------------------------------------------------------------------------------------
// Inductor L between a and b, current unknown x (positive from a through L to b).
//   value[0] L (H), value[1] initial current (A). No state: the past comes from the history.
// Current law: row a, column x +1; row b, column x −1.
// Branch equation in row x: −V(a) + V(b) + R·x = E (the voltage terms left out under
// forward Euler, whose voltage is the previous point's, inside E).

namespace {

struct InductorBranch {
  double r;           // ohms, row x column x
  double e;           // volts, right-hand side of row x
  bool voltageTerms;  // −1, +1 in columns a, b of row x
};

InductorBranch InductorAtOperatingPoint(const Element& e, const StampContext& ctx) {
  if (ctx.settings.CBUIC) {
    const double r = e.value[0] / (ctx.settings.EG1 * ctx.h);
    return {r, r * e.value[1], true};
  }
  return {ctx.settings.EG0, 0.0, true};
}

InductorBranch InductorCompanion(const Element& e, const StampContext& ctx) {
  const double L = e.value[0];
  const double h = ctx.h;
  const double xp = ctx.history[0][e.x];               // A, previous point
  const double v0 = Across(ctx.history[0], e.a, e.b);  // V, previous point
  switch (ctx.settings.RGmetodo) {
    case kBackwardEuler:
    default: {
      const double r = L / h;
      return {r, r * xp, true};
    }
    case kForwardEuler: {
      const double r = L / h;
      return {r, r * xp + v0, false};
    }
    case kTrapezoidal: {
      const double r = 2 * L / h;
      return {r, r * xp + v0, true};
    }
    case kGear: {
      const int o = OrderWithin(ctx, kMaxGearOrder);
      const double r = L / (GearBeta(o) * h);
      return {r, r * GearHistory(ctx, o, e.x, 0), true};
    }
    case kAdamsMoulton: {
      const int o = OrderWithin(ctx, kMaxAdamsMoultonOrder);
      const double b0 = AdamsMoultonB(o, 0);
      const double r = L / (b0 * h);
      return {r, r * xp + AdamsMoultonVoltageHistory(ctx, o, e.a, e.b) / b0, true};
    }
  }
}

}  // namespace

void StampInductor(Element& e, const StampContext& ctx) {
  const InductorBranch branch =
      ctx.analysisIndex == 0 ? InductorAtOperatingPoint(e, ctx) : InductorCompanion(e, ctx);
  NodalSystem& s = ctx.system;
  if (ctx.stampMatrix) {
    s.At(e.a, e.x) += 1;
    s.At(e.b, e.x) -= 1;
    if (branch.voltageTerms) {
      s.At(e.x, e.a) -= 1;
      s.At(e.x, e.b) += 1;
    }
    s.At(e.x, e.x) += branch.r;
  }
  s.Rhs(e.x) += branch.e;
}

// ---------------------------------------------------------------------------------------
// Mutual inductance K between inductors with current unknowns x1 = x and x2 = y.
//   value[1] M = k·√(L1·L2) (H). No state.
// Completes the branch equations of the two inductors with the terms of M·di/dt of the
// other one: G = M/(h·weight of the new derivative) in rows x1, x2 (columns x2, x1), and
// G times the other current's past in their right-hand sides. Nothing at the initial
// analysis: the operating point sees the inductors uncoupled.

void StampMutualInductance(Element& e, const StampContext& ctx) {
  if (ctx.analysisIndex == 0) return;
  const double M = e.value[1];
  const double h = ctx.h;
  const int x1 = e.x;
  const int x2 = e.y;
  double g = 0;                       // ohms
  double past1 = ctx.history[0][x1];  // A
  double past2 = ctx.history[0][x2];  // A
  switch (ctx.settings.RGmetodo) {
    case kBackwardEuler:
    case kForwardEuler:
    default:
      g = M / h;
      break;
    case kTrapezoidal:
      g = 2 * M / h;
      break;
    case kGear: {
      const int o = OrderWithin(ctx, kMaxGearOrder);
      g = M / (GearBeta(o) * h);
      past1 = GearHistory(ctx, o, x1, 0);
      past2 = GearHistory(ctx, o, x2, 0);
      break;
    }
    case kAdamsMoulton:
      g = M / (AdamsMoultonB(OrderWithin(ctx, kMaxAdamsMoultonOrder), 0) * h);
      break;
  }
  NodalSystem& s = ctx.system;
  if (ctx.stampMatrix) {
    s.At(x1, x2) += g;
    s.At(x2, x1) += g;
  }
  s.Rhs(x1) += g * past2;
  s.Rhs(x2) += g * past1;
}

// ---------------------------------------------------------------------------------------
// Ideal transformer k: primary a (+), b (−); secondary c (+), d (−); current unknown x
// leaving c into the secondary and returning at d; value[0] turns ratio n.
//   V(c) − V(d) = n·(V(a) − V(b)); n·x enters a and leaves b.
// The same at every point, the initial analysis included.

void StampTransformer(Element& e, const StampContext& ctx) {
  const double n = e.value[0];
  NodalSystem& s = ctx.system;
  s.At(e.a, e.x) -= n;
  s.At(e.b, e.x) += n;
  s.At(e.c, e.x) += 1;
  s.At(e.d, e.x) -= 1;
  s.At(e.x, e.a) += n;
  s.At(e.x, e.b) -= n;
  s.At(e.x, e.c) -= 1;
  s.At(e.x, e.d) += 1;
}

// ---------------------------------------------------------------------------------------
// Inductor X in pure nodal form between a and b: a conductance G in parallel with a current
// source I from a to b, so that the inductor current from a to b is i = G·v + I.
//   value[0] L (H), value[1] initial current (A),
//   value[2] I (A), value[3] G (S): kept companion values,
//   value[4] the inductor current one point further back (A; Gear only).
// Gear is always of order 2 with its own history, whatever the order setting. Forward
// Euler writes no conductance: a node held only by X elements and current sources is then
// left without a pivot.

namespace {

void NodalInductorAtOperatingPoint(Element& e, const StampContext& ctx) {
  if (ctx.settings.CBUIC) {
    e.value[3] = ctx.h * ctx.settings.EG1 / e.value[0];
    e.value[2] = e.value[1];
  } else {
    e.value[3] = 1 / ctx.settings.EG0;
    e.value[2] = 0;
  }
}

// Once per later point, when firstIteration is set.
void UpdateNodalInductor(Element& e, const StampContext& ctx) {
  const double L = e.value[0];
  const double h = ctx.h;
  const double vp = Across(ctx.history[0], e.a, e.b);  // V, previous point
  const double ip = e.value[3] * vp + e.value[2];      // A, previous point
  switch (ctx.settings.RGmetodo) {
    case kBackwardEuler:
    default:
      e.value[2] = ip;
      e.value[3] = h / L;
      break;
    case kForwardEuler:
      e.value[2] = ip + (h / L) * vp;
      e.value[3] = 0;
      break;
    case kTrapezoidal:
      e.value[2] = ip + (h / (2 * L)) * vp;
      e.value[3] = h / (2 * L);
      break;
    case kGear: {
      constexpr int o = 2;
      if (ctx.analysisIndex == 1) e.value[4] = ip;
      e.value[2] = GearAlpha(o, 0) * ip + GearAlpha(o, 1) * e.value[4];
      e.value[3] = GearBeta(o) * h / L;
      e.value[4] = ip;
      break;
    }
    case kAdamsMoulton: {
      const int o = OrderWithin(ctx, kMaxAdamsMoultonOrder);
      e.value[2] = ip + (h / L) * AdamsMoultonVoltageHistory(ctx, o, e.a, e.b);
      e.value[3] = AdamsMoultonB(o, 0) * h / L;
      break;
    }
  }
}

}  // namespace

void StampNodalInductor(Element& e, const StampContext& ctx) {
  if (ctx.analysisIndex == 0)
    NodalInductorAtOperatingPoint(e, ctx);
  else if (ctx.firstIteration)
    UpdateNodalInductor(e, ctx);
  const bool conductance = ctx.analysisIndex == 0 || ctx.settings.RGmetodo != kForwardEuler;
  if (conductance) StampConductance(ctx.system, e.a, e.b, e.a, e.b, e.value[3]);
  StampCurrent(ctx.system, e.a, e.b, e.value[2]);
}

// ---------------------------------------------------------------------------------------
// Voltage-controlled capacitor B between a and b, controlled by vc = V(c) − V(d):
// charge q = K·vc·v, v = V(a) − V(b), current from a to b dq/dt.
//   value[0] K (F/V), value[1] initial charge (not used),
//   value[2] g1, value[3] g2, value[4] I of the last iteration, value[5] the current at the
//   previous point (trapezoidal form only).
// Linearised around the approximation as i = I + g1·v + g2·vc with g1 = w·vc, g2 = w·v, w the
// method's weight of q(n+1). Backward Euler when "Capacitor B sempre B. E." is checked or the
// method is an Euler one; trapezoidal for the trapezoidal method; otherwise the Gear formula
// of the run's order (Adams-Moulton runs too). At the initial analysis a conductance EG0.

void StampControlledCapacitor(Element& e, const StampContext& ctx) {
  NodalSystem& s = ctx.system;
  if (ctx.analysisIndex == 0) {
    StampConductance(s, e.a, e.b, e.a, e.b, ctx.settings.EG0);
    return;
  }
  const double K = e.value[0];
  const double h = ctx.h;
  const double v = Across(ctx.approximation, e.a, e.b);   // V
  const double vc = Across(ctx.approximation, e.c, e.d);  // V
  const double vp = Across(ctx.history[0], e.a, e.b);     // V, previous point
  const double vcp = Across(ctx.history[0], e.c, e.d);    // V, previous point
  const int method = ctx.settings.RGmetodo;
  const bool euler = ctx.settings.CBbbe || method == kBackwardEuler || method == kForwardEuler;
  double g1 = 0, g2 = 0, i = 0;  // siemens, siemens, amperes
  switch (euler ? int(kBackwardEuler) : method) {
    case kBackwardEuler:
    default: {
      const double w = K / h;
      g1 = w * vc;
      g2 = w * v;
      i = (K * vc * v - K * vcp * vp) / h - g1 * v - g2 * vc;
      break;
    }
    case kTrapezoidal: {
      const double w = 2 * K / h;
      g1 = w * vc;
      g2 = w * v;
      double ip = 0;  // A, previous point
      if (ctx.analysisIndex == 1) {
        ip = ctx.settings.EG0 * vp;
      } else if (ctx.firstIteration) {
        ip = e.value[2] * vp + e.value[3] * vcp + e.value[4];
        e.value[5] = ip;
      } else {
        ip = e.value[5];
      }
      i = (vc * v - vcp * vp) * w - ip - g1 * v - g2 * vc;
      e.value[2] = g1;
      e.value[3] = g2;
      e.value[4] = i;
      break;
    }
    case kGear:
    case kAdamsMoulton: {
      const int o = OrderWithin(ctx, kMaxGearOrder);
      double S = 0;  // Σ α(o,k)·v(n−k)·vc(n−k), V²
      for (int k = 0; k < o; ++k)
        S += GearAlpha(o, k) * Across(ctx.history[k], e.a, e.b) *
             Across(ctx.history[k], e.c, e.d);
      const double w = K / (GearBeta(o) * h);
      g1 = w * vc;
      g2 = w * v;
      i = w * (vc * v - S) - g1 * v - g2 * vc;
      break;
    }
  }
  StampConductance(s, e.a, e.b, e.a, e.b, g1);
  StampConductance(s, e.a, e.b, e.c, e.d, g2);
  StampCurrent(s, e.a, e.b, i);
}
