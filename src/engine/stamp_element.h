#pragma once

#include "circuit/circuit.h"
#include "nodal/stamp_context.h"

// Adds the stamp of one element, chosen by its kind letter. Returns false for a letter that
// has no stamp (never the case for a circuit the reader accepted).
bool StampElement(Element& e, const StampContext& ctx);

// How an element's matrix part (its cells in columns 1..n) behaves from point to point of a
// run after the initial analysis.
enum class MatrixPart {
  kVaries,            // may change: a nonlinear element, or one whose state switches it
  kSameNoRhs,         // the same at every point, and nothing on the right-hand side
  kSameWithRhs,       // the same at every point, with a right-hand side that follows time or
                      // the history; its stamp honours StampContext::stampMatrix
};
MatrixPart MatrixPartAfterFirstPoint(const Element& e);
