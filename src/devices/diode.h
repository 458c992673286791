#pragma once

// Exponential diode and ideal diode.

#include "circuit/circuit.h"
#include "engine/stamp_context.h"

void StampDiodeElement(Element& e, const StampContext& ctx);
void StampIdealDiode(Element& e, const StampContext& ctx);
