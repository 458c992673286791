/*
 * Declares stamps that pick a switch position or line segment from the present voltage estimate
 * and add it to the nodal system.
 */
#pragma once

// Voltage-controlled switches and the piecewise-linear resistor.

#include "circuit/circuit.h"
#include "nodal/stamp_context.h"

void StampSwitch(Element& e, const StampContext& ctx);
void StampIdealSwitch(Element& e, const StampContext& ctx);
void StampDoubleSwitch(Element& e, const StampContext& ctx);
void StampIdealDoubleSwitch(Element& e, const StampContext& ctx);
void StampPiecewiseResistor(Element& e, const StampContext& ctx);
