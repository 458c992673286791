// Logic gates: inverter ">" (a input, b output) and the two-input gates AND ")", NAND "(",
// OR "}", NOR "{", XOR "]", NXOR "[" (a, b inputs, c output); value[0..3] = V (high output),
// R (output resistance), C (input capacitance, used only by the reader), A (gain).
//
// The output is a source E + s_a·v_a + s_b·v_b behind R to ground. With the driving input u
// and the signed gain k the open-circuit output is vo = k·(u − V/2) + V/2:
//   vo ≥ V: E = V, no input slope (high);  vo ≤ 0: E = 0, no input slope (low);
//   otherwise E = (1 − k)·V/2 with slope k on the driving input only.
// Driving input and k: inverter a, −A; AND the lower input (b if va > vb, else a), +A;
// NAND as AND with −A; OR the higher input (a if va > vb, else b), +A; NOR as OR with −A;
// XOR (k0 = A, NXOR k0 = −A): if va + vb > V the lower input with −k0, else the higher
// input with +k0.
// Cells: RHS[o] += E/R; M[o][a] −= s_a/R; M[o][b] −= s_b/R; M[o][o] += 1/R, o the output.

#include "devices/logic_gates.h"

namespace {

struct Drive {
  int input;  // 0 for a, 1 for b
  double k;   // signed gain
};

Drive ChooseDrive(char kind, double va, double vb, double V, double A) {
  const int lower = va > vb ? 1 : 0;
  const int higher = va > vb ? 0 : 1;
  switch (kind) {
    case ')': return {lower, A};
    case '(': return {lower, -A};
    case '}': return {higher, A};
    case '{': return {higher, -A};
    case ']':
    case '[': {
      const double k0 = kind == ']' ? A : -A;
      return va + vb > V ? Drive{lower, -k0} : Drive{higher, k0};
    }
    default: return {0, -A};  // inverter
  }
}

}  // namespace

void StampLogicGate(Element& e, const StampContext& ctx) {
  const bool inverter = e.Kind() == '>';
  const double V = e.value[0], R = e.value[1], A = e.value[3];
  const int o = inverter ? e.b : e.c;
  const double va = ctx.V(e.a);
  const double vb = inverter ? 0 : ctx.V(e.b);

  const Drive drive = ChooseDrive(e.Kind(), va, vb, V, A);
  const double u = drive.input == 0 ? va : vb;  // volts, driving input
  const double vo = drive.k * (u - V / 2) + V / 2;
  double E, sa = 0, sb = 0;  // volts, and the slopes of the two inputs
  if (vo >= V) {
    E = V;
  } else if (vo <= 0) {
    E = 0;
  } else {
    E = (1 - drive.k) * V / 2;
    (drive.input == 0 ? sa : sb) = drive.k;
  }

  NodalSystem& s = ctx.system;
  StampCurrent(s, 0, o, E / R);
  StampConductance(s, 0, o, e.a, 0, sa / R);
  if (!inverter) StampConductance(s, 0, o, e.b, 0, sb / R);
  StampConductance(s, o, 0, o, 0, 1 / R);
}
