// The graph with "Rótulos em todas as linhas da grade" (checked by default): a value with
// its unit on every grid line at 1-2-5 steps, the tables in the legend and, with own
// scales, the grid kept and each curve's range beside its entry; labels moved whole; the
// readouts of the logarithmic axis per decade; light curves darker on white.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "plot/curve_loader.h"
#include "plot/graph_input.h"
#include "plot/graph_painter.h"
#include "plot/plot_fixture.h"
#include "plot/table_selection.h"
#include "plot/text_format.h"
#include "support/recording_canvas.h"

namespace {

constexpr int kW = 696, kH = 458;  // plot area 75..686 across, 10..440 down

struct Label {
  std::string text;
  Point at;
};

class GridLabels : public PlotFixture {
 protected:
  void SetCurve(int i, const char* file, const char* x, const char* y,
                std::vector<std::pair<double, double>> points) {
    Curve& c = plot->table->curves[size_t(i)];
    c.fileName.Set(file);
    c.rowCount = int(points.size());
    c.tableRows = c.rowCount;
    for (size_t j = 0; j < points.size(); ++j) {
      c.xData[j + 1] = points[j].first;
      c.yData[j + 1] = points[j].second;
    }
    c.xName.Set(x);
    c.yName.Set(y);
    ComputeExtents(c);
    plot->table->curveCount = std::max(plot->table->curveCount, i);
    plot->table->curvesLoaded = true;
  }
  RecordingCanvas Paint() {
    RecordingCanvas canvas(kW, kH);
    PaintGraph(*plot, canvas);
    return canvas;
  }
  // The labels under the plot area (x) and left of it (y), in the order drawn.
  static std::vector<Label> Under(const RecordingCanvas& c) {
    std::vector<Label> out;
    for (const CanvasCall* t : c.Of(CanvasCall::kText))
      if (t->points[0].y > 440) out.push_back({t->text, t->points[0]});
    return out;
  }
  static std::vector<Label> Left(const RecordingCanvas& c) {
    std::vector<Label> out;
    for (const CanvasCall* t : c.Of(CanvasCall::kText))
      if (t->points[0].y <= 440 && t->points[0].x < 75) out.push_back({t->text, t->points[0]});
    return out;
  }
  static std::vector<std::string> TextsOf(const std::vector<Label>& labels) {
    std::vector<std::string> out;
    for (const Label& l : labels) out.push_back(l.text);
    return out;
  }
  static int DottedCount(const RecordingCanvas& c, bool vertical) {
    int n = 0;
    for (const CanvasCall* line : c.Of(CanvasCall::kLine))
      n += line->style == PenStyle::kDotted && (line->points[0].x == line->points[1].x) == vertical;
    return n;
  }
  static void ExpectInsideAndApart(const RecordingCanvas& c, const std::vector<Label>& labels,
                                   bool across) {
    for (size_t k = 0; k < labels.size(); ++k) {
      const Label& l = labels[k];
      EXPECT_GE(l.at.x, 0) << l.text;
      EXPECT_LE(l.at.x + c.TextWidth(l.text), kW) << l.text;
      if (k == 0) continue;
      const Label& p = labels[k - 1];
      if (across) EXPECT_GE(l.at.x, p.at.x + c.TextWidth(p.text)) << p.text << " / " << l.text;
      else EXPECT_LE(l.at.y + c.TextHeight(), p.at.y) << p.text << " / " << l.text;
    }
  }
};

TEST(TickFormat, OneFormatForEveryLabel) {
  const struct {
    double v, step;
    const char* unit;
    const char* text;
  } cases[] = {
      {0, 5e-4, "s", "0 s"},          {5e-4, 5e-4, "s", "500 µs"},   {1.5e-3, 5e-4, "s", "1.5 ms"},
      {1e-3, 5e-4, "s", "1 ms"},       {-2, 0.5, "V", "-2 V"},        {0.9, 0.1, "V", "900 mV"},
      {1e3, 1e3, "Hz", "1 kHz"},       {1e6, 1e6, "Hz", "1 MHz"},     {-45, 5, "dB", "-45 dB"},
      {-90, 30, "°", "-90 °"},          {2.5, 0.5, "mA", "2.5 mA"},    {1e-17, 0.1, "V", "0 V"},
      {0.25, 0.05, "", "0.25"},         {20e-6, 10e-6, "", "20e-6"},   {1.5e6, 5e5, "", "1.5e6"},
      {12345, 5, "", "12345"},          {-4e-4, 1e-4, "", "-400e-6"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatTick(c.v, c.step, c.unit), c.text) << c.v;

  // Units from the names of VORN's tables only.
  EXPECT_EQ(ColumnUnit("t", "t", true, 1), "s");
  EXPECT_EQ(ColumnUnit("t", "out", true, 1), "V");
  EXPECT_EQ(ColumnUnit("t", "jV1", true, 1), "A");
  EXPECT_EQ(ColumnUnit("t", "jV1", true, 1000), "mA");
  EXPECT_EQ(ColumnUnit("t", "jV1", true, 7), "");
  EXPECT_EQ(ColumnUnit("f", "f", true, 1), "Hz");
  EXPECT_EQ(ColumnUnit("f", "dB(2)", true, 1), "dB");
  EXPECT_EQ(ColumnUnit("f", "fase(2)", true, 1), "°");
  EXPECT_EQ(ColumnUnit("x", "y", true, 1), "");
  EXPECT_EQ(ColumnUnit("t", "2", false, 1), "");
  EXPECT_DOUBLE_EQ(NiceStep(4.5e-3, 10), 5e-4);
  EXPECT_DOUBLE_EQ(NiceStep(1, 4), 0.5);
  EXPECT_DOUBLE_EQ(NiceStep(7, 10), 1);
}

TEST_F(GridLabels, EveryGridLineHasItsRoundedValueAndUnit) {
  // An autoscale from 0.00102291 to 0.907621: the end values are no longer written.
  SetCurve(1, "/lab/rc/demo.tab", "t", "2", {{0, 0.00102291}, {5e-3, 0.907621}});
  SetCurve(2, "/lab/rc/demo.tab", "t", "jV1", {{0, 0.5}, {5e-3, 0.7}});
  plot->table->PlotScales = {0, 5e-3, 0.00102291, 0.907621};
  const RecordingCanvas canvas = Paint();
  const std::vector<Label> x = Under(canvas), y = Left(canvas);
  EXPECT_EQ(TextsOf(x), (std::vector<std::string>{"0 s", "500 µs", "1 ms", "1.5 ms", "2 ms",
                                                  "2.5 ms", "3 ms", "3.5 ms", "4 ms", "4.5 ms",
                                                  "5 ms"}));
  // V and A on one axis: the numbers without a unit.
  EXPECT_EQ(TextsOf(y), (std::vector<std::string>{"0.1", "0.2", "0.3", "0.4", "0.5", "0.6",
                                                  "0.7", "0.8", "0.9"}));
  ExpectInsideAndApart(canvas, x, true);
  ExpectInsideAndApart(canvas, y, false);
  // A line at every label strictly inside the range, and a label centred on its line.
  EXPECT_EQ(DottedCount(canvas, true), 9);
  EXPECT_EQ(DottedCount(canvas, false), 9);
  EXPECT_EQ(x[2].at.x + canvas.TextWidth("1 ms") / 2, 75 + 611 / 5);

  // The legend names each curve's table.
  const std::vector<std::string> texts = canvas.Texts();
  EXPECT_EQ(texts[texts.size() - 2], "1: t x 2 (demo.tab)");
  EXPECT_EQ(texts.back(), "2: t x jV1 (demo.tab)");

  // One unit for the axis: volts.
  SetCurve(2, "/lab/rc/demo.tab", "t", "3", {{0, 0.5}, {5e-3, 0.7}});
  EXPECT_EQ(Left(Paint())[0].text, "100 mV");
}

// Labels without a unit take one notation for the whole axis: not "800e-6" beside "0.001",
// nor "50000" beside "100e3".
TEST_F(GridLabels, AnAxisWithoutUnitWritesEveryLabelInOneNotation) {
  SetCurve(1, "/lab/x.dat", "x", "y", {{0, 0}, {250000, 1e-3}});
  plot->table->PlotScales = {0, 250000, 0, 1e-3};
  const RecordingCanvas canvas = Paint();
  EXPECT_EQ(TextsOf(Under(canvas)),
            (std::vector<std::string>{"0", "50e3", "100e3", "150e3", "200e3", "250e3"}));
  EXPECT_EQ(TextsOf(Left(canvas)),
            (std::vector<std::string>{"0", "0.0001", "0.0002", "0.0003", "0.0004", "0.0005",
                                      "0.0006", "0.0007", "0.0008", "0.0009", "0.001"}));
  EXPECT_EQ(FormatTick(2e-4, 2e-4, "", 8e-4), "200e-6");
  EXPECT_EQ(FormatTick(2e-4, 2e-4, "", 1e-3), "0.0002");
}

TEST_F(GridLabels, OwnScalesKeepTheGridAndPutEachRangeInTheLegend) {
  SetCurve(1, "a.tab", "t", "1", {{0, -2}, {1e-3, 3}});
  SetCurve(2, "b.tab", "t", "jV1", {{0, 0}, {1e-3, 0.004}});
  plot->CBauto.SetChecked(true);
  RecordingCanvas canvas = Paint();
  EXPECT_GT(DottedCount(canvas, true), 3);
  EXPECT_GT(DottedCount(canvas, false), 3);
  EXPECT_FALSE(Under(canvas).empty());  // the curves share their x range
  EXPECT_TRUE(Left(canvas).empty());    // no y scale common to the curves
  const std::vector<std::string> texts = canvas.Texts();
  EXPECT_EQ(texts[texts.size() - 2], "1: t x 1 (a.tab)  y: -2 V a 3 V");
  EXPECT_EQ(texts.back(), "2: t x jV1 (b.tab)  y: 0 A a 4 mA");

  // Different x ranges: no x labels, each range in the legend.
  SetCurve(2, "b.tab", "t", "jV1", {{0, 0}, {2e-3, 0.004}});
  canvas = Paint();
  EXPECT_TRUE(Under(canvas).empty());
  EXPECT_EQ(canvas.Texts().back(), "2: t x jV1 (b.tab)  y: 0 A a 4 mA  x: 0 s a 2 ms");

  // The logarithmic axis keeps its decades.
  SetCurve(1, "f.tab", "f", "dB(1)", {{10, 0}, {1e5, -80}});
  SetCurve(2, "f.tab", "f", "dB(2)", {{10, -3}, {1e5, -40}});
  plot->CBlogf.SetChecked(true);
  canvas = Paint();
  EXPECT_GE(DottedCount(canvas, true), 3);
  EXPECT_EQ(TextsOf(Under(canvas)),
            (std::vector<std::string>{"10 Hz", "100 Hz", "1 kHz", "10 kHz", "100 kHz"}));
  EXPECT_EQ(canvas.Texts().back(), "2: f x dB(2) (f.tab)  y: -40 dB a -3 dB");
}

TEST_F(GridLabels, LogarithmicAxisLabelsDecadesAndDbAndReadsPerDecade) {
  SetCurve(1, "f.tab", "f", "dB(2)", {{10, -0.000434273}, {100, -0.04}, {1e3, -3}, {1e4, -20},
                                      {1e5, -40}, {1e6, -60}});
  plot->CBlogf.SetChecked(true);
  plot->table->PlotScales = {10, 1e6, -60, -0.000434273};
  RecordingCanvas canvas = Paint();
  EXPECT_EQ(TextsOf(Under(canvas)), (std::vector<std::string>{"10 Hz", "100 Hz", "1 kHz",
                                                              "10 kHz", "100 kHz", "1 MHz"}));
  ExpectInsideAndApart(canvas, Under(canvas), true);
  const std::vector<Label> y = Left(canvas);
  ASSERT_FALSE(y.empty());
  EXPECT_EQ(y[0].text, "-60 dB");
  ExpectInsideAndApart(canvas, y, false);

  // Unchecked, the end labels: "-0.000434273" is moved whole inside, not cut to ".000434273".
  plot->CBrotulos.SetChecked(false);
  canvas = Paint();
  bool found = false;
  for (const CanvasCall* t : canvas.Of(CanvasCall::kText))
    if (t->text == "-0.000434273") {
      found = true;
      EXPECT_EQ(t->points[0].x, 0);
    }
  EXPECT_TRUE(found);

  // Ctrl and the right button: the ratio of the frequencies and the change per decade.
  plot->CBrotulos.SetChecked(true);
  Paint();
  GraphMouseDown(*plot, MouseButton::kRight, MapX(plot->graph, 1, 1e4), MapY(plot->graph, 1, -20), {});
  GraphMouseDown(*plot, MouseButton::kRight, MapX(plot->graph, 1, 1e5), MapY(plot->graph, 1, -40),
                 {true, false});
  ASSERT_EQ(plot->graph.readouts.size(), 2u);
  EXPECT_EQ(plot->graph.readouts[1].lines[3], "x/xant=10 dy/década=-20");
  // The rubber band's status likewise.
  const int x0 = MapX(plot->graph, 1, 100), x1 = MapX(plot->graph, 1, 1e4);
  GraphMouseDown(*plot, MouseButton::kLeft, x0, 100, {});
  GraphMouseMove(*plot, x1, 100);
  const std::string status = plot->graph.StatusBar1.Text();
  EXPECT_EQ(status.rfind("X1/X0=10", 0), 0u) << status;  // about 100, to the pixel
  EXPECT_NE(status.find(" décadas) dY="), std::string::npos) << status;
  EXPECT_NE(status.find(" dY/década="), std::string::npos) << status;
}

TEST_F(GridLabels, LightCurvesAreDarkerOnWhiteAndTheSaveDialogStartsAtTheTable) {
  SetCurve(1, "/lab/rc/demo.tab", "t", "1", {{0, 0}, {1, 1}});
  SetCurve(2, "/lab/rc/demo.tab", "t", "2", {{0, 1}, {1, 0}});
  GraphKeyPress(*plot, 'i');  // white background
  RecordingCanvas canvas = Paint();
  const auto polylineColours = [](const RecordingCanvas& c) {
    std::vector<Color> out;
    for (const CanvasCall* p : c.Of(CanvasCall::kPolyline)) out.push_back(p->color);
    return out;
  };
  EXPECT_EQ(polylineColours(canvas), (std::vector<Color>{0x000000, 0x999900}));
  EXPECT_EQ(CurveInk(0xFFFF00, 0x000000), 0xFFFF00u);  // on black as it is
  EXPECT_EQ(CurveInk(0x0000FF, 0xFFFFFF), 0x0000FFu);  // dark enough on white

  EXPECT_EQ(DefaultPictureName(*plot), "/lab/rc/grafico.png");
  plot->table->curves[1].fileName.Set("demo.tab");
  EXPECT_EQ(DefaultPictureName(*plot), "grafico.png");
}

}  // namespace
