#pragma once

// Capacitors, inductors, coupled inductors, the ideal transformer, the nodal inductor and the voltage-controlled capacitor.

#include "circuit/circuit.h"
#include "nodal/stamp_context.h"

void StampCapacitor(Element& e, const StampContext& ctx);
void StampInductor(Element& e, const StampContext& ctx);
void StampNodalInductor(Element& e, const StampContext& ctx);
void StampMutualInductance(Element& e, const StampContext& ctx);
void StampTransformer(Element& e, const StampContext& ctx);
void StampControlledCapacitor(Element& e, const StampContext& ctx);
