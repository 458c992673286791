/*
 * Stamps product and quotient voltage sources, each linearised at the estimated inputs.
 */
#pragma once

// Voltage multiplier and divider.

#include "circuit/circuit.h"
#include "nodal/stamp_context.h"

void StampMultiplier(Element& e, const StampContext& ctx);
void StampDivider(Element& e, const StampContext& ctx);
