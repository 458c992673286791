// Whole pictures of the spectrum and spectrogram windows of a 200000-point curve (a noisy
// sine sampled at 100 kHz), with the settings' defaults and with the largest transform, on
// a picture of the windows' size (696 x 458). Painted on a Qt image when the Qt windows are
// built (VORN_BENCH_QT), else on a canvas that draws nothing.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "foundation/message_log.h"
#include "plot/canvas.h"
#include "plot/curve_table.h"
#include "spectrum/spectral_axes.h"
#include "spectrum/spectrum_plot.h"
#include "spectrum/spectrum_state.h"

#ifdef VORN_BENCH_QT
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "plot/qt_canvas_qt.h"
#endif

namespace {

constexpr int kW = 696, kH = 458;

struct Fixture {
  std::unique_ptr<CurveTable> table = std::make_unique<CurveTable>();
  std::unique_ptr<SpectrumState> state = std::make_unique<SpectrumState>();
  MessageLog log;

  Fixture() {
    log.SetKeepLines(false);
    Curve& c = table->curves[1];
    c.rowCount = kMaxCurvePoints;
    std::mt19937 gen(3);
    std::normal_distribution<double> noise(0, 0.01);
    for (int r = 1; r <= kMaxCurvePoints; ++r) {
      const double t = (r - 1) * 1e-5;
      c.xData[size_t(r)] = t;
      c.yData[size_t(r)] = std::sin(2 * 3.14159265358979 * (1000 + 20000 * t) * t) + noise(gen);
    }
    table->curveCount = 1;
    table->curvesLoaded = true;
    table->spectralCurve = 1;
    table->curveSelected = true;
    LoadPalette(state->palette, state->form6, log,
                (std::string(VORN_SOURCE_DIR) + "/vorn.xpl").c_str());
    state->settings.sampleRate = 1e5;
    state->settings.sampleRateUsable = true;
    state->spectrumView.fMax = state->spectrogramView.fMax = 5e4;
  }
};

class NullCanvas : public Canvas {
 public:
  int Width() const override { return kW; }
  int Height() const override { return kH; }
  void SetPen(Color, PenStyle, int) override {}
  void SetPenMode(PenMode) override {}
  void SetBrush(Color) override {}
  void SetFontColor(Color) override {}
  void Line(Point, Point) override { ++calls; }
  void Polyline(const Point*, int count) override { calls += count; }
  void Rectangle(Point, Point) override { ++calls; }
  void Ellipse(Point, Point) override { ++calls; }
  void FillRect(Point, Point) override { ++calls; }
  void Text(Point, const std::string&) override { ++calls; }
  int TextWidth(const std::string& text) const override { return 7 * int(text.size()); }
  int TextHeight() const override { return 13; }
  long calls = 0;
};

// Paints with paint(canvas) once per iteration, on a Qt image when there is one.
template <typename Paint>
void Loop(benchmark::State& state, Paint paint) {
#ifdef VORN_BENCH_QT
  static int argc = 1;
  static char name[] = "spectrum_bench";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() == nullptr) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);  // lives until the process ends
  }
  QImage picture(kW, kH, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&picture);
    QtCanvas canvas(painter);
    paint(canvas);
    painter.end();
    benchmark::DoNotOptimize(picture.constBits());
  }
#else
  NullCanvas canvas;
  for (auto _ : state) {
    paint(canvas);
    benchmark::DoNotOptimize(canvas.calls);
  }
#endif
}

// Arguments: FFT size, samples between segment starts ("Superposição"), samples across the
// picture ("Segmentos na tela").
void BM_Spectrogram(benchmark::State& state) {
  Fixture f;
  f.state->settings.fftSize = state.range(0);
  SpectrogramView& v = f.state->spectrogramView;
  v.step = state.range(1);
  v.span = state.range(2);
  Loop(state, [&](Canvas& canvas) { PaintSpectrogram(canvas, *f.state, *f.table); });
  state.counters["segments"] = double((v.span + v.step - 1) / v.step);
}
BENCHMARK(BM_Spectrogram)
    ->ArgNames({"fft", "step", "span"})
    ->Args({256, 128, 9999})           // the defaults
    ->Args({256, 128, 199999})         // the whole curve ("Calcular espectro" sets the span)
    ->Args({4096, 128, 199999})
    ->Args({65536, 128, 199999})
    ->Args({65536, 1, 9999})           // 9999 segments of the largest transform
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Arguments: FFT size, samples between segment starts, segments averaged ("Médias").
void BM_Spectrum(benchmark::State& state) {
  Fixture f;
  f.state->settings.fftSize = state.range(0);
  SpectrumView& v = f.state->spectrumView;
  v.step = state.range(1);
  v.averages = state.range(2);
  Loop(state, [&](Canvas& canvas) { PaintSpectrum(canvas, *f.state, *f.table, f.log); });
}
BENCHMARK(BM_Spectrum)
    ->ArgNames({"fft", "step", "averages"})
    ->Args({256, 128, 1})       // the defaults
    ->Args({65536, 128, 1})
    ->Args({65536, 128, 1000})  // 1000 segments of the largest transform, overlapping
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
