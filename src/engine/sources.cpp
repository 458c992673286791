/*
 * Both source stamps have empty bodies and add nothing.
 */
#include "engine/sources.h"

void StampCurrentSource(Element&, const StampContext&) {}

void StampVoltageSource(Element&, const StampContext&) {}

