#pragma once

// Inverter and two-input logic gates.

#include "circuit/circuit.h"
#include "nodal/stamp_context.h"

void StampLogicGate(Element& e, const StampContext& ctx);
