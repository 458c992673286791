#pragma once

// What the spectral windows add to their pictures: the spectrum window's line about the
// signal (sample rate, bin width, highest frequency) and its "Ajustar ao sinal", and the
// colour scale beside the spectrogram.

#include <string>

struct CurveTable;
struct SpectrumContext;
struct SpectrumState;
class Canvas;

// "Taxa de amostragem: 1e+06 Hz   bin: 3906.25 Hz (FFT de 256)   frequência máxima: 500000 Hz"
// (the highest frequency a spectrum has, half the sample rate) for the chosen curve and the
// FFT size of the box; empty without a curve that has a sample rate.
std::string SpectrumSignalText(const SpectrumState& st, const CurveTable& table);

// "Ajustar ao sinal": one transform of the chosen curve from "Primeira amostra", as long as
// the rows that follow allow (up to 65536), finds its strongest components (the largest bin
// above 0 Hz and every bin within 40 dB of it); the FFT size becomes that length and the
// frequency range 0 to a round frequency above the highest of them (at most half the
// sample rate), written into the boxes of TForm6; then "Espectro" as its button does.
// Logs what it set, or why it set nothing.
void FitSpectrumToSignal(const SpectrumContext& app);

// The width of the colour scale beside the spectrogram's picture.
inline constexpr int kColourScaleWidth = 76;
// The palette from level 0 (bottom) to 255 (top) over the rows of the spectrogram's plot
// area, with ticks and labels in dB of the amplitudes the last spectrogram mapped to those
// levels. Black until a spectrogram has been drawn.
void PaintColourScale(Canvas& canvas, const SpectrumState& st);
