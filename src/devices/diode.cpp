#include "devices/diode.h"

void StampDiodeElement(Element&, const StampContext&) {}

void StampIdealDiode(Element&, const StampContext&) {}

