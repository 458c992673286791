#pragma once

// MOS transistor.

#include "circuit/circuit.h"
#include "engine/stamp_context.h"

void StampMos(Element& e, const StampContext& ctx);
