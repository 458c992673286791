#pragma once

// State of the spectral windows: their control models, the settings and view ranges the
// buttons copy from them, the palette and the fixed working buffers.

#include <array>
#include <cstdint>

#include "foundation/controls.h"
#include "foundation/limits.h"
#include "foundation/unfilled_array.h"
#include "plot/canvas.h"

// TForm6, "Espectrograma/espectro": the settings of both spectral views.
struct SpectralControls {
  EditModel EtamanhoFFT{"256"};     // "Tamanho da FFT"; rewritten with the size used
  EditModel Esuperposicao{"128"};   // "Superposição": samples between segment starts
  EditModel Efmin{"0"};             // "Frequência mínima", Hz
  EditModel Efmax{"8000"};          // "Frequência máxima", Hz
  EditModel Eprimeira{"1"};         // "Primeira amostra": row of the first segment
  EditModel Esegmentos{"9999"};     // "Segmentos na tela": samples across the spectrogram
  EditModel Eamin{"1e-6"};          // "Mínima amplitude"
  EditModel Eamax{"10"};            // "Máxima amplitude"
  EditModel Emedias{"1"};           // "Médias p/espectro"
  RadioModel RGescala{{"Linear", "Raiz", "Log"}, 2};  // "Escala"
  RadioModel RGjanela{{"Retangular", "Triangular", "Parabólica", "Cosseno+1"}, 3};  // "Janela"
  RadioModel RGtempo{{"Amostras", "Segundos"}, 1};    // "Tempo"
  RadioModel RGpalette{{"P&B", "Colorido"}, 1};       // "Cores"
  CheckModel CBmarcar{true};  // "Ignorar espectros de sinal truncado"
};

// TForm8, "Parâmetros do espectro": created with the others, never shown, read by nobody.
struct SpectrumParametersControls {
  EditModel Efftsmin{"1"};      // "Primeira amostra"
  EditModel Efftamin{"1e-6"};   // "Menor amplitude"
  EditModel Efftamax{"10"};     // "Maior amplitude"
  EditModel Efftfmin{"0"};      // "Menor freqüência"
  EditModel Efftfmax{"8000"};   // "Maior frequência"
};

// Written by both buttons, read by both views.
struct SpectralSettings {
  long fftSize = 256;      // requested, then the size used
  int scaleAtPress = 2;    // RGescala when a button was last pressed
  int windowKind = 3;      // RGjanela when a button was last pressed
  double sampleRate = 0;   // Hz, of the chosen curve
  bool sampleRateUsable = false;  // the chosen curve had a sample rate at the last press
};

// The spectrum's own ranges: written by "Espectro", changed by the spectrum window's keys.
struct SpectrumView {
  long firstRow = 1, averages = 1, step = 128;
  double fMin = 0, fMax = 8000, aMin = 1e-6, aMax = 10;
};

// The spectrogram's own ranges, written by "Espectrograma".
struct SpectrogramView {
  long firstRow = 1, step = 128, span = 9999;
  double fMin = 0, fMax = 8000, aMin = 1e-6, aMax = 10;
};

struct PaletteEntry {
  std::uint8_t red = 0, green = 0, blue = 0;
};
// Entry i colours amplitude level i (0 lowest, 255 highest).
using Palette = std::array<PaletteEntry, 256>;

// The picture state of the spectrum window TForm9 between paints.
struct SpectrumPlot {
  int L = 45, R = 0, T = 3, B = 0;  // plot edges, pixels
  double ax = 0, bx = 0;            // column = ax·f + bx, f in Hz
  double ay = 0, by = 0;            // row = ay·g(A) + by
  int fftSize = 256;                // N of the last paint
  bool signalTruncated = false;
  // The transform's buffer and the curve are written before they are read at every paint:
  // left unfilled, their pages are touched only by a paint.
  std::array<double, kMaxFftSize> buffer;
  std::array<double, kMaxFftSize> averageSpectrum{};  // N/2 used
  UnfilledArray<Point, kMaxFftSize / 2> curve;        // the white polyline
};

// The picture state of the spectrogram window TForm7 between paints.
struct SpectrogramPlot {
  int L = 45, R = 0, T = 3, B = 0;
  double ayF = 0, byF = 0;        // row = ayF·f + byF
  double axT = 0, bxT = 0;        // column = axT·sample + bxT
  double gain = 0, offset = 0;    // palette level = gain·g(A) + offset
  int scaleKind = 2;              // the RGescala item g was chosen by
  bool drawn = false;             // the maps are those of a spectrogram drawn
  std::array<double, kMaxFftSize> buffer;  // written before it is read at every paint
};

// The two buttons of TForm6, as clicks waiting for a picture in progress.
enum class SpectralClick { kSpectrum, kSpectrogram };

struct SpectrumState {
  SpectralControls form6;
  SpectrumParametersControls form8;
  SpectralSettings settings;
  SpectrumView spectrumView;
  SpectrogramView spectrogramView;
  Palette palette{};
  SpectrumPlot spectrum;
  SpectrogramPlot spectrogram;
  EditModel spectrumStatus;     // TForm9's StatusBar1
  EditModel spectrogramStatus;  // TForm7's StatusBar1
  // Counted up by every request for a fresh picture (a button, a key); a window redraws
  // its picture when the count differs from the one it drew.
  unsigned spectrumRequests = 0, spectrogramRequests = 0;
  // Clicks made while a picture was being drawn, in the order first made, each once.
  std::array<SpectralClick, 2> deferredClicks{};
  int deferredCount = 0;
};
