#include "devices/resistive.h"

void StampResistor(Element&, const StampContext&) {}

void StampVccs(Element&, const StampContext&) {}

void StampVcvs(Element&, const StampContext&) {}

void StampCccs(Element&, const StampContext&) {}

void StampCcvs(Element&, const StampContext&) {}

void StampOpAmp(Element&, const StampContext&) {}

void StampGyrator(Element&, const StampContext&) {}

