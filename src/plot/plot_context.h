#pragma once

// The parts of the program's state that the plot windows and the PNG export use. App (in
// src/shell) hands them out; plot itself never sees App.

#include "plot/plot_state.h"

class MessageLog;
class WindowHost;

struct PlotContext {
  PlotState& plot;
  MessageLog& log;
  WindowHost& host;
  // TForm6's Esegmentos, read when "Espectro" of TForm3 chooses the spectral curve (the
  // spectral settings belong to src/spectrum, which sits above plot).
  EditModel& spectralSegments;
};
