#pragma once

// Ebers-Moll bipolar transistor.

#include "circuit/circuit.h"
#include "nodal/stamp_context.h"

void StampBipolar(Element& e, const StampContext& ctx);
