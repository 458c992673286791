// The graph's "Medidas" readout of a known sine between two points read with the right
// button, over the visible range, and on the logarithmic frequency axis; the key "m".

#include "plot/measures_readout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "plot/graph_input.h"
#include "support/recording_canvas.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Curve 1: 1 + 3 sin(2π 500 t), t from 0 to 10 ms in 1 µs steps; 100 pixels per ms.
void LoadSine(PlotState& plot) {
  CurveTable& t = *plot.table;
  Curve& c = t.curves[1];
  c.yName.Set("2");
  c.rowCount = 10001;
  for (int i = 1; i <= c.rowCount; ++i) {
    c.xData[size_t(i)] = (i - 1) * 1e-6;
    c.yData[size_t(i)] = 1 + 3 * std::sin(2 * kPi * 500 * c.xData[size_t(i)]);
  }
  c.xMin = 0;
  c.xMax = 10e-3;
  t.curveCount = 1;
  t.curvesLoaded = true;
  t.PlotScales = {0, 10e-3, -2, 4};
  plot.graph.CurveMap[1] = {1e5, 0, -10, 300, false};
}

TEST(MeasuresReadout, SineBetweenTwoPointsAndOverTheVisibleRange) {
  PlotState plot;
  LoadSine(plot);
  EXPECT_TRUE(MeasuresReadoutLines(plot).empty());  // off until asked for
  GraphKeyPress(plot, 'm');
  ASSERT_TRUE(plot.CBmedidas.Checked());
  std::vector<std::string> lines = MeasuresReadoutLines(plot);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Medidas da curva #1 (2), faixa visível: 0 a 0.01");
  EXPECT_EQ(lines[3], "frequência 500 Hz");
  // Two points read at 2 ms and 6 ms: two whole periods. The band is the x their readouts
  // show; a mark without one (none is made so) goes by its pixel.
  plot.graph.readouts.push_back({{201, 0}, 0, {"0.002 1"}});
  plot.graph.readouts.push_back({{600, 0}, 0, {}});
  lines = MeasuresReadoutLines(plot);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Medidas da curva #1 (2), entre os pontos: 0.002 a 0.006");
  EXPECT_EQ(lines[1], "mín -2  máx 4  pico a pico 6");
  EXPECT_EQ(lines[2], "média 1  RMS 2.34521");  // √(1 + 9/2)
  EXPECT_EQ(lines[3], "frequência 500 Hz");
  // (asin 0.8 − asin −0.8)/ω = 0.000590334, within the 1 µs rows.
  EXPECT_EQ(lines[4], "subida 10-90%: 0.000590335");
  // Drawn as a box with those lines.
  RecordingCanvas canvas(640, 400);
  PaintMeasuresReadout(plot, canvas);
  bool drawn = false;
  for (const CanvasCall& call : canvas.calls)
    drawn = drawn || (call.kind == CanvasCall::kText && call.text == "média 1  RMS 2.34521");
  EXPECT_TRUE(drawn);
  // A curve number that was not read.
  plot.Eespectro.SetText("3");
  EXPECT_EQ(MeasuresReadoutLines(plot), std::vector<std::string>{"Medidas: curva #3 não lida"});
}

TEST(MeasuresReadout, LogarithmicAxisGivesPeakAndMinusThreeDecibels) {
  PlotState plot;
  CurveTable& t = *plot.table;
  Curve& c = t.curves[1];
  c.yName.Set("dB(2)");
  // An RC low-pass with its corner at 1 kHz, 100 points a decade from 10 Hz to 1 MHz.
  c.rowCount = 501;
  for (int i = 1; i <= c.rowCount; ++i) {
    const double f = 10 * std::pow(10.0, (i - 1) / 100.0);
    c.xData[size_t(i)] = f;
    c.yData[size_t(i)] = -10 * std::log10(1 + (f / 1000) * (f / 1000));
  }
  c.xMin = 10;
  c.xMax = 1e6;
  t.curveCount = 1;
  t.curvesLoaded = true;
  t.PlotScales = {10, 1e6, -100, 0};
  plot.CBlogf.SetChecked(true);
  plot.CBmedidas.SetChecked(true);
  const std::vector<std::string> lines = MeasuresReadoutLines(plot);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "máximo -0.000434273 em 10 Hz");
  EXPECT_EQ(lines[2], "-3 dB abaixo: não há");
  ASSERT_EQ(lines[3].rfind("-3 dB acima: ", 0), 0u);
  // 3 dB below the maximum at 10 Hz: (f/1 kHz)² = 10^(0.3 + 0.0000434) − 1, f = 997.66 Hz.
  EXPECT_NEAR(std::stod(lines[3].substr(13)), 997.66, 0.5);
}

}  // namespace
