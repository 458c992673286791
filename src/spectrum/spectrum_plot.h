#pragma once

// The spectrum window TForm9 ("Espectro") and the two buttons of TForm6 that read the
// settings: the amplitude spectrum of the chosen curve, averaged over segments, computed
// for each fresh picture from the settings the last press copied.

#include <functional>

struct SpectrumContext;
struct CurveTable;
struct SpectrumState;
class Canvas;
class MessageLog;
class RunMonitor;

// A picture can take seconds (thousands of segments of up to 65536 points): the painters
// call tick() after each segment they analyse, where the window services its messages, and
// give up when it returns false. A picture given up is incomplete and its readouts are off
// (spectrumReady, spectrogramReady false). Without a tick they draw to the end.
using SegmentTick = std::function<bool()>;

// The two pictures as long work (RunMonitor::Work): the name a refused run or "Plotar" gives.
inline constexpr char kSpectrumWork[] = "Espectro";
inline constexpr char kSpectrogramWork[] = "Espectrograma";
// One of the two pictures is being drawn: the painters' state is in use.
bool SpectralWorkInProgress(const RunMonitor& monitor);

// "Espectro" (TForm6's Button1): copies the settings and ranges, loads the palette, asks
// for a fresh spectrum picture and shows TForm9.
// During a run or "Plotar" it logs that it was not carried out. While a spectral picture is
// being drawn (or clicks wait already) it waits: RunDeferredSpectralClicks carries it out
// once that picture is done, with the settings as they stand then.
void SpectrumButtonClick(const SpectrumContext& app);
// "Espectrograma" (TForm6's Baplicar): the same for the spectrogram window TForm7.
void SpectrogramButtonClick(const SpectrumContext& app);
// Carries out the waiting clicks, in the order first made (a button clicked again while it
// waits counts once), unless a spectral picture is still being drawn; true when none is
// left waiting. When the program is ending they are dropped.
bool RunDeferredSpectralClicks(const SpectrumContext& app);

// The picture of PBFFT on a canvas of the paint box's size. Draws nothing while no curve is
// selected, and only the black background for a curve without a sample rate. False when
// tick gave it up.
bool PaintSpectrum(Canvas& canvas, SpectrumState& state, CurveTable& table, MessageLog& log,
                   const SegmentTick& tick = {});

// Status text for the mouse at (x, y): frequency and amplitude under the cursor.
void SpectrumMouseMove(SpectrumState& state, const CurveTable& table, int x, int y);
// Click: reads out the nearest bin and marks it on the picture.
void SpectrumMouseDown(Canvas& canvas, SpectrumState& state, const CurveTable& table, int x,
                       int y);

enum class SpectrumKey { kLeft, kRight, kUp, kDown, kA, kR, kPadPlus, kPadMinus };
// Shifts or scales the spectrum's own ranges; the caller repaints (the request count is
// counted up).
void SpectrumKeyDown(SpectrumState& state, SpectrumKey key);

// The spectrogram window TForm7 ("Espectrograma"): the picture of PBespectro (false when
// tick gave it up) and its readout.
bool PaintSpectrogram(Canvas& canvas, SpectrumState& state, CurveTable& table,
                      const SegmentTick& tick = {});
void SpectrogramMouseMove(SpectrumState& state, const CurveTable& table, int x, int y);
