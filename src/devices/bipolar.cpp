#include "devices/bipolar.h"

void StampBipolar(Element&, const StampContext&) {}

