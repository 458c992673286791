#include "devices/mos.h"

void StampMos(Element&, const StampContext&) {}

