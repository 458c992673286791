#pragma once

// The graph window's "Medidas" readout: while PlotState::CBmedidas is checked (the key "m"
// or the main window's "Opções → Medidas no gráfico"), a box in the picture's upper right
// corner gives, for the curve of "Curva #" (TForm3's Eespectro), over the band between the
// x values of the last two points read with the right button, as their readouts show them
// (or over the visible range): min, max, peak to
// peak, mean, RMS, the frequency from the crossings of the mean and the 10–90 % rise time;
// on the logarithmic frequency axis, the maximum and the frequencies 3 dB below it.

#include <string>
#include <vector>

#include "plot/canvas.h"
#include "plot/plot_state.h"

// The readout's lines; empty when the box is off or there is no curve to read.
std::vector<std::string> MeasuresReadoutLines(const PlotState& plot);

// Draws the box over the picture (after the other overlays).
void PaintMeasuresReadout(const PlotState& plot, Canvas& canvas);
