#pragma once

// What an element stamp may read and write: the nodal system, the estimate of this
// iteration, the accepted history, the time and step, the point's flags, the run settings
// and the live parameters-window controls (CBBE, CBgdiodo are read during the run).
// A stamp changes no element record but its own.

#include <span>

#include "circuit/run_settings.h"
#include "nodal/nodal_system.h"
#include "nodal/random.h"

struct ParametersControls;

struct StampContext {
  NodalSystem& system;
  const UnknownVector& approximation;
  const HistoryTable& history;
  double time;           // CurrentTime, s
  double h;              // internal step, s
  int analysisIndex;     // 0 selects the initial-analysis forms
  bool firstIteration;
  const RunSettings& settings;
  const ParametersControls& controls;
  Random& random;        // noise sources draw from the run's generator
  // False while the matrix part is kept from the points before: a stamp then writes its
  // right-hand side only (the elements that take part in such points honour it).
  bool stampMatrix = true;
  // The circuit's PWL points (Circuit::SourcePoints), read by the PWL sources.
  std::span<const double> sourcePoints{};

  double V(int k) const { return approximation[k]; }
};
