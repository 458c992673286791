// The spectrum window's THD and harmonics for a known waveform: a 1 kHz sine with its second
// and third harmonics at 10 % and 2.5 %, every tone on a bin.

#include "spectrum/spectrum_harmonics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/window_host.h"
#include "measure/harmonics.h"
#include "shell/app.h"
#include "spectrum/spectrum_plot.h"
#include "support/recording_canvas.h"

namespace {

constexpr double kPi = std::numbers::pi;

class QuietHost : public WindowHost {
 public:
  void Show(FormId) override {}
  void Hide(FormId) override {}
  void Invalidate(FormId) override {}
  bool WaitForParameters(ParametersControls&) override { return false; }
};

TEST(SpectrumHarmonics, KnownWaveformGivesItsThd) {
  QuietHost host;
  std::unique_ptr<App> app = MakeApp(host);
  CurveTable& t = *app->plot.table;
  Curve& c = t.curves[1];
  // fs = 10240 Hz and N = 1024: bins of 10 Hz, 1 kHz on bin 100.
  c.rowCount = 4096;
  for (int r = 1; r <= c.rowCount; ++r) {
    const double x = (r - 1) / 10240.0;
    c.xData[size_t(r)] = x;
    c.yData[size_t(r)] = std::sin(2 * kPi * 1000 * x) + 0.1 * std::sin(2 * kPi * 2000 * x) +
                         0.025 * std::cos(2 * kPi * 3000 * x);
  }
  t.curveCount = 1;
  t.curvesLoaded = true;
  t.spectralCurve = 1;
  t.curveSelected = true;
  app->spectrum.form6.RGpalette.SetItemIndex(0);
  app->spectrum.form6.EtamanhoFFT.SetText("1024");
  app->spectrum.form6.Efmax.SetText("5000");
  EXPECT_TRUE(SpectrumHarmonicsLines(app->spectrum, t).empty());  // nothing drawn yet
  const double thd = 100 * std::hypot(0.1, 0.025);                 // 10.3078 %
  for (int window : {0, 3}) {  // rectangular and raised cosine
    app->spectrum.form6.RGjanela.SetItemIndex(window);
    SpectrumButtonClick(*app);
    RecordingCanvas canvas(680, 440);
    ASSERT_TRUE(PaintSpectrum(canvas, app->spectrum, t, app->log));
    const std::vector<std::string> lines = SpectrumHarmonicsLines(app->spectrum, t);
    ASSERT_EQ(lines.size(), 2u + 5u) << window;  // harmonics up to 5 kHz, the Nyquist limit
    double shown = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "THD %lg %%", &shown), 1) << lines[0];
    EXPECT_NEAR(shown, thd, 1e-3) << window;
    EXPECT_EQ(lines[2], "1  1000  1") << window;
    EXPECT_EQ(lines[3], "2  2000  0.1") << window;
  }
  // A transform of 32 points: bins of 320 Hz put 1 kHz within the raised cosine's spread of
  // the mean (bin 3 of 4): too short to tell, and it says so.
  app->spectrum.form6.EtamanhoFFT.SetText("32");
  SpectrumButtonClick(*app);
  RecordingCanvas canvas(680, 440);
  ASSERT_TRUE(PaintSpectrum(canvas, app->spectrum, t, app->log));
  EXPECT_EQ(SpectrumHarmonicsLines(app->spectrum, t),
            (std::vector<std::string>{"THD: pico perto de 0 Hz;", "use uma FFT maior"}));
}

// A tone a few bins above 0 Hz spreads through the window into its own harmonics' bands:
// a pure 1 kHz sine of 5 ms at 1 µs in a transform of 4096 (bins of 244 Hz, the peak on
// bin 4.1) would read 1.6 % with the raised cosine. Where the spread passes 0.1 % the table
// asks for a longer transform; just past that edge a pure sine reads about 0 and a known
// distortion its own THD.
TEST(SpectrumHarmonics, ToneSpreadingIntoItsHarmonicsAsksForALongerTransform) {
  QuietHost host;
  std::unique_ptr<App> app = MakeApp(host);
  CurveTable& t = *app->plot.table;
  const auto lines = [&](double f, double second, int rows, int window, const char* fft) {
    Curve& c = t.curves[1];
    c.rowCount = rows;
    for (int r = 1; r <= rows; ++r) {
      const double x = (r - 1) * 1e-6;
      c.xData[size_t(r)] = x;
      c.yData[size_t(r)] = std::sin(2 * kPi * f * x + 0.3) +
                           second * std::sin(2 * kPi * 2 * f * x) +
                           second / 4 * std::sin(2 * kPi * 3 * f * x);
    }
    t.curveCount = 1;
    t.curvesLoaded = true;
    t.spectralCurve = 1;
    t.curveSelected = true;
    app->spectrum.form6.RGpalette.SetItemIndex(0);
    app->spectrum.form6.RGjanela.SetItemIndex(window);
    app->spectrum.form6.EtamanhoFFT.SetText(fft);
    app->spectrum.form6.Efmax.SetText("50000");
    SpectrumButtonClick(*app);
    RecordingCanvas canvas(680, 440);
    EXPECT_TRUE(PaintSpectrum(canvas, app->spectrum, t, app->log));
    return SpectrumHarmonicsLines(app->spectrum, t);
  };
  const auto thd = [](const std::vector<std::string>& shown) {
    double v = -1;
    if (shown.empty() || std::sscanf(shown[0].c_str(), "THD %lg %%", &v) != 1) return -1.0;
    return v;
  };
  const int kRaisedCosine = 3, kRectangular = 0;
  EXPECT_EQ(lines(1000, 0, 5001, kRaisedCosine, "4096"),
            (std::vector<std::string>{"THD: o pico se espalha", "nos harmônicos (1.6 %);",
                                      "use uma FFT maior"}));
  // Bin 8.5 spreads 0.13 %, bin 9.5 0.09 %: the edge lies between them.
  const double bin = 1e6 / 4096;
  EXPECT_EQ(lines(8.5 * bin, 0, 4096, kRaisedCosine, "4096"),
            (std::vector<std::string>{"THD: o pico se espalha", "nos harmônicos (0.13 %);",
                                      "use uma FFT maior"}));
  const double pure = thd(lines(9.5 * bin, 0, 4096, kRaisedCosine, "4096"));
  EXPECT_GE(pure, 0);
  EXPECT_LT(pure, 0.1);
  EXPECT_NEAR(thd(lines(9.5 * bin, 0.1, 4096, kRaisedCosine, "4096")), 100 * std::hypot(0.1, 0.025),
              0.1);
  // The same tone ten times longer in a transform ten times larger reads 0 and the THD.
  EXPECT_LT(thd(lines(1000, 0, 65536, kRaisedCosine, "65536")), 0.01);
  EXPECT_NEAR(thd(lines(1000, 0.1, 65536, kRaisedCosine, "65536")), 100 * std::hypot(0.1, 0.025),
              0.01);
  // Without a window a tone between bins spreads far (1/d): refused, with the window to take;
  // a tone on a bin does not spread at all.
  const std::vector<std::string> plain = lines(100.5 * bin, 0, 4096, kRectangular, "4096");
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[2], "use uma FFT maior ou a janela Cosseno+1");
  EXPECT_LT(thd(lines(100 * bin, 0, 4096, kRectangular, "4096")), 1e-6);
}

TEST(SpectrumHarmonics, PeakBandsAndTheEdgeOfTheSpectrum) {
  // Bins 0..9: the mean in bin 0 is no peak; the peak on bin 3 spreads to 2 and 4.
  const double a[10] = {5, 0, 0.3, 1, 0.3, 0, 0.2, 0, 0, 0.05};
  SpectrumHarmonics h;
  ASSERT_TRUE(FindHarmonics(a, 10, 100, 1, h));
  EXPECT_EQ(h.peakBin, 3);
  EXPECT_EQ(h.count, 3);  // bins 3, 6, 9
  EXPECT_DOUBLE_EQ(h.frequency[2], 600);
  EXPECT_DOUBLE_EQ(h.amplitude[2], 0.2);
  EXPECT_NEAR(h.thd, 100 * std::sqrt((0.04 + 0.05 * 0.05) / (0.09 + 1 + 0.09)), 1e-12);
  // A fundamental between bins 4 and 5 (4.5): its third harmonic on 13 and 14, its ninth on
  // 40 and 41, far from 9 × 4.
  double between[48] = {};
  between[4] = between[5] = 0.7;
  between[13] = between[14] = between[40] = between[41] = 0.07;
  ASSERT_TRUE(FindHarmonics(between, 48, 100, 1, h));
  EXPECT_EQ(h.count, 9);
  EXPECT_DOUBLE_EQ(h.frequency[1], 450);
  EXPECT_DOUBLE_EQ(h.frequency[9], 4050);
  EXPECT_DOUBLE_EQ(h.amplitude[9], 0.07);
  EXPECT_NEAR(h.thd, 100 * std::sqrt(0.02), 1e-12);
  const double none[4] = {1, 0, 0, 0};
  EXPECT_FALSE(FindHarmonics(none, 4, 100, 1, h));
}

}  // namespace
