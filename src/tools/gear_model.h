#pragma once

// Control models of the Gear coefficient calculator TForm10.

struct GearControls {};
