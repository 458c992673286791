#pragma once

// Resistors, controlled sources, ideal op-amp and gyrator.

#include "circuit/circuit.h"
#include "engine/stamp_context.h"

void StampResistor(Element& e, const StampContext& ctx);
void StampVccs(Element& e, const StampContext& ctx);
void StampVcvs(Element& e, const StampContext& ctx);
void StampCccs(Element& e, const StampContext& ctx);
void StampCcvs(Element& e, const StampContext& ctx);
void StampOpAmp(Element& e, const StampContext& ctx);
void StampGyrator(Element& e, const StampContext& ctx);
