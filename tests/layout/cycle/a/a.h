#pragma once
#include "b/b.h"
#include "f/f.h"
