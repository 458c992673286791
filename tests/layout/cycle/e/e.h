#pragma once
#include "c/c.h"
#include <vector>
