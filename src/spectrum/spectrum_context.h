#pragma once

// The parts of the program's state that the spectral windows and their buttons use. App (in
// src/shell) hands them out; spectrum itself never sees App.

#include "plot/plot_state.h"
#include "spectrum/spectrum_state.h"

class MessageLog;
class WindowHost;

struct SpectrumContext {
  SpectrumState& spectrum;
  PlotState& plot;  // the curve table the spectra are taken from
  MessageLog& log;
  WindowHost& host;
};
