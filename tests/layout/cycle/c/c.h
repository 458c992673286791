#pragma once
#include "d/d.h"
#include "f/f.h"
