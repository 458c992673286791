// Issue 30: on a table sampled every 1 µs the spectrum's defaults (FFT 256, up to 8000 Hz)
// showed nothing of a 10 kHz carrier, and nothing said why; the spectrogram's colours had no
// scale. The spectrum window states the signal's sample rate, bin width and highest
// frequency and fits itself to the signal on request; the spectrogram gets a colour scale.

#include "spectrum/signal_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/window_host.h"
#include "plot/curve_table.h"
#include "shell/app.h"
#include "spectrum/spectrum_plot.h"
#include "support/recording_canvas.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class ShowingHost : public WindowHost {
 public:
  void Show(FormId form) override { shown.push_back(form); }
  void Hide(FormId) override {}
  void Invalidate(FormId) override {}
  bool WaitForParameters(ParametersControls&) override { return false; }
  std::vector<FormId> shown;
};

struct SignalFit : ::testing::Test {
  ShowingHost host;
  std::unique_ptr<App> app = MakeApp(host);

  void SetUp() override { app->spectrum.form6.RGpalette.SetItemIndex(0); }
  // Curve 1 chosen: `rows` samples every `dt` seconds of y(t).
  void Choose(int rows, double dt, const std::function<double(double t)>& y) {
    CurveTable& t = *app->plot.table;
    Curve& c = t.curves[1];
    c.rowCount = rows;
    for (int r = 1; r <= rows; ++r) {
      c.xData[size_t(r)] = (r - 1) * dt;
      c.yData[size_t(r)] = y((r - 1) * dt);
    }
    t.curveCount = 1;
    t.curvesLoaded = true;
    t.spectralCurve = 1;
    t.curveSelected = true;
  }
  SpectralControls& form6() { return app->spectrum.form6; }
};

TEST_F(SignalFit, TheWindowStatesTheSignalAndTheDefaultsStayAsTheyWere) {
  Choose(10001, 1e-6, [](double t) { return std::sin(2 * kPi * 1e4 * t); });
  EXPECT_EQ(form6().EtamanhoFFT.Text(), "256");
  EXPECT_EQ(form6().Efmax.Text(), "8000");
  EXPECT_EQ(SpectrumSignalText(app->spectrum, *app->plot.table),
            "Taxa de amostragem: 1e+06 Hz   bin: 3906.25 Hz (FFT de 256)   frequência máxima: "
            "500000 Hz");
  form6().EtamanhoFFT.SetText("300");  // read as the size the spectrum will use
  EXPECT_NE(SpectrumSignalText(app->spectrum, *app->plot.table).find("(FFT de 512)"),
            std::string::npos);
  app->plot.table->curveSelected = false;
  EXPECT_EQ(SpectrumSignalText(app->spectrum, *app->plot.table), "");
}

// The strongest component and every one within 40 dB of it are in the range; weaker ones,
// and the range beyond half the sample rate, are not.
TEST_F(SignalFit, AjustarAoSinalShowsTheStrongestComponents) {
  struct Case {
    double second;  // amplitude of a 150 kHz tone beside the 10 kHz carrier of 1
    int rows;
    const char* fft;
    const char* fMax;
  };
  const Case cases[] = {
      {0, 10001, "8192", "20000"},
      {0.1, 10001, "8192", "200000"},   // -20 dB: shown
      {1e-3, 10001, "8192", "20000"},   // -60 dB: left out
      {0, 3000, "2048", "20000"},       // the rows there are
      {0.5, 100000, "65536", "200000"}, // at most the largest transform
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    Choose(c.rows, 1e-6, [&](double t) {
      return std::sin(2 * kPi * 1e4 * t) + c.second * std::sin(2 * kPi * 1.5e5 * t);
    });
    host.shown.clear();
    FitSpectrumToSignal(*app);
    EXPECT_EQ(form6().EtamanhoFFT.Text(), c.fft);
    EXPECT_EQ(form6().Efmin.Text(), "0");
    EXPECT_EQ(form6().Efmax.Text(), c.fMax);
    EXPECT_EQ(host.shown, std::vector<FormId>{FormId::TForm9});  // as "Espectro" does
  }
  // The spectrum drawn then peaks at the carrier, about 1.
  RecordingCanvas canvas(680, 440);
  ASSERT_TRUE(PaintSpectrum(canvas, app->spectrum, *app->plot.table, app->log));
  const SpectrumPlot& p = app->spectrum.spectrum;
  ASSERT_EQ(p.fftSize, 65536);
  const auto begin = p.averageSpectrum.begin();
  const long peak = std::max_element(begin, begin + p.fftSize / 2) - begin;
  EXPECT_NEAR(double(peak) * 1e6 / p.fftSize, 1e4, 1e6 / p.fftSize);
  EXPECT_NEAR(p.averageSpectrum[size_t(peak)], 1, 0.2);
  // ... inside the range shown.
  EXPECT_GT(p.ax * 1e4 + p.bx, p.L);
  EXPECT_LT(p.ax * 1e4 + p.bx, p.R);

  // Nothing to fit: said, nothing changed.
  form6().Efmax.SetText("8000");
  Choose(10001, 1e-6, [](double) { return 0.0; });
  FitSpectrumToSignal(*app);
  EXPECT_EQ(app->log.Lines().back(), "\"Ajustar ao sinal\": a curva não tem componentes acima de 0 Hz.");
  EXPECT_EQ(form6().Efmax.Text(), "8000");
  app->plot.table->curveSelected = false;
  FitSpectrumToSignal(*app);
  EXPECT_TRUE(app->log.Lines().back().starts_with("\"Ajustar ao sinal\": nenhuma curva"));
}

// The spectrogram's colours are amplitudes: its scale runs through the palette from the
// lowest level at the bottom to the highest at the top, labelled in dB of aMin..aMax.
TEST_F(SignalFit, TheSpectrogramsColourScaleCarriesItsDecibels) {
  RecordingCanvas before(kColourScaleWidth, 440);
  PaintColourScale(before, app->spectrum);
  EXPECT_TRUE(before.Of(CanvasCall::kText).empty());  // nothing drawn yet: black only

  Choose(2001, 1e-4, [](double t) { return std::sin(2 * kPi * 1000 * t); });
  form6().Esegmentos.SetText("2000");
  SpectrogramButtonClick(*app);
  RecordingCanvas picture(680, 440);
  ASSERT_TRUE(PaintSpectrogram(picture, app->spectrum, *app->plot.table));
  RecordingCanvas scale(kColourScaleWidth, 440);
  PaintColourScale(scale, app->spectrum);
  std::vector<std::string> labels;
  for (const CanvasCall* call : scale.Of(CanvasCall::kText)) labels.push_back(call->text);
  // "Log", 1e-6 to 10: -120 dB to +20 dB in steps of 20.
  EXPECT_EQ(labels, (std::vector<std::string>{"-120 dB", "-100 dB", "-80 dB", "-60 dB",
                                               "-40 dB", "-20 dB", "0 dB", "20 dB"}));
  // The bar: grey levels (P&B), the lowest at the bottom row of the plot, the highest at top.
  const auto lines = scale.Of(CanvasCall::kLine);
  const auto at = [&](int row) {
    for (const CanvasCall* line : lines)
      if (line->points[0].y == row && line->points[0].x == 4) return line->color;
    return Color(0x123456);
  };
  EXPECT_EQ(at(440 - 20), 0x000000u);
  EXPECT_EQ(at(3), 0xFFFFFFu);
  EXPECT_EQ(at((3 + 420) / 2) >> 16, 128u);
  // The labels' rows follow the levels: 0 dB (amplitude 1) at 120/140 of the way up.
  const CanvasCall* zero = scale.Of(CanvasCall::kText)[6];
  const int expected = 420 - int(std::lround(255.0 * 120 / 140) * 417.0 / 255.0);
  EXPECT_NEAR(zero->points[0].y + scale.TextHeight() / 2, expected, 2);
}

}  // namespace
