#pragma once

// Control models of the stability picture in the Gear calculator window.

#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "foundation/controls.h"

struct StabilityControls {
  // "Métodos:" — the regions drawn, "GEAR1,GEAR2,TRAP"
  EditModel Emetodos{"GEAR1,GEAR2,GEAR3,GEAR4,GEAR5,GEAR6"};
  // "h·λ do circuito": the natural frequencies of the last run times its step, over the regions
  CheckModel CBautovalores{false};
  // Filled in by the program (the shell): the h·λ of the circuit that ran last and their
  // legend, or false with the reason (no run yet, a run in progress, …).
  std::function<bool(std::vector<std::complex<double>>& points, std::string& label,
                     std::string& why)>
      circuitPoints;
};
