/*
 * Gathers four parameter controls into one LiveControls, passed by position, so their order
 * matters.
 */
#include "nodal/stamp_context.h"

#include "circuit/parameters_model.h"

LiveControls LiveControlsOf(const ParametersControls& controls) {
  return LiveControls{controls.CBBE, controls.CBgdiodo, controls.CBlistarprimeira,
                      controls.Efatorgmin};
}
