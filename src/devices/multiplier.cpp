#include "devices/multiplier.h"

void StampMultiplier(Element&, const StampContext&) {}

void StampDivider(Element&, const StampContext&) {}

