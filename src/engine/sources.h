#pragma once

// Independent current and voltage sources.

#include "circuit/circuit.h"
#include "engine/stamp_context.h"

void StampCurrentSource(Element& e, const StampContext& ctx);
void StampVoltageSource(Element& e, const StampContext& ctx);
