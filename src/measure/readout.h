#pragma once

// What the graph window's "Medidas" readout shows of one curve over a band of x: the
// extremes, the peak-to-peak value, the mean and RMS (trapezoidal, over the band's width),
// the frequency from the crossings of the mean, and the 10–90 % rise time; on the
// logarithmic frequency axis, the maximum and the frequencies 3 dB below it.

#include "measure/measures.h"

struct BandReadout {
  double min = 0, max = 0, pp = 0, mean = 0, rms = 0;
  bool hasFrequency = false;
  double frequency = 0;  // rising crossings of the mean: (count − 1) over their span
  bool hasRise = false;
  double riseTime = 0;  // first rise through 10 % of the swing to the next through 90 %
};

// False when the band holds no point of the curve (or is empty).
bool ReadBand(const CurveView& curve, Band band, BandReadout& readout);

struct PeakReadout {
  double peakX = 0, peak = 0;  // the largest value (dB) and where
  bool hasLow = false, hasHigh = false;
  double low = 0, high = 0;  // the nearest x on each side where the curve is 3 dB below it
};

bool ReadPeak(const CurveView& curve, Band band, PeakReadout& readout);
