#pragma once

// What an element stamp may read and write: the nodal system, the estimate of this
// iteration, the accepted history, the time and step, the point's flags, the run settings
// and the few parameters-window controls a run reads while it runs (CBBE, CBgdiodo).
// A stamp changes no element record but its own.

#include <span>

#include "circuit/run_settings.h"
#include "foundation/controls.h"
#include "nodal/nodal_system.h"
#include "nodal/random.h"

struct ParametersControls;
struct JunctionLimits;

// The controls of "Análise" that a run reads while it runs (the window disables them during
// the run; see kControlsReadWhileRunning): the stamps read CBBE and CBgdiodo, the
// Newton-Raphson loop CBlistarprimeira, gmin stepping Efatorgmin.
struct LiveControls {
  const CheckModel& CBBE;
  const CheckModel& CBgdiodo;
  const CheckModel& CBlistarprimeira;
  const EditModel& Efatorgmin;
};
LiveControls LiveControlsOf(const ParametersControls& controls);

struct StampContext {
  NodalSystem& system;
  const UnknownVector& approximation;
  const HistoryTable& history;
  double time;           // CurrentTime, s
  double h;              // internal step, s
  int analysisIndex;     // 0 selects the initial-analysis forms
  bool firstIteration;
  const RunSettings& settings;
  LiveControls controls;  // by value: four references to the window's models
  Random& random;        // noise sources draw from the run's generator
  // False while the matrix part is kept from the points before: a stamp then writes its
  // right-hand side only (the elements that take part in such points honour it).
  bool stampMatrix = true;
  // Set while the engine limits the junction voltages of D, Q and M between iterations:
  // their stamps linearise at the limited voltages kept there.
  JunctionLimits* limits = nullptr;
  // The fraction of their values the independent sources give while the engine ramps
  // them up at the initial analysis; 1 otherwise.
  double sourceScale = 1;
  // The circuit's PWL points (Circuit::SourcePoints), read by the PWL sources.
  std::span<const double> sourcePoints{};

  double V(int k) const { return approximation[k]; }
};

// The one way a StampContext is made: time 0, the run's internal step, the initial analysis,
// its first iteration, the whole stamp. Callers set the fields that differ.
inline StampContext MakeStampContext(NodalSystem& system, const UnknownVector& approximation,
                                     const HistoryTable& history, const RunSettings& settings,
                                     const LiveControls& controls, Random& random) {
  return StampContext{system,   approximation, history, 0.0,    settings.internalStep, 0, true,
                      settings, controls,      random,  true};
}
