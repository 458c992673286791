/*
 * Turns the chosen curve into a line of text and a set of FFT settings, and paints the dB legend
 * of the last spectrogram. The text and the fit share one lookup that yields either a curve with a
 * finite, nonzero sample rate or nothing. The fit transforms the curve into the spectrum state's
 * own buffer, reads the bins there, writes the form's boxes and then triggers the spectrum. The
 * legend needs no curve: it inverts the gain, offset and scale kept in the spectrogram state.
 */
#include "spectrum/signal_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/message_log.h"
#include "foundation/window_host.h"
#include "plot/canvas.h"
#include "plot/curve_table.h"
#include "spectrum/fft.h"
#include "spectrum/spectral_axes.h"
#include "spectrum/spectrum_context.h"
#include "spectrum/spectrum_plot.h"
#include "spectrum/spectrum_state.h"

namespace {

constexpr Color kBlack = 0x000000, kWhite = 0xFFFFFF;

// Curve numbers start at 1, so 0 counts as no choice. The rate may still be negative, when x at
// row 2 is, which is why the fit takes its absolute value.
const Curve* ChosenCurve(const CurveTable& table) {
  if (!table.curveSelected || table.spectralCurve < 1 || table.spectralCurve > kMaxCurves)
    return nullptr;
  const Curve& curve = table.curves[size_t(table.spectralCurve)];
  return HasSampleRate(curve) ? &curve : nullptr;
}

// The smallest of 1, 2, 5 × 10^k not below v (v > 0).
double RoundUp125(double v) {
  // For v = 0.03 the decade is 0.01; 0.01 and 0.02 are too small, so the result is 0.05.
  const double decade = std::pow(10.0, std::floor(std::log10(v)));
  for (const double m : {1.0, 2.0, 5.0, 10.0})
    if (m * decade >= v * (1 - 1e-12)) return m * decade;
  return 10 * decade;
}

// The amplitude of palette level `level` under the spectrogram's map, and back.
double LevelToAmplitude(const SpectrogramPlot& p, double level) {
  // Undoes level = gain·g + offset, then the scale itself: 1 is the square root, 2 the logarithm,
  // other kinds linear. The gain must not be 0; PaintColourScale checks that first.
  const double g = (level - p.offset) / p.gain;
  switch (p.scaleKind) {
    case 1:
      return g * g;
    case 2:
      return std::exp(g);
    default:
      return g;
  }
}
double AmplitudeToLevel(const SpectrogramPlot& p, double a) {
  double g = a;
  if (p.scaleKind == 1) g = std::sqrt(a);
  if (p.scaleKind == 2) g = std::log(a);
  return p.gain * g + p.offset;
}

}  // namespace

std::string SpectrumSignalText(const SpectrumState& st, const CurveTable& table) {
  const Curve* curve = ChosenCurve(table);
  if (curve == nullptr) return {};
  const double fs = SampleRate(*curve);
  const int n = SpectralFftSize(st.form6.EtamanhoFFT.Whole());
  char text[240];
  std::snprintf(text, sizeof text,
                "Taxa de amostragem: %g Hz   bin: %g Hz (FFT de %d)   frequência máxima: %g Hz",
                fs, fs / n, n, fs / 2);
  return text;
}

void FitSpectrumToSignal(const SpectrumContext& app) {
  SpectrumState& st = app.spectrum;
  const CurveTable& table = *app.plot.table;
  // Comes before anything is touched, because the analysis below overwrites st.spectrum.buffer.
  if (app.host.Monitor().Busy()) {
    app.log.log_message("\"%s\" está em andamento; \"Ajustar ao sinal\" não foi executado.",
                        app.host.Monitor().Work() != nullptr ? app.host.Monitor().Work()
                                                             : "Uma análise");
    return;
  }
  const Curve* curve = ChosenCurve(table);
  if (curve == nullptr) {
    app.log.log_message(
        "\"Ajustar ao sinal\": nenhuma curva com taxa de amostragem foi escolhida por "
        "\"Calcular espectro\".");
    return;
  }
  const long first = std::max(1L, st.form6.Eprimeira.Whole());
  const long rows = long(curve->rowCount) - first + 1;
  if (rows < 4) {
    app.log.log_message("\"Ajustar ao sinal\": a curva tem menos de 4 amostras a partir da %ld.",
                        first);
    return;
  }
  // The longest power of two that fits in the rows: 1000 rows give 512. The segment therefore
  // cannot run past the curve's end, and the result of AnalyseSegment can be dropped.
  int n = 4;
  while (long(n) * 2 <= rows && n * 2 <= kMaxFftSize) n *= 2;
  const WindowKind window = WindowKind(std::clamp(st.form6.RGjanela.ItemIndex(), 0, 3));
  const double norm = window == WindowKind::kParabolic ? ParabolicNorm(n) : 1;
  (void)AnalyseSegment(*curve, first, n, window, norm, st.spectrum.buffer);
  const double fs = SampleRate(*curve);
  // Bin 0 holds the mean and is left out. The strict comparison keeps the lowest of equally strong
  // bins.
  int strongest = 1;
  for (int k = 1; k < n / 2; ++k)
    if (st.spectrum.buffer[size_t(k)] > st.spectrum.buffer[size_t(strongest)]) strongest = k;
  const double peak = st.spectrum.buffer[size_t(strongest)];
  // Written as a negation so that a NaN peak is refused too.
  if (!(peak > 0)) {
    app.log.log_message("\"Ajustar ao sinal\": a curva não tem componentes acima de 0 Hz.");
    return;
  }
  // Amplitude peak/100 is 40 dB down. Bins below the strongest cannot raise the upper limit, so
  // the scan starts there.
  int highest = strongest;
  for (int k = strongest; k < n / 2; ++k)
    if (st.spectrum.buffer[size_t(k)] >= peak / 100) highest = k;
  const double nyquist = std::fabs(fs) / 2;
  // One bin and a quarter of headroom, rounded up: with fs = 1000, n = 256 and highest = 25,
  // 1.25·26·1000/256 is about 127, which becomes 200 Hz, below the limit of 500.
  const double fMax = std::min(nyquist, RoundUp125(1.25 * (highest + 1) * std::fabs(fs) / n));
  char text[64];
  st.form6.EtamanhoFFT.SetText(std::to_string(n));
  st.form6.Efmin.SetText("0");
  std::snprintf(text, sizeof text, "%g", fMax);
  st.form6.Efmax.SetText(text);
  app.log.log_message(
      "Ajustar ao sinal: FFT de %d amostras, frequências de 0 a %g Hz (componente mais forte "
      "em %g Hz).",
      n, fMax, strongest * std::fabs(fs) / n);
  SpectrumButtonClick(app);
}

void PaintColourScale(Canvas& canvas, const SpectrumState& st) {
  canvas.SetBrush(kBlack);
  canvas.FillRect({0, 0}, {canvas.Width(), canvas.Height()});
  const SpectrogramPlot& p = st.spectrogram;
  // Without a usable map the canvas stays black; a gain of 0 would be a divisor in
  // LevelToAmplitude.
  if (!p.drawn || !std::isfinite(p.gain) || !std::isfinite(p.offset) || p.gain == 0) return;
  // The rows of the spectrogram's plot area, so that the scale stands beside it.
  const int top = 3, bottom = canvas.Height() - 20;
  if (bottom - top < 10) return;
  constexpr int kBarLeft = 4, kBarRight = 18, kTick = 22, kText = 25;
  canvas.SetPen(kWhite);
  canvas.Rectangle({kBarLeft - 1, top - 1}, {kBarRight + 2, bottom + 2});
  for (int y = top; y <= bottom; ++y) {
    // Level 0 falls on the bottom row and 255 on the top one. A canvas 278 pixels high has exactly
    // one level per row.
    const int level = std::clamp(
        int(std::lround(255.0 * double(bottom - y) / double(bottom - top))), 0, 255);
    canvas.SetPen(ColorOf(st.palette[size_t(level)]));
    canvas.Line({kBarLeft, y}, {kBarRight, y});
  }
  canvas.SetPen(kWhite);
  // dB of the amplitudes at the two ends; a lowest amplitude of 0 or less reads as 140 dB
  // below the highest.
  const double aHigh = LevelToAmplitude(p, 255), aLow = LevelToAmplitude(p, 0);
  if (!(aHigh > 0) || !std::isfinite(aHigh)) return;
  const double dbHigh = 20 * std::log10(aHigh);
  const double dbLow = aLow > 0 && std::isfinite(aLow) ? 20 * std::log10(aLow) : dbHigh - 140;
  // A negative gain puts the larger amplitude at level 0, so the ends may come in either order.
  const double range = std::fabs(dbHigh - dbLow);
  if (!(range > 0)) return;
  // The first step giving at most 7 intervals: a range of 60 dB takes 10, since 60/5 = 12 is too
  // many. A range beyond the list keeps 500.
  double step = 1;
  for (const double s : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0}) {
    step = s;
    if (range / s <= 7) break;
  }
  canvas.SetBrush(kBlack);
  canvas.SetFontColor(kWhite);
  const double lo = std::min(dbLow, dbHigh), hi = std::max(dbLow, dbHigh);
  // Starts at the first multiple of the step inside the range: lo = -73 with step 20 gives -60.
  // The 1e-9 keeps a tick at the upper end despite rounding.
  for (double db = std::ceil(lo / step) * step; db <= hi + 1e-9 && std::fabs(db) < 1e6;
       db += step) {
    const double level = AmplitudeToLevel(p, std::pow(10.0, db / 20));
    // Half a level of slack admits ticks that rounding pushed just past either end of the bar.
    if (!std::isfinite(level) || level < -0.5 || level > 255.5) continue;
    const int y = bottom - int(std::lround(level * double(bottom - top) / 255.0));
    canvas.Line({kBarRight + 1, y}, {kTick, y});
    char label[32];
    std::snprintf(label, sizeof label, "%g dB", db);
    const int h = canvas.TextHeight();
    // Centres the label on its tick but keeps it inside the canvas. The inner max keeps the
    // clamp's bounds in order when the text is taller than the canvas.
    canvas.Text({kText, std::clamp(y - h / 2, 0, std::max(0, canvas.Height() - h))}, label);
  }
}
