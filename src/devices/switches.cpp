#include "devices/switches.h"

void StampSwitch(Element&, const StampContext&) {}

void StampIdealSwitch(Element&, const StampContext&) {}

void StampDoubleSwitch(Element&, const StampContext&) {}

void StampIdealDoubleSwitch(Element&, const StampContext&) {}

void StampPiecewiseResistor(Element&, const StampContext&) {}

