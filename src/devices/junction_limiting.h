#pragma once

// Limiting of the junction voltages between Newton-Raphson iterations, the method of the
// SPICE family: an exponential junction whose voltage would jump far into conduction
// moves only by about a thermal voltage times the logarithm of the jump, and the
// controlling voltages of a MOS channel move by bounded steps around its threshold. The
// engine turns it on only where its own aids have given up at a point; the stamps then
// linearise at the limited voltages and remember them for the next iteration.

#include <array>
#include <cstdint>

#include "circuit/circuit.h"
#include "foundation/limits.h"

// The voltages each D, Q and M element was linearised at in the latest iteration, by its
// ElementTable index: up to four per element (D: the junction; Q: base-emitter and
// base-collector; M: gate, drain and the two bulk junctions).
struct JunctionLimits {
  static constexpr int kSlots = 4;
  std::array<std::array<double, kSlots>, kMaxElements + 1> last{};
  std::array<std::uint8_t, kMaxElements + 1> known{};  // bit s: last[.][s] holds a voltage
  const Element* first = nullptr;  // ElementTable[0] of the circuit being solved
  int limited = 0;  // junctions whose voltage was limited since the last Clear of the count

  // Forgets every voltage: the next iteration takes the estimate as it stands.
  void Reset(const Element* table) {
    first = table;
    known.fill(0);
    limited = 0;
  }
  int IndexOf(const Element& e) const;
  // The voltage to linearise at for slot s of e: the estimate v, limited against the
  // voltage of the latest iteration by rule, which is remembered in its place. *changed
  // (when given) tells whether the rule changed v.
  template <typename Rule>
  double Limit(const Element& e, int s, double v, Rule rule, bool* changed = nullptr);
};

// Critical voltage of a junction: above it the exponential's curvature makes Newton's
// steps overshoot. vcrit = VT·ln(VT/(√2·Is)).
double CriticalVoltage(double Is, double VT);

// The pn-junction rule: a forward jump above vcrit of more than 2·VT is taken as
// vold + VT·ln(1 + (v − vold)/VT) (or VT·ln(v/VT) from a junction not conducting), and a
// reverse jump goes at most to −vold − 1 (from a conducting junction) or 2·vold − 1.
// Sets *limited when it changed v.
double LimitJunctionStep(double v, double vold, double VT, double vcrit, bool* limited);

// The gate rule of a MOS channel around its threshold vto: bounded steps that grow with
// the distance from the threshold; entering conduction stops half a volt above it.
double LimitGateStep(double v, double vold, double vto, bool* limited);

// The drain rule of a MOS channel: at most 3·vold + 2 up from above 3.5 V, not below 2 V
// when falling from there; 4 V up and −0.5 V down from below 3.5 V.
double LimitDrainStep(double v, double vold, bool* limited);

template <typename Rule>
double JunctionLimits::Limit(const Element& e, int s, double v, Rule rule, bool* changed) {
  const int k = IndexOf(e);
  const std::uint8_t bit = std::uint8_t(1u << s);
  bool ruled = false;
  if (known[size_t(k)] & bit) {
    v = rule(v, last[size_t(k)][size_t(s)], &ruled);
    if (ruled) ++limited;
  }
  if (changed != nullptr) *changed = ruled;
  last[size_t(k)][size_t(s)] = v;
  known[size_t(k)] |= bit;
  return v;
}
