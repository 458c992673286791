#pragma once

#include "circuit/circuit.h"
#include "nodal/stamp_context.h"

// Adds the stamp of one element, chosen by its kind letter. Returns false for a letter that
// has no stamp (never the case for a circuit the reader accepted).
bool StampElement(Element& e, const StampContext& ctx);
