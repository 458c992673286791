#pragma once

// Independent current and voltage sources and their waveforms.
//
// The waveform letter is held in y ('D', 'S', 'P', 'N', 'W', 'E' or 'F'), the parameters in
// value[]:
//   D  level
//   S  offset, amplitude, frequency (Hz), delay (s), attenuation (1/s), phase (degrees), cycles
//   P  initial level, pulse level, delay, rise, fall, time on, period (s), cycles
//   N  amplitude; value[1] and value[2] hold the time of the last draw and the level drawn.
//   W  (PWL) index of the first time-value pair in Circuit::sourcePoints, number of pairs
//   E  (EXP) v1, v2, rise delay td1, rise time constant tau1, fall delay td2, fall tau2 (s)
//   F  (SFFM) offset vo, amplitude va, carrier fc (Hz), modulation index mdi, signal fs (Hz)

#include <span>

#include "circuit/circuit.h"
#include "nodal/random.h"
#include "nodal/stamp_context.h"

// The waveform of source e at time t (s). h is the internal step, which stands in for a zero
// rise or fall time; analysisIndex 0 resets a noise source to 0. Only noise sources change
// their record: one draw from random per new time, the same level for every iteration of a
// point.
// points are the circuit's PWL pairs (Circuit::SourcePoints).
double SourceValue(Element& e, double t, int analysisIndex, double h, Random& random,
                   std::span<const double> points = {});

// I: the current SourceValue flows from a through the source to b.
void StampCurrentSource(Element& e, const StampContext& ctx);
// V: v(a) − v(b) = SourceValue; unknown x is the current entering the source at a.
void StampVoltageSource(Element& e, const StampContext& ctx);
