#pragma once

// The parts of the program's state that the Gear calculator window uses. App (in src/shell)
// hands them out; tools itself never sees App.

#include "tools/gear_model.h"

class MessageLog;

struct GearContext {
  GearControls& gear;
  MessageLog& log;
};
