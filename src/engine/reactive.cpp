/*
 * The stamp functions for reactive elements have empty bodies, so a call changes neither the
 * element nor the system.
 */
#include "engine/reactive.h"

void StampCapacitor(Element&, const StampContext&) {}

void StampInductor(Element&, const StampContext&) {}

void StampNodalInductor(Element&, const StampContext&) {}

void StampMutualInductance(Element&, const StampContext&) {}

void StampTransformer(Element&, const StampContext&) {}

void StampControlledCapacitor(Element&, const StampContext&) {}

