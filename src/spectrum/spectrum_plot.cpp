/*
 * Turns the chosen curve into a spectrum or a spectrogram and answers the two buttons, the mouse
 * and the keys. An accepted click copies the form's boxes into the shared settings and its own
 * view, clears the ready flag and advances a request count; painting comes later. Each painter
 * computes pixel maps, analyses the curve segment by segment with a tick after each, and sets the
 * ready flag only after a full pass. The mouse functions invert those stored maps and do nothing
 * without that flag. Clicks made while a spectral picture is being drawn wait for
 * RunDeferredSpectralClicks.
 */
#include "spectrum/spectrum_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "foundation/message_log.h"
#include "foundation/run_monitor.h"
#include "foundation/window_host.h"
#include "plot/canvas.h"
#include "plot/curve_table.h"
#include "plot/text_placement.h"
#include "spectrum/fft.h"
#include "spectrum/spectral_axes.h"
#include "spectrum/spectrum_context.h"
#include "spectrum/spectrum_state.h"

namespace {

constexpr Color kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kLime = 0x00FF00,
                kGrey = 0x808080;

// Reads the radio group as it is now, unlike settings.scaleAtPress, which keeps the choice made at
// the last button press. The clamp keeps an index outside 0..2 from becoming an invalid scale.
AmplitudeScale CurrentScale(const SpectralControls& c) {
  return AmplitudeScale(std::clamp(c.RGescala.ItemIndex(), 0, 2));
}

// g of the amplitude scale: identity, square root, natural logarithm.
double G(AmplitudeScale scale, double v) {
  // The pixel and colour maps are linear in g, so the ends of an amplitude range pass through
  // here. kLog needs v above 0, since std::log(0) is minus infinity.
  switch (scale) {
    case AmplitudeScale::kSquareRoot:
      return std::sqrt(v);
    case AmplitudeScale::kLog:
      return std::log(v);
    default:
      return v;
  }
}

// Must hold before ChosenCurve is called, which indexes without a check. Curve numbers start at 1,
// so 0 is refused.
bool ValidCurve(const CurveTable& table) {
  return table.curveSelected && table.spectralCurve >= 1 && table.spectralCurve <= kMaxCurves;
}

const Curve& ChosenCurve(const CurveTable& table) {
  return table.curves[size_t(table.spectralCurve)];
}

// A segment start far outside the curve behaves as one just outside it: keeps start + i in
// range whatever the boxes hold.
long ClampStart(double start) { return long(std::clamp(start, -1e12, 1e12)); }

// What both buttons read into the shared settings.
void ReadSharedSettings(const SpectrumContext& app) {
  SpectrumState& st = app.spectrum;
  const CurveTable& table = *app.plot.table;
  st.settings.fftSize = st.form6.EtamanhoFFT.Whole();
  st.settings.scaleAtPress = std::clamp(st.form6.RGescala.ItemIndex(), 0, 2);
  st.settings.windowKind = std::clamp(st.form6.RGjanela.ItemIndex(), 0, 3);
  // Cleared before the checks, so that both early returns leave it false; the painters then stop
  // after the black background.
  st.settings.sampleRateUsable = false;
  st.settings.sampleRate = 0;
  if (!ValidCurve(table)) return;
  const Curve& curve = ChosenCurve(table);
  if (!HasSampleRate(curve)) {
    app.log.log_message(
        "Curva #%d sem taxa de amostragem: são precisas ao menos duas linhas e um valor de x "
        "não nulo na linha 2.",
        table.spectralCurve);
    return;
  }
  st.settings.sampleRate = SampleRate(curve);
  st.settings.sampleRateUsable = true;
}

std::string Decimal(long v) { return std::to_string(v); }

// Plot edges of a paint box of the canvas's size.
void Edges(const Canvas& canvas, int& L, int& R, int& T, int& B) {
  // On a canvas of 696 by 480 this gives R = 691 and B = 460. The 45 pixels at the left hold the
  // spectrum's colour bar, which spans x = 8 to 32.
  L = 45;
  R = canvas.Width() - 5;
  T = 3;
  B = canvas.Height() - 20;
}

std::string Readout(double f, double a) {
  char text[160];
  // The 1e-15 keeps the logarithm finite: an amplitude of 0 reads as -300 dB, and 1 as 0 dB.
  std::snprintf(text, sizeof text, "F=%g Hz, A=%g (%g dB)", f, a, 20 * std::log10(a + 1e-15));
  return text;
}

// During long work a click either waits (a spectral picture is being drawn: the painters
// use the settings it would rewrite) or is refused with a line (a run or "Plotar", as
// "Plotar" is refused during a run). True when the click must not go on now.
bool HeldBack(const SpectrumContext& app, SpectralClick click, const char* name) {
  SpectrumState& st = app.spectrum;
  const RunMonitor& monitor = app.host.Monitor();
  // Tested first, so that a click during a run is refused even when other clicks are waiting.
  if (monitor.Running()) {
    app.log.log_message("Uma análise está em andamento; \"%s\" não foi executado.", name);
    return true;
  }
  // Clicks already waiting also hold back a new one, so it cannot overtake them. A button that is
  // already in the list is not added again.
  if (SpectralWorkInProgress(monitor) || st.deferredCount > 0) {
    const auto end = st.deferredClicks.begin() + st.deferredCount;
    if (std::find(st.deferredClicks.begin(), end, click) == end)
      st.deferredClicks[size_t(st.deferredCount++)] = click;
    return true;
  }
  if (const char* work = monitor.Work()) {
    app.log.log_message("\"%s\" está em andamento; \"%s\" não foi executado.", work, name);
    return true;
  }
  return false;
}

}  // namespace

// Compares the text of the work's name, not its address. The null test must come first, because a
// string_view cannot be built from a null pointer.
bool SpectralWorkInProgress(const RunMonitor& monitor) {
  const char* work = monitor.Work();
  return work != nullptr && (std::string_view(work) == kSpectrumWork ||
                             std::string_view(work) == kSpectrogramWork);
}

// Returns false while the clicks still have to wait, so the caller must try again; true means none
// of those that were waiting remains. When the program is ending they are dropped unrun.
bool RunDeferredSpectralClicks(const SpectrumContext& app) {
  SpectrumState& st = app.spectrum;
  const RunMonitor& monitor = app.host.Monitor();
  if (monitor.Reason() == StopReason::kProgramEnding) st.deferredCount = 0;
  if (st.deferredCount == 0) return true;
  if (SpectralWorkInProgress(monitor)) return false;
  const auto clicks = st.deferredClicks;
  const int count = st.deferredCount;
  // Emptied before the clicks run: with a count above 0, HeldBack would put each of them straight
  // back in the list. The loop therefore works on copies.
  st.deferredCount = 0;
  for (int i = 0; i < count; ++i) {
    if (clicks[size_t(i)] == SpectralClick::kSpectrum)
      SpectrumButtonClick(app);
    else
      SpectrogramButtonClick(app);
  }
  return true;
}

void SpectrumButtonClick(const SpectrumContext& app) {
  if (HeldBack(app, SpectralClick::kSpectrum, kSpectrumWork)) return;
  SpectrumState& st = app.spectrum;
  // From here until a full repaint the mouse functions ignore the old picture, whose settings are
  // about to be overwritten.
  app.plot.table->spectrumReady = false;
  st.spectrumStatus.SetText("");  // the readout of the previous spectrum
  ReadSharedSettings(app);
  SpectrumView& v = st.spectrumView;
  // The view is a copy of the boxes. The keys move the copy alone, so the next click brings the
  // ranges in the boxes back.
  v.firstRow = st.form6.Eprimeira.Whole();
  v.aMin = st.form6.Eamin.Real();
  v.aMax = st.form6.Eamax.Real();
  v.fMin = st.form6.Efmin.Real();
  v.fMax = st.form6.Efmax.Real();
  v.averages = st.form6.Emedias.Whole();
  v.step = st.form6.Esuperposicao.Whole();
  LoadPalette(st.palette, st.form6, app.log, kPaletteFile, InstalledPaletteFile().c_str());
  // Moving the count on marks the picture out of date for the paint box; the settings it will be
  // drawn with are in place by now.
  ++st.spectrumRequests;
  app.host.Invalidate(FormId::TForm9);
  app.host.Show(FormId::TForm9);
}

// Follows the same order as SpectrumButtonClick. Here step is the distance in rows between segment
// starts, and span the number of rows the time axis covers.
void SpectrogramButtonClick(const SpectrumContext& app) {
  if (HeldBack(app, SpectralClick::kSpectrogram, kSpectrogramWork)) return;
  SpectrumState& st = app.spectrum;
  app.plot.table->spectrogramReady = false;
  st.spectrogramStatus.SetText("");  // the readout of the previous spectrogram
  ReadSharedSettings(app);
  SpectrogramView& v = st.spectrogramView;
  v.step = st.form6.Esuperposicao.Whole();
  v.fMin = st.form6.Efmin.Real();
  v.fMax = st.form6.Efmax.Real();
  v.firstRow = st.form6.Eprimeira.Whole();
  v.span = st.form6.Esegmentos.Whole();
  v.aMin = st.form6.Eamin.Real();
  v.aMax = st.form6.Eamax.Real();
  LoadPalette(st.palette, st.form6, app.log, kPaletteFile, InstalledPaletteFile().c_str());
  ++st.spectrogramRequests;
  app.host.Invalidate(FormId::TForm7);
  app.host.Show(FormId::TForm7);
}

// Returns false only when tick gave the picture up. The early returns give true without setting
// spectrumReady, so a picture that is just background has no readouts.
bool PaintSpectrum(Canvas& canvas, SpectrumState& st, CurveTable& table, MessageLog& log,
                   const SegmentTick& tick) {
  if (!ValidCurve(table)) return true;
  SpectrumPlot& p = st.spectrum;
  SpectrumView& v = st.spectrumView;
  // The size as typed goes through SpectralFftSize, and the result is written back to the settings
  // and the box, so that the form shows the size in use.
  const int n = SpectralFftSize(st.settings.fftSize);
  st.settings.fftSize = n;
  p.fftSize = n;
  st.form6.EtamanhoFFT.SetText(Decimal(n));
  if (v.firstRow < 1) v.firstRow = 1;
  Edges(canvas, p.L, p.R, p.T, p.B);
  canvas.SetBrush(kBlack);
  canvas.FillRect({0, 0}, {canvas.Width(), canvas.Height()});
  if (!st.settings.sampleRateUsable) return true;

  const Curve& curve = ChosenCurve(table);
  const double fs = st.settings.sampleRate;
  const AmplitudeScale scale = CurrentScale(st.form6);
  // Maps are pixel = a * value + b. With L = 45, R = 691 and 0 to 1000 Hz, ax is 0.646 and bx is
  // 45, so 500 Hz falls on x = 368.
  p.ax = (p.R - p.L) / (v.fMax - v.fMin);
  p.bx = p.R - p.ax * v.fMax;
  // Negative for a rising range, since pixel rows grow downwards: linear 0 to 1 with T = 3 and B =
  // 460 gives ay = -457 and by = 460.
  p.ay = (p.T - p.B) / (G(scale, v.aMax) - G(scale, v.aMin));
  p.by = p.B - G(scale, v.aMin) * p.ay;
  const WindowKind window = WindowKind(st.settings.windowKind);
  const double norm = window == WindowKind::kParabolic ? ParabolicNorm(n) : 1;

  (void)DrawSpectralAxes(canvas, v.fMin, v.fMax, v.aMin, v.aMax, p.L, p.R, p.T, p.B, true,
                         st.settings.scaleAtPress + 1);

  // Mean of the segments' amplitudes (not of their powers).
  p.signalTruncated = false;
  // The loop below only adds, so the previous picture's sums must go first.
  std::fill(p.averageSpectrum.begin(), p.averageSpectrum.begin() + n, 0.0);
  for (long j = 0; j < v.averages; ++j) {
    // Computed in double so that a large step cannot overflow the product. With firstRow 1 and
    // step 512 the segments start at rows 1, 513 and 1025.
    const long start = ClampStart(double(v.firstRow) + double(j) * double(v.step));
    if (AnalyseSegment(curve, start, n, window, norm, p.buffer)) p.signalTruncated = true;
    // Each term is divided as it is added: amplitudes 2, 4, 4 and 6 over four averages give 0.5 +
    // 1 + 1 + 1.5 = 4. With averages at 0 or below the loop does not run, nothing is divided and
    // the spectrum stays at zero.
    for (int k = 0; k < n / 2; ++k) p.averageSpectrum[size_t(k)] += p.buffer[size_t(k)] / double(v.averages);
    // An empty tick is allowed and means the drawing cannot be given up. After a give-up the mean
    // is partial, so it must not count as ready.
    if (tick && !tick()) {
      table.spectrumReady = false;
      return false;
    }
  }

  // Bin k stands for k * fs / n Hz: at 48000 Hz and n = 1024 the bins are 46.875 Hz apart. Points
  // outside the visible ranges are held at the frame's edges.
  for (int k = 0; k < n / 2; ++k)
    p.curve[size_t(k)] = {ClampToPixel(k * fs / n, p.ax, p.bx, p.L, p.R),
                          ClampToPixel(ScaleValue(scale, p.averageSpectrum[size_t(k)]), p.ay, p.by,
                                       p.T, p.B)};
  canvas.SetPen(kWhite, PenStyle::kSolid, 1);
  canvas.Polyline(p.curve.data(), n / 2);

  // Colour bar: the 256 palette levels, lowest at the bottom.
  const int yc = (p.B + p.T) / 2 + 128;
  // With T = 3 and B = 460, yc is 359: level 0 is drawn at y = 359 and level 255 at y = 104.
  canvas.SetPen(kWhite, PenStyle::kSolid, 1);
  canvas.SetBrush(kBlack);
  canvas.Rectangle({8, yc - 257}, {32, yc + 2});
  for (int i = 0; i < 256; ++i) {
    canvas.SetPen(ColorOf(st.palette[size_t(i)]), PenStyle::kSolid, 1);
    canvas.Line({10, yc - i}, {30, yc - i});
  }

  // Logged once after the loop, however many segments were truncated.
  if (p.signalTruncated)
    log.log_message("O sinal foi truncado. Só existem %d linhas na tabela.", curve.rowCount);
  table.spectrumReady = true;
  return true;
}

void SpectrumMouseMove(SpectrumState& st, const CurveTable& table, int x, int y) {
  if (!table.spectrumReady) return;
  const SpectrumPlot& p = st.spectrum;
  // Inverts the maps of the last full picture; v is g of the amplitude, which the switch turns
  // back into the amplitude itself.
  const double f = (x - p.bx) / p.ax;
  const double v = (y - p.by) / p.ay;
  double a = v;
  switch (CurrentScale(st.form6)) {
    case AmplitudeScale::kSquareRoot:
      a = v * v;
      break;
    case AmplitudeScale::kLog:
      a = std::exp(v);
      break;
    case AmplitudeScale::kLinear:
      // Zero or a negative amplitude has no meaning here, so the previous readout stays.
      if (v <= 0) return;
      break;
  }
  st.spectrumStatus.SetText(Readout(f, a));
}

// The marker sits on the curve at the chosen bin, whatever the row clicked.
void SpectrumMouseDown(Canvas& canvas, SpectrumState& st, const CurveTable& table, int x,
                       int /*y*/) {
  if (!table.spectrumReady) return;
  const SpectrumPlot& p = st.spectrum;
  const int n = p.fftSize;
  const double fs = st.settings.sampleRate;
  const double f = (x - p.bx) / p.ax;
  // Adding 0.5 before truncating picks the nearest bin: 1000 Hz at fs = 48000 and n = 1024 gives
  // 21.33, hence bin 21 at 984.375 Hz. The limits below keep clicks beside the plot on the first
  // or last bin.
  int k = SafeTrunc(n * f / fs + 0.5);
  if (k < 0) k = 0;
  if (k >= n / 2) k = n / 2 - 1;
  const double freq = k * fs / n, a = p.averageSpectrum[size_t(k)];
  const std::string text = Readout(freq, a);
  st.spectrumStatus.SetText(text);

  // Uses the same maps as the polyline, so the marker lands on the curve as long as the scale
  // choice has not changed since.
  const int px = ClampToPixel(freq, p.ax, p.bx, p.L, p.R);
  const int py = ClampToPixel(ScaleValue(CurrentScale(st.form6), a), p.ay, p.by, p.T, p.B);
  canvas.SetPen(kRed, PenStyle::kSolid, 1);
  canvas.SetBrush(kLime);
  canvas.Ellipse({px - 5, py - 5}, {px + 5, py + 5});
  const int left = LeftInside(canvas, px, text);
  canvas.SetBrush(kGrey);
  canvas.FillRect({left, py + 5}, {left + canvas.TextWidth(text), py + 5 + canvas.TextHeight()});
  canvas.SetFontColor(kWhite);
  canvas.Text({left, py + 5}, text);
}

void SpectrumKeyDown(SpectrumState& st, SpectrumKey key) {
  SpectrumView& v = st.spectrumView;
  // Both widths are taken before anything moves, so the two ends of a range shift by the same
  // amount: Left turns 0..1000 Hz into -250..750.
  const double r = v.fMax - v.fMin, q = v.aMax - v.aMin;
  const AmplitudeScale scale = CurrentScale(st.form6);
  switch (key) {
    case SpectrumKey::kLeft:
      v.fMin -= 0.25 * r;
      v.fMax -= 0.25 * r;
      break;
    case SpectrumKey::kRight:
      v.fMin += 0.25 * r;
      v.fMax += 0.25 * r;
      break;
    case SpectrumKey::kUp:
    case SpectrumKey::kDown: {
      const bool up = key == SpectrumKey::kUp;
      if (scale == AmplitudeScale::kLog) {
        // A quarter of the range in logarithms is a common factor: 0.001..10 has the ratio 10000,
        // so b is 10 and Up gives 0.01..100.
        const double b = std::pow(v.aMax / v.aMin, 0.25);
        v.aMin = up ? v.aMin * b : v.aMin / b;
        v.aMax = up ? v.aMax * b : v.aMax / b;
      } else if (scale == AmplitudeScale::kSquareRoot) {
        const double m = up ? 10 : 0.1;
        v.aMin *= m;
        v.aMax *= m;
      } else {
        const double d = up ? 0.25 * q : -0.25 * q;
        v.aMin += d;
        v.aMax += d;
      }
      break;
    }
    case SpectrumKey::kA:
      // The lower end stays fixed while the width halves, or doubles for kR: 100..500 Hz becomes
      // 100..300 or 100..900.
      v.fMax = v.fMin + 0.5 * r;
      break;
    case SpectrumKey::kR:
      v.fMax = v.fMin + 2 * r;
      break;
    case SpectrumKey::kPadPlus:
      // Halves the range from the top with aMin fixed, in plain amplitudes whatever the scale:
      // 0..1 becomes 0..0.5, and kPadMinus makes it 0..2.
      v.aMax = (v.aMax + v.aMin) / 2;
      break;
    case SpectrumKey::kPadMinus:
      v.aMax = 2 * v.aMax - v.aMin;
      break;
  }
  // Stops repeated doubling from running the upper end to infinity.
  if (v.fMax > 1e50) v.fMax = 1e50;
  ++st.spectrumRequests;
}

bool PaintSpectrogram(Canvas& canvas, SpectrumState& st, CurveTable& table,
                      const SegmentTick& tick) {
  if (!ValidCurve(table)) return true;
  SpectrogramPlot& p = st.spectrogram;
  SpectrogramView& v = st.spectrogramView;
  const int n = SpectralFftSize(st.settings.fftSize);
  st.settings.fftSize = n;
  st.form6.EtamanhoFFT.SetText(Decimal(n));
  // Unlike PaintSpectrum, a corrected first row or span is also written back to its box.
  if (v.firstRow < 1) {
    v.firstRow = 1;
    st.form6.Eprimeira.SetText("1");
  }
  if (v.span < 1) {
    v.span = 1;
    st.form6.Esegmentos.SetText("1");
  }
  // A step below 1 would never advance the segments: taken as 1.
  const long step = v.step < 1 ? 1 : v.step;
  const WindowKind window = WindowKind(st.settings.windowKind);
  const double norm = window == WindowKind::kParabolic ? ParabolicNorm(n) : 1;
  Edges(canvas, p.L, p.R, p.T, p.B);
  canvas.SetBrush(kBlack);
  canvas.FillRect({0, 0}, {canvas.Width(), canvas.Height()});
  if (!st.settings.sampleRateUsable) return true;

  const Curve& curve = ChosenCurve(table);
  const double fs = st.settings.sampleRate;
  const AmplitudeScale scale = CurrentScale(st.form6);
  // Negative for a rising range, so higher frequencies lie higher up: 0 to 1000 Hz with T = 3 and
  // B = 460 gives -0.457, and 1000 Hz falls on row 3.
  p.ayF = (p.B - p.T) / (v.fMin - v.fMax);
  p.byF = p.B - p.ayF * v.fMin;
  // Pixels per table row; the offset below puts firstRow on the left edge. A span of 6460 rows
  // over 646 pixels gives 0.1.
  p.axT = double(p.R - p.L) / double(v.span);
  p.bxT = p.L - double(v.firstRow) * p.axT;
  // Takes g(aMin) to palette level 0 and g(aMax) to 255; values beyond either end are clamped when
  // the level is chosen.
  p.gain = 255 / (G(scale, v.aMax) - G(scale, v.aMin));
  p.offset = -G(scale, v.aMin) * p.gain;
  p.scaleKind = int(scale);
  p.drawn = true;  // the colour scale beside the picture follows these maps
  // Folds the bin width in Hz into the frequency map, so that rowOf takes a bin number directly.
  const double binGain = p.ayF * fs / n;
  auto rowOf = [&](int k) { return ClampToPixel(k, binGain, p.byF, p.T, p.B); };

  // Item 0 labels the time axis with row numbers; otherwise it is in seconds, with row 1 at time
  // 0.
  const bool samples = st.form6.RGtempo.ItemIndex() == 0;
  const double t0 = samples ? double(v.firstRow) : double(v.firstRow - 1) / fs;
  const double t1 = samples ? double(v.firstRow + v.span) : double(v.firstRow + v.span - 1) / fs;
  (void)DrawSpectralAxes(canvas, t0, t1, v.fMin, v.fMax, p.L, p.R, p.T, p.B, true, kLinearAxis);

  const bool dropTruncated = st.form6.CBmarcar.Checked();
  const double end = double(v.firstRow) + double(v.span);
  for (double s = double(v.firstRow); s < end; s += double(step)) {
    const long start = ClampStart(s);
    (void)AnalyseSegment(curve, start, n, window, norm, p.buffer);
    // c1 comes from the same map as the next segment's c0, so neighbouring cells meet without a
    // gap. Both are held inside the plot.
    const int c0 = ClampToPixel(s, p.axT, p.bxT, p.L, p.R);
    const int c1 = ClampToPixel(s + double(step), p.axT, p.bxT, p.L, p.R);
    // Such a segment keeps its columns but is painted entirely in palette level 0.
    const bool lowest = dropTruncated && s + n > curve.rowCount;
    // Among bins sharing a pixel row only a larger value repaints it.
    int previousRow = 0;
    // The starting row 0 lies above the plot's top edge, T = 3, so the first bin is not mistaken
    // for one sharing a row already painted.
    double previousValue = -1000;
    int row = rowOf(0);
    for (int k = 0; k < n / 2; ++k) {
      const int next = rowOf(k + 1);
      const double value = ScaleValue(scale, p.buffer[size_t(k)]);
      if (row == previousRow && !(value > previousValue)) {
        row = next;
        continue;
      }
      const int level = lowest ? 0 : ClampToPixel(value, p.gain, p.offset, 0, 255);
      canvas.SetBrush(ColorOf(st.palette[size_t(level)]));
      // Rows [row of bin k+1, row of bin k); the single row above when they coincide.
      const int top = next == row ? row - 1 : next;
      canvas.FillRect({c0, top}, {c1, row});
      previousRow = row;
      previousValue = value;
      row = next;
    }
    if (tick && !tick()) {
      table.spectrogramReady = false;
      return false;
    }
  }

  (void)DrawSpectralAxes(canvas, t0, t1, v.fMin, v.fMax, p.L, p.R, p.T, p.B, true, kLinearAxis);
  // The axes were drawn a second time just above because the cells cover the first ones.
  table.spectrogramReady = true;
  return true;
}

void SpectrogramMouseMove(SpectrumState& st, const CurveTable& table, int x, int y) {
  if (!table.spectrogramReady) return;
  const SpectrogramPlot& p = st.spectrogram;
  // Inverts the maps stored by PaintSpectrogram; position is the table row under the cursor, with
  // its fraction.
  const double f = (y - p.byF) / p.ayF;
  const double position = (x - p.bxT) / p.axT;
  const double t = position / st.settings.sampleRate;
  const int i = SafeTrunc(SafeTrunc(x - p.bxT) / p.axT);
  char text[160];
  std::snprintf(text, sizeof text, "i=%d, t=%g F=%g Hz", i, t, f);
  st.spectrogramStatus.SetText(text);
}
