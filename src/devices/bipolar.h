#pragma once

// Ebers-Moll bipolar transistor.

#include "circuit/circuit.h"
#include "engine/stamp_context.h"

void StampBipolar(Element& e, const StampContext& ctx);
