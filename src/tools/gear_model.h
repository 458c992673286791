#pragma once

// Control models and working storage of the Gear coefficient calculator TForm10.

#include <array>

#include "foundation/controls.h"
#include "tools/stability_model.h"

// Limits of the calculator: orders 1..10, so at most 11 unknowns (a0..a9 and b).
inline constexpr int kGearCalculatorMaxOrder = 10;
inline constexpr int kGearCalculatorMaxUnknowns = kGearCalculatorMaxOrder + 1;

// The augmented system of one order, 1-based: unknowns in columns 1..n, right-hand side in
// column n + 1 (row 0 and column 0 are never used). Overwritten by every order of every
// click; after a solution column n + 1 holds the unknowns and `determinant` the determinant.
struct GearWorkspace {
  std::array<std::array<double, kGearCalculatorMaxUnknowns + 2>, kGearCalculatorMaxUnknowns + 1>
      system{};
  int n = 0;               // unknowns of the current system
  double determinant = 0;  // determinant of the last system solved
};

struct GearControls {
  // Label1: "Máxima ordem"
  EditModel Eordem{"8"};         // highest order to compute
  CheckModel CBsistemas{false};  // "Mostrar sistemas"
  CheckModel CBfracoes{false};   // "Tentar achar frações"

  GearWorkspace work;
  StabilityControls stability;  // the picture of the regions of absolute stability
};
