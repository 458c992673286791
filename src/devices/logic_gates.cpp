#include "devices/logic_gates.h"

void StampLogicGate(Element&, const StampContext&) {}

