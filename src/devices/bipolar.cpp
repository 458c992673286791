// Bipolar transistor "Q", Ebers-Moll model in injection form.
// Nodes a = collector nc, b = base nb, c = emitter ne; y = type ('N' NPN, anything else PNP);
// value[0..6] = alfa, alfar, Isbe, VTbe, Isbc, VTbc, VA.
//
// NPN: emitter diode nb→ne, i_DE = Isbe·(e^(v_be/VTbe) − 1); collector diode nb→nc,
// i_DC = Isbc·(e^(v_bc/VTbc) − 1); source alfa·i_DE from nc to nb; source alfar·i_DC from ne
// to nb; while v_ce > 0 an Early current (alfa·i_DE − i_DC)·v_ce/VA from nc to ne. The
// collector current is then (alfa·i_DE − i_DC)·(1 + v_ce/VA).
// PNP: every diode and source turned around; the Early current is added while v_ce < 0.
//
// Stamped in this order: emitter diode (StampDiode); its controlled source as the companion
// current alfa·Ibe plus the transconductance alfa·Gbe from v_be into rows nc, nb; collector
// diode; its source alfar·Ibc plus alfar·Gbc from v_bc into rows ne, nb; the Early term, the
// tangent of its current in v_be, v_bc and v_ce, into rows nc, ne:
//   g1 = alfa·Gbe·v_ce/VA (columns nb, ne), g2 = −Gbc·v_ce/VA (columns nb, nc),
//   g3 = (alfa·i_e − i_c)/VA (columns nc, ne), current −g1·v_be − g2·v_bc from nc to ne,
// with i_e, i_c the companion-model diode currents at the estimate (PNP: the same with the
// signs of its own diode currents).
// While the engine limits junction voltages, each junction is linearised at its limited
// voltage (slot 0 base-emitter, slot 1 base-collector); once either was limited, the Early
// term is the tangent at those two voltages (v_ce their difference), so that the whole
// model is linearised at one point.

#include "devices/bipolar.h"

#include "devices/diode.h"

namespace {

struct BipolarParameters {
  double alfa, alfar, Isbe, VTbe, Isbc, VTbc, VA;
};

BipolarParameters ParametersOf(const Element& e) {
  return {e.value[0], e.value[1], e.value[2], e.value[3], e.value[4], e.value[5], e.value[6]};
}

void StampNpn(const Element& e, const StampContext& ctx) {
  const BipolarParameters q = ParametersOf(e);
  const int nc = e.a, nb = e.b, ne = e.c;
  NodalSystem& s = ctx.system;

  const DiodeCompanion be = StampDiode(ctx, nb, ne, q.Isbe, q.VTbe, &e, 0);
  StampCurrent(s, nc, nb, q.alfa * be.I0);
  StampConductance(s, nc, nb, nb, ne, q.alfa * be.G);

  const DiodeCompanion bc = StampDiode(ctx, nb, nc, q.Isbc, q.VTbc, &e, 1);
  StampCurrent(s, ne, nb, q.alfar * bc.I0);
  StampConductance(s, ne, nb, nb, nc, q.alfar * bc.G);

  // Volts, v_ce at the point of the junctions' linearisation (the estimate's unless limited).
  const bool limited = be.limited || bc.limited;
  const double vce = limited ? be.junction - bc.junction : ctx.V(nc) - ctx.V(ne);
  if (vce > 0) {
    const double vbe = limited ? be.junction : ctx.V(nb) - ctx.V(ne);
    const double vbc = limited ? bc.junction : ctx.V(nb) - ctx.V(nc);
    const double ie = be.G * vbe + be.I0;  // amperes, emitter diode current at the estimate
    const double ic = bc.G * vbc + bc.I0;  // amperes, collector diode current
    const double g1 = q.alfa * be.G * vce / q.VA;  // siemens, d/dv_be
    const double g2 = -bc.G * vce / q.VA;          // siemens, d/dv_bc
    const double g3 = (q.alfa * ie - ic) / q.VA;   // siemens, d/dv_ce
    StampConductance(s, nc, ne, nb, ne, g1);
    StampConductance(s, nc, ne, nb, nc, g2);
    StampConductance(s, nc, ne, nc, ne, g3);
    StampCurrent(s, nc, ne, -g1 * vbe - g2 * vbc);
  }
}

void StampPnp(const Element& e, const StampContext& ctx) {
  const BipolarParameters q = ParametersOf(e);
  const int nc = e.a, nb = e.b, ne = e.c;
  NodalSystem& s = ctx.system;

  const DiodeCompanion be = StampDiode(ctx, ne, nb, q.Isbe, q.VTbe, &e, 0);
  StampCurrent(s, nb, nc, q.alfa * be.I0);
  StampConductance(s, nc, nb, nb, ne, q.alfa * be.G);

  const DiodeCompanion bc = StampDiode(ctx, nc, nb, q.Isbc, q.VTbc, &e, 1);
  StampCurrent(s, nb, ne, q.alfar * bc.I0);
  StampConductance(s, ne, nb, nb, nc, q.alfar * bc.G);

  const bool limited = be.limited || bc.limited;
  const double vce = limited ? bc.junction - be.junction : ctx.V(nc) - ctx.V(ne);  // volts
  if (vce < 0) {
    const double u1 = limited ? -be.junction : ctx.V(nb) - ctx.V(ne);
    const double u2 = limited ? -bc.junction : ctx.V(nb) - ctx.V(nc);
    const double t1 = be.G * u1 - be.I0;  // amperes, minus the emitter diode current
    const double t2 = bc.G * u2 - bc.I0;  // amperes, minus the collector diode current
    const double g1 = q.alfa * be.G * vce / q.VA;
    const double g2 = -bc.G * vce / q.VA;
    const double g3 = (q.alfa * t1 - t2) / q.VA;
    StampConductance(s, nc, ne, nb, ne, -g1);
    StampConductance(s, nc, ne, nb, nc, -g2);
    StampConductance(s, nc, ne, nc, ne, -g3);
    StampCurrent(s, nc, ne, g1 * u1 + g2 * u2);
  }
}

}  // namespace

void StampBipolar(Element& e, const StampContext& ctx) {
  if (e.y == 'N')
    StampNpn(e, ctx);
  else
    StampPnp(e, ctx);
}
