#pragma once

// Exponential diode "D" (through the shared StampDiode, also used by the bipolar junctions
// and the MOS bulk diodes) and the two-state ideal diode "d".

#include "circuit/circuit.h"
#include "nodal/stamp_context.h"

// Companion model of an exponential junction at the linearisation voltage v:
// j ≈ G·v + I0, j the current from anode to cathode.
struct DiodeCompanion {
  double G = 0;   // siemens, dj/dv at the linearisation voltage
  double I0 = 0;  // amperes, j at that voltage minus G·v
  double v = 0;   // volts, the linearisation voltage
  // Volts, the junction's voltage before the limit of 36·VT: the estimate, or what junction
  // limiting made of it (limited then set).
  double junction = 0;
  bool limited = false;
};

// Saturation current and thermal voltage of a junction that carries 1 mA at 0.6 V; the MOS
// bulk diodes always use them and they are the presets of the bipolar junctions.
inline constexpr double kJunctionIs = 3.7751345e-14;  // A
inline constexpr double kJunctionVT = 0.025;          // V

// Stamps an exponential diode from node p (anode) to node n (cathode), plus the parallel
// conductance EGdiodo when CBgdiodo is checked, and returns its companion model (without
// that conductance). While the engine limits junction voltages (ctx.limits), the junction
// of slot `slot` of element `owner` is linearised at its estimate limited against the
// voltage of the latest iteration; without an owner it never is.
DiodeCompanion StampDiode(const StampContext& ctx, int p, int n, double Is, double VT,
                          const Element* owner = nullptr, int slot = 0);

// The same junction linearised at the voltage v as given (no first-iteration form, no cap,
// no limiting).
DiodeCompanion StampDiodeAt(const StampContext& ctx, int p, int n, double Is, double VT,
                            double v);
// v limited above to 36·VT, so that the exponential stays below e^36.
double CapJunctionVoltage(double v, double VT);

void StampDiodeElement(Element& e, const StampContext& ctx);
void StampIdealDiode(Element& e, const StampContext& ctx);
