/*
 * Stamps both bulk diodes, then the linearised channel unless cut off.
 */
#pragma once

// MOS transistor.

#include "circuit/circuit.h"
#include "nodal/stamp_context.h"

void StampMos(Element& e, const StampContext& ctx);
