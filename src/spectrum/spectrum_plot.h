#pragma once

// The spectrum window TForm9 ("Espectro") and the two buttons of TForm6 that read the
// settings: the amplitude spectrum of the chosen curve, averaged over segments, computed
// at each paint from the settings the last press copied.

struct SpectrumContext;
struct CurveTable;
struct SpectrumState;
class Canvas;
class MessageLog;

// "Espectro" (TForm6's Button1): copies the settings and ranges, loads the palette, asks
// for a fresh spectrum picture and shows TForm9.
void SpectrumButtonClick(const SpectrumContext& app);
// "Espectrograma" (TForm6's Baplicar): the same for the spectrogram window TForm7.
void SpectrogramButtonClick(const SpectrumContext& app);

// The paint of PBFFT on a canvas of the paint box's size. Draws nothing while no curve is
// selected, and only the black background for a curve without a sample rate.
void PaintSpectrum(Canvas& canvas, SpectrumState& state, CurveTable& table, MessageLog& log);

// Status text for the mouse at (x, y): frequency and amplitude under the cursor.
void SpectrumMouseMove(SpectrumState& state, const CurveTable& table, int x, int y);
// Click: reads out the nearest bin and marks it on the picture.
void SpectrumMouseDown(Canvas& canvas, SpectrumState& state, const CurveTable& table, int x,
                       int y);

enum class SpectrumKey { kLeft, kRight, kUp, kDown, kA, kR, kPadPlus, kPadMinus };
// Shifts or scales the spectrum's own ranges; the caller repaints (the request count is
// counted up).
void SpectrumKeyDown(SpectrumState& state, SpectrumKey key);

// The spectrogram window TForm7 ("Espectrograma"): the paint of PBespectro and its readout.
void PaintSpectrogram(Canvas& canvas, SpectrumState& state, CurveTable& table);
void SpectrogramMouseMove(SpectrumState& state, const CurveTable& table, int x, int y);
