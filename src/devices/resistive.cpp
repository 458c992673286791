#include "devices/resistive.h"

// Stamps of the elements whose equations are linear or polynomial. Each stamp computes its
// linearisation first and then writes its cells; rows and columns 0 take the ground terms.

PolynomialValue EvaluatePolynomial(const Element& e, double u) {
  const int n = e.degree;
  double f = e.value[n];
  double slope = n * e.value[n];
  for (int k = n; k >= 1; --k) {
    f = f * u + e.value[k - 1];
    if (k > 1) slope = slope * u + (k - 1) * e.value[k - 1];
  }
  return {f, slope};
}

namespace {

bool IsPolynomial(const Element& e) { return e.degree >= 1; }

// The current f(v(c) − v(d)) from a to b, linearised at the approximation: the slope f′(v0)
// as a transconductance and f(v0) − f′(v0)·v0 as a current source. R is the case c, d = a, b.
void StampPolynomialCurrent(const Element& e, const StampContext& ctx, int c, int d) {
  const double v0 = ctx.V(c) - ctx.V(d);  // V
  const PolynomialValue p = EvaluatePolynomial(e, v0);
  const double i0 = p.f - p.slope * v0;  // A
  StampConductance(ctx.system, e.a, e.b, c, d, p.slope);
  StampCurrent(ctx.system, e.a, e.b, i0);
}

}  // namespace

// R, degree 0: conductance 1/value[0] between a and b.
// R, degree ≥ 1: j = f(v), v = v(a) − v(b): conductance f′(v0) and the equivalent current
// f(v0) − f′(v0)·v0 from a to b.
void StampResistor(Element& e, const StampContext& ctx) {
  if (!IsPolynomial(e)) {
    const double g = 1.0 / e.value[0];  // S
    StampConductance(ctx.system, e.a, e.b, e.a, e.b, g);
    return;
  }
  StampPolynomialCurrent(e, ctx, e.a, e.b);
}

// G: the current f(v(c) − v(d)) (value[0]·(v(c) − v(d)) at degree 0) from a through the
// source to b.
void StampVccs(Element& e, const StampContext& ctx) {
  if (!IsPolynomial(e)) {
    StampConductance(ctx.system, e.a, e.b, e.c, e.d, e.value[0]);
    return;
  }
  StampPolynomialCurrent(e, ctx, e.c, e.d);
}

// E: equation x: v(a) − v(b) − k·(v(c) − v(d)) = RHS[x]; the branch current x enters at a.
void StampVcvs(Element& e, const StampContext& ctx) {
  NodalSystem& s = ctx.system;
  double k = e.value[0];  // V/V
  if (IsPolynomial(e)) {
    const double v0 = ctx.V(e.c) - ctx.V(e.d);  // V
    const PolynomialValue p = EvaluatePolynomial(e, v0);
    k = p.slope;
    s.Rhs(e.x) += p.f - p.slope * v0;
  }
  s.At(e.a, e.x) += 1;
  s.At(e.b, e.x) -= 1;
  s.At(e.x, e.a) += 1;
  s.At(e.x, e.b) -= 1;
  s.At(e.x, e.c) -= k;
  s.At(e.x, e.d) += k;
}

// F: a short circuit from c to d carries x; the output current k·x (f(x) when polynomial)
// flows from a through the source to b.
void StampCccs(Element& e, const StampContext& ctx) {
  NodalSystem& s = ctx.system;
  double k = e.value[0];  // A/A
  if (IsPolynomial(e)) {
    const double i0 = ctx.V(e.x);  // A
    const PolynomialValue p = EvaluatePolynomial(e, i0);
    k = p.slope;
    StampCurrent(s, e.a, e.b, p.f - p.slope * i0);
  }
  s.At(e.a, e.x) += k;
  s.At(e.b, e.x) -= k;
  s.At(e.c, e.x) += 1;
  s.At(e.d, e.x) -= 1;
  s.At(e.x, e.c) += 1;
  s.At(e.x, e.d) -= 1;
}

// H: a short circuit from c to d carries y; equation x: v(a) − v(b) − r·y = RHS[x], with
// the output branch current x entering at a.
void StampCcvs(Element& e, const StampContext& ctx) {
  NodalSystem& s = ctx.system;
  double r = e.value[0];  // ohms
  if (IsPolynomial(e)) {
    const double i0 = ctx.V(e.y);  // A
    const PolynomialValue p = EvaluatePolynomial(e, i0);
    r = p.slope;
    s.Rhs(e.x) += p.f - p.slope * i0;
  }
  s.At(e.a, e.x) += 1;
  s.At(e.b, e.x) -= 1;
  s.At(e.c, e.y) += 1;
  s.At(e.d, e.y) -= 1;
  s.At(e.x, e.a) += 1;
  s.At(e.x, e.b) -= 1;
  s.At(e.y, e.c) += 1;
  s.At(e.y, e.d) -= 1;
  s.At(e.x, e.y) -= r;
}

// O (nullor): the output current x of any value enters at a and leaves at b; equation x
// forces v(c) = v(d).
void StampOpAmp(Element& e, const StampContext& ctx) {
  NodalSystem& s = ctx.system;
  s.At(e.a, e.x) += 1;
  s.At(e.b, e.x) -= 1;
  s.At(e.x, e.c) += 1;
  s.At(e.x, e.d) -= 1;
}

// Y with gyration resistance r: the current (v(c) − v(d))/r flows from a to b, and
// −(v(a) − v(b))/r from c to d.
void StampGyrator(Element& e, const StampContext& ctx) {
  const double g = 1.0 / e.value[0];  // S
  StampConductance(ctx.system, e.c, e.d, e.a, e.b, -g);
  StampConductance(ctx.system, e.a, e.b, e.c, e.d, g);
}
