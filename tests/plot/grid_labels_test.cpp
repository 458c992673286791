// The graph with "Rótulos em todas as linhas da grade" (checked by default): a value with
// its unit on every grid line at 1-2-5 steps, the tables in the legend and, with own
// scales, the grid kept and each curve's range beside its entry; labels moved whole; the
// readouts of the logarithmic axis per decade; light curves darker on white.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

namespace {

// What a column holds comes from the table's heading (and a DC table's file name), not from
// its name alone: the swept columns of a DC table by their element's letter, the nodes and
// the currents by where they stand (the currents close the heading).
TEST(ColumnKinds, TheHeadingTellsWhatEachColumnHolds) {
  using K = ColumnKind;
  struct Case {
    const char* heading;
    const char* file;
    std::vector<K> kinds;  // of columns 1, 2, …
  };
  const Case cases[] = {
      {"t 1 out jV1 jL1 ", "a.tab", {K::kTime, K::kVoltage, K::kVoltage, K::kCurrent, K::kCurrent}},
      // Nodes whose names start with "j": not currents.
      {"t jout j1 jV1 ", "a.tab", {K::kTime, K::kVoltage, K::kVoltage, K::kCurrent}},
      {"t jV1 2 jV1 ", "a.tab", {K::kTime, K::kVoltage, K::kVoltage, K::kCurrent}},
      {"t 1 jxV1 jxH1 jyH1 ", "a.tab", {K::kTime, K::kVoltage, K::kVoltage, K::kCurrent, K::kCurrent}},
      {"V1 1 jV1 ", "d.dc.tab", {K::kVoltage, K::kVoltage, K::kCurrent}},
      {"I1 1 ", "d.dc.tab", {K::kCurrent, K::kVoltage}},
      {"R2 1 2 jV1 ", "/x/d_p2.dc.tab", {K::kResistance, K::kVoltage, K::kVoltage, K::kCurrent}},
      {"V1 I1 1 2 jV1 ", "d.dc.tab", {K::kVoltage, K::kCurrent, K::kVoltage, K::kVoltage, K::kCurrent}},
      {"f dB(1) fase(1) dB(jV1) fase(jV1) ", "d.ac.tab",
       {K::kFrequency, K::kDecibel, K::kPhase, K::kDecibel, K::kPhase}},
      // Tables VORN did not write, or whose kind is not told.
      {"V1 1 jV1 ", "d.tab", {K::kNone, K::kNone, K::kNone}},
      {"x y", "d.dc.tab", {K::kNone, K::kNone}},
  };
  for (const Case& c : cases) {
    std::vector<K> kinds;
    for (size_t k = 1; k <= c.kinds.size(); ++k)
      kinds.push_back(KindOfColumn(c.heading, int(k), c.file));
    EXPECT_EQ(kinds, c.kinds) << c.heading;
    EXPECT_EQ(KindOfColumn(c.heading, int(c.kinds.size()) + 1, c.file), K::kNone);
    EXPECT_EQ(KindOfColumn(c.heading, 0, c.file), K::kNone);
  }

  // Units by kind; a column named "j…" is scaled by the current multiplier whatever it holds.
  EXPECT_EQ(ColumnUnit("R2", "R2", true, 1, K::kResistance), "Ω");
  EXPECT_EQ(ColumnUnit("t", "jout", true, 1, K::kVoltage), "V");
  EXPECT_EQ(ColumnUnit("t", "jout", true, 1000, K::kVoltage), "mV");
  EXPECT_EQ(ColumnUnit("t", "jV1", true, 1e6, K::kCurrent), "µA");
  EXPECT_EQ(ColumnUnit("V1", "I1", true, 1000, K::kCurrent), "A");  // not scaled
  EXPECT_EQ(ColumnUnit("t", "jout", true, 7, K::kVoltage), "");
  EXPECT_EQ(ColumnUnit("x", "y", true, 1, K::kNone), "");
  EXPECT_EQ(ColumnUnit("V1", "1", false, 1, K::kVoltage), "");
  EXPECT_EQ(FormatTick(1500, 500, "Ω"), "1.5 kΩ");
}

// The graph of tables as the loader reads them: a DC sweep of a resistor has x in Ω and its
// node in V; a node named "jout" of a transient table is in V, not A.
TEST_F(GridLabels, TheAxesOfDcTablesAndOfNodesNamedJHaveTheirUnits) {
  plot->CBnomes.SetChecked(true);
  const std::string dc = Write("div.dc.tab", "R2 1 2 jV1 \n500 10 3.33333 -0.00666667\n"
                                             "1000 10 5 -0.005\n1500 10 6 -0.004\n");
  List({dc + " R2 2"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  RecordingCanvas canvas = Paint();
  std::vector<std::string> x = TextsOf(Under(canvas)), y = TextsOf(Left(canvas));
  ASSERT_FALSE(x.empty());
  ASSERT_FALSE(y.empty());
  EXPECT_EQ(x.front(), "500 Ω");
  EXPECT_NE(std::find(x.begin(), x.end(), "1 kΩ"), x.end());
  EXPECT_TRUE(y.back().ends_with(" V")) << y.back();

  const std::string tran = Write("j.tab", "t jout jV1 \n0 0 0\n0.001 1 -0.001\n0.002 2 -0.002\n");
  List({tran + " t jout"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  y = TextsOf(Left(Paint()));
  ASSERT_FALSE(y.empty());
  EXPECT_EQ(y.back(), "2 V");
  List({tran + " t jV1"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  y = TextsOf(Left(Paint()));
  ASSERT_FALSE(y.empty());
  EXPECT_TRUE(y.front().ends_with("mA")) << y.front();
}

}  // namespace

namespace {

// Two tables of one file name in different folders read apart in the legend, by the
// shortest ending of their paths that differs; a table alone keeps its file name.
TEST(LegendNames, TablesOfOneNameAreToldApartByTheirFolders) {
  struct Case {
    std::vector<std::string> paths, names;
  };
  const Case cases[] = {
      {{"/lab/rc/demo.tab", "/lab/rl/demo.tab", "/lab/rc/demo.tab", "/lab/rc/outra.tab"},
       {"rc/demo.tab", "rl/demo.tab", "rc/demo.tab", "outra.tab"}},
      {{"/a/x/demo.tab", "/b/x/demo.tab"}, {"a/x/demo.tab", "b/x/demo.tab"}},
      {{"/a/demo.tab", "a/demo.tab"}, {"/a/demo.tab", "a/demo.tab"}},
      {{"demo.tab", "ex/demo.tab"}, {"demo.tab", "ex/demo.tab"}},
      {{"/u/a/x/demo.tab", "/u/b/x/demo.tab", "/u/b/y/demo.tab"},
       {"a/x/demo.tab", "b/x/demo.tab", "y/demo.tab"}},
      {{"C:\\lab\\rc\\demo.tab", "C:\\lab\\rl\\demo.tab"}, {"rc\\demo.tab", "rl\\demo.tab"}},
      {{"demo.tab", "demo.tab"}, {"demo.tab", "demo.tab"}},
  };
  for (const Case& c : cases) EXPECT_EQ(LegendTableNames(c.paths), c.names) << c.paths[0];
}

TEST_F(GridLabels, TheLegendTellsTablesOfOneNameApart) {
  SetCurve(1, "/lab/rc/demo.tab", "t", "2", {{0, 0}, {5e-3, 1}});
  SetCurve(2, "/lab/rl/demo.tab", "t", "2", {{0, 0}, {5e-3, 0.5}});
  const std::vector<std::string> texts = Paint().Texts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2], "1: t x 2 (rc/demo.tab)");
  EXPECT_EQ(texts.back(), "2: t x 2 (rl/demo.tab)");
}

}  // namespace

namespace {

// The legend's box takes the corner of the plot area that covers the least of the curves as
// they are drawn (their lines, not only their points), top left first on a tie.
TEST_F(GridLabels, TheLegendBoxTakesTheCornerThatHidesTheLeastOfTheCurves) {
  // One entry "1: t x 2 (a.tab)": a box of 122 x 21 pixels, 6 in from the sides of the plot
  // area (75..686) and 4 from its top and bottom (10..440).
  const Point topLeft{81, 14}, topRight{558, 14}, bottomLeft{81, 415};
  const struct {
    const char* what;
    std::vector<std::pair<double, double>> points;
    Point corner;
  } cases[] = {
      {"every corner empty", {{0, 0.5}, {1, 0.5}}, topLeft},
      {"top left and bottom right", {{0, 0.95}, {0.3, 0.95}, {0.35, 0.05}, {1, 0.05}}, topRight},
      {"a line across the top left, its points outside",
       {{0, 0.96}, {0.5, 0.96}, {0.55, 0.5}, {1, 0.5}}, topRight},
      {"along the top", {{0, 0.95}, {1, 0.95}}, bottomLeft},
  };
  for (const auto& c : cases) {
    SetCurve(1, "a.tab", "t", "2", c.points);
    plot->table->PlotScales = {0, 1, 0, 1};
    const RecordingCanvas canvas = Paint();
    const std::vector<const CanvasCall*> boxes = canvas.Of(CanvasCall::kRectangle);
    ASSERT_FALSE(boxes.empty());
    const CanvasCall& box = *boxes.back();
    EXPECT_EQ(box.points[0], c.corner) << c.what;
    EXPECT_EQ(box.points[1], (Point{c.corner.x + 122, c.corner.y + 21})) << c.what;
    const CanvasCall* entry = canvas.Of(CanvasCall::kText).back();
    EXPECT_EQ(entry->text, "1: t x 2 (a.tab)");
    EXPECT_EQ(entry->points[0], (Point{c.corner.x + 5, c.corner.y + 3})) << c.what;
  }
}

// A table longer than the points kept of it: the box is placed by what the graph draws (the
// envelope of the whole table), not by the first rows alone, which leave the top right empty.
TEST_F(GridLabels, TheLegendBoxIsPlacedByTheEnvelopeOfALongTable) {
  constexpr int kRows = 300001;
  const std::string path = (dir / "legenda.tab").string();
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("t v\n", f);
  for (int row = 1; row <= kRows; ++row) {
    const double t = (row - 1) / double(kRows - 1);
    const double v = row == kRows / 2 ? 1 : row == kRows / 2 + 1 ? 0 : t < 0.2 || t > 0.8 ? 0.95 : 0.5;
    std::fprintf(f, "%.10g %.10g\n", t, v);
  }
  ASSERT_EQ(std::fclose(f), 0);
  List({path + " t v"});
  ASSERT_TRUE(LoadCurves(*plot, log, host));
  ASSERT_TRUE(CurveAt(1).Thinned());
  const RecordingCanvas canvas = Paint();
  EXPECT_EQ(canvas.Of(CanvasCall::kText).back()->text, "1: t x v (legenda.tab)");
  // Top left and top right hold the curve; the box goes to the bottom left.
  EXPECT_EQ(canvas.Of(CanvasCall::kRectangle).back()->points[0], (Point{81, 415}));
}

}  // namespace
