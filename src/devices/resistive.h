#pragma once

// Resistors, controlled sources, ideal op-amp and gyrator.
//
// Nodes: a, b are the output (or the resistor's) terminals, c, d the controlling ones. With
// degree 0 value[0] is the ordinary parameter (resistance, gain, transconductance,
// transresistance); with degree 1..7 value[0..degree] are the coefficients of a polynomial
// f(u) = value[0] + value[1]·u + … of the control quantity u, linearised at the
// approximation as f′(u0)·u + (f(u0) − f′(u0)·u0).

#include "circuit/circuit.h"
#include "nodal/stamp_context.h"

struct PolynomialValue {
  double f;      // f(u)
  double slope;  // f′(u)
};

// f and f′ of the element's polynomial at u, together by Horner's rule.
PolynomialValue EvaluatePolynomial(const Element& e, double u);

void StampResistor(Element& e, const StampContext& ctx);
void StampVccs(Element& e, const StampContext& ctx);
void StampVcvs(Element& e, const StampContext& ctx);
void StampCccs(Element& e, const StampContext& ctx);
void StampCcvs(Element& e, const StampContext& ctx);
void StampOpAmp(Element& e, const StampContext& ctx);
void StampGyrator(Element& e, const StampContext& ctx);
