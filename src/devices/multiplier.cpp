// Voltage multiplier "&" and divider "/": a floating output source between a and b with
// current x, driven by the input node voltages e1 = V(c) and e2 = V(d) against ground;
// value[0] = gain k. Both are the tangent plane of their law at (e1, e2):
//   "&": v_a − v_b = k·(e2·v_c + e1·v_d − e1·e2)
//        M[a][x] += 1, M[b][x] −= 1, M[x][a] −= 1, M[x][b] += 1,
//        M[x][c] += k·e2, M[x][d] += k·e1, RHS[x] += k·e1·e2;
//   "/": e2 is first replaced by +1e-20 unless |e2| ≥ 1e-20 (small negative divisors too);
//        v_a − v_b = (k/e2)·v_c − (k·e1/e2²)·v_d + k·e1/e2
//        the same four unit cells, M[x][c] += k/e2, M[x][d] −= k·e1/e2², RHS[x] −= k·e1/e2.

#include "devices/multiplier.h"

#include <cmath>

namespace {

constexpr double kSmallestDivisor = 1e-20;  // V

// The output current x enters at a and leaves at b; equation x starts −v_a + v_b.
void StampOutputBranch(NodalSystem& s, const Element& e) {
  s.At(e.a, e.x) += 1;
  s.At(e.b, e.x) -= 1;
  s.At(e.x, e.a) -= 1;
  s.At(e.x, e.b) += 1;
}

}  // namespace

void StampMultiplier(Element& e, const StampContext& ctx) {
  const double k = e.value[0];
  const double e1 = ctx.V(e.c), e2 = ctx.V(e.d);  // volts
  NodalSystem& s = ctx.system;
  StampOutputBranch(s, e);
  s.At(e.x, e.c) += k * e2;
  s.At(e.x, e.d) += k * e1;
  s.Rhs(e.x) += k * e1 * e2;
}

void StampDivider(Element& e, const StampContext& ctx) {
  const double k = e.value[0];
  const double e1 = ctx.V(e.c);
  double e2 = ctx.V(e.d);  // volts, divisor
  if (!(std::fabs(e2) >= kSmallestDivisor)) e2 = kSmallestDivisor;
  NodalSystem& s = ctx.system;
  StampOutputBranch(s, e);
  s.At(e.x, e.c) += k / e2;
  s.At(e.x, e.d) -= k * e1 / (e2 * e2);
  s.Rhs(e.x) -= k * e1 / e2;
}
