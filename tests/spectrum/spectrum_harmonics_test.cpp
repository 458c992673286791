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
  const double none[4] = {1, 0, 0, 0};
  EXPECT_FALSE(FindHarmonics(none, 4, 100, 1, h));
}

}  // namespace
