/*
 * Checks how the graph is drawn and how keys and mouse change its view, without a real window:
 * painting goes to a canvas that records its calls, and the input handlers are called directly
 * with pixel positions. Most tests fill curves, set the shared scales and paint before they touch
 * the mouse, because painting leaves in plot->graph the maps that turn pixels back into values.
 * Handlers answer with flags such as repaint or zoomed, and leave their effect in the scales, the
 * curve extents, the status text and the cache flag, which the tests then read. Expected pixels
 * are worked out by hand from one fixed canvas size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "plot/curve_loader.h"
#include "plot/graph_input.h"
#include "plot/graph_painter.h"
#include "plot/plot_fixture.h"
#include "support/recording_canvas.h"

namespace {

// A 1085 x 528 paint box: plot area 75..1075 across, 10..510 down (1000 x 500 pixels).
constexpr int kW = 1085, kH = 528;

// Fixture that sets up curves in memory instead of loading tables, so a test can pick points whose
// pixels are round numbers.
class Graph : public PlotFixture {
 protected:
  // The graph with the end labels of its axes only (grid_labels_test.cpp: with every grid
  // line labelled).
  void SetUp() override {
    // An override replaces the base SetUp, so it has to be called here or the preparation done by
    // PlotFixture would be skipped.
    PlotFixture::SetUp();
    plot->CBrotulos.SetChecked(false);
  }
  // Puts a curve in slot i as a load would, and marks the curves loaded.
  void SetCurve(int i, std::vector<std::pair<double, double>> points, const char* x = "t",
                const char* y = "v") {
    Curve& c = plot->table->curves[size_t(i)];
    c.rowCount = int(points.size());
    for (size_t j = 0; j < points.size(); ++j) {
      // Rows count from 1: points[0] goes to index 1, and a curve of n points ends at index n,
      // which is also its rowCount.
      c.xData[j + 1] = points[j].first;
      c.yData[j + 1] = points[j].second;
    }
    c.xName.Set(x);
    c.yName.Set(y);
    // Needs rowCount and the data in place. The extents matter when CBauto puts every curve on its
    // own scales, and zooming changes them too.
    ComputeExtents(c);
    // Slots may be filled in any order: setting slot 1 after slot 3 leaves the count at 3.
    plot->table->curveCount = std::max(plot->table->curveCount, i);
    plot->table->curvesLoaded = true;
  }
  // Sets the shared scales only; the extents of the curves stay as SetCurve computed them. Call it
  // after or before SetCurve, but before Paint, which builds the maps from it.
  void Scales(double xMin, double xMax, double yMin, double yMax) {
    plot->table->PlotScales = {xMin, xMax, yMin, yMax};
  }
  // Called also for its side effect: it leaves the pixel maps that the mouse handlers and
  // FindNearestPoint work with, so tests that ignore the canvas still need it.
  RecordingCanvas Paint() {
    RecordingCanvas canvas(kW, kH);
    PaintGraph(*plot, canvas);
    return canvas;
  }
  // Grid lines are the dotted ones and axes the solid ones, so the pen style tells them apart. The
  // pointers refer to calls held by the canvas, which must outlive them.
  static std::vector<const CanvasCall*> Dotted(const RecordingCanvas& c) {
    std::vector<const CanvasCall*> out;
    for (const CanvasCall* line : c.Of(CanvasCall::kLine))
      if (line->style == PenStyle::kDotted) out.push_back(line);
    return out;
  }
  GraphColors& Colors() { return plot->graph.PlotColors; }
};

TEST_F(Graph, WithoutCurvesOnlyTheBackgroundAndTheSizeText) {
  RecordingCanvas canvas = Paint();
  std::vector<CanvasCall::Kind> drawn;
  // Relies on the order of CanvasCall::Kind: settings such as kBrush come before kLine, drawing
  // calls from kLine on. A new kind has to go on the right side of it.
  for (const CanvasCall& call : canvas.calls)
    if (call.kind >= CanvasCall::kLine) drawn.push_back(call.kind);
  ASSERT_EQ(drawn, std::vector<CanvasCall::Kind>{CanvasCall::kRectangle});
  const CanvasCall* background = canvas.Of(CanvasCall::kRectangle)[0];
  EXPECT_EQ(background->points, (std::vector<Point>{{0, 0}, {kW, kH}}));
  EXPECT_EQ(background->color, 0xFFFFFFu);  // outlined in the foreground
  EXPECT_EQ(canvas.Of(CanvasCall::kBrush).back()->color, 0x000000u);
  EXPECT_EQ(plot->graph.StatusBar1.Text(), "Tamanho da tela: 1085 x 528");
  // With no curves there is no picture worth keeping, so the cache stays invalid; after a paint
  // with curves it is valid.
  EXPECT_FALSE(plot->graph.imageCacheValid);
}

// The map is the identity on both axes, so v is the pixel before rounding. The expected values fit
// adding 0.5 and cutting toward zero: 10.5 gives 11, and -3.7 gives -3.2, then -3. The lower limit
// is therefore -31999, from -32000 + 0.5 = -31999.5, and NaN lands there too.
TEST_F(Graph, MapClampsToTheDrawableRange) {
  plot->graph.CurveMap[1] = {1, 0, 1, 0};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double v;
    int pixel;
  } cases[] = {{10.4, 10},       {10.5, 11},       {-3.7, -3},        {1e9, 32000},
               {32000.4, 32000}, {-1e9, -31999},   {nan, -31999},     {-32000, -31999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(MapX(plot->graph, 1, c.v), c.pixel);
    EXPECT_EQ(MapY(plot->graph, 1, c.v), c.pixel);
  }
}

// Lines lie strictly inside the range. For 0 to 999 the step is 100 and gives nine lines; for 0 to
// 1000 it is 1000, whose multiples are just the two ends, so none is left. An empty or reversed
// range gives none. Near 1e17 doubles are 16 apart, so adding a step of 10 cannot advance by
// exactly 10.
TEST_F(Graph, GridStepIsThePowerOfTenNotAboveTheRange) {
  double v[64];
  const struct {
    double lo, hi;
    std::vector<double> lines;
  } cases[] = {{0, 999, {100, 200, 300, 400, 500, 600, 700, 800, 900}},
               {0, 1000, {}},
               {-0.35, 0.25, {-0.3, -0.2, -0.1, 0, 0.1, 0.2}},
               {5, 5, {}},
               {7, 3, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hi);
    const int n = GridValues(c.lo, c.hi, v, 64);
    ASSERT_EQ(n, int(c.lines.size()));
    // Compared with a tolerance because multiples of 0.1 are not exact in binary, and the line at
    // 0 may come out as a tiny remainder.
    for (int k = 0; k < n; ++k) EXPECT_NEAR(v[k], c.lines[size_t(k)], 1e-12);
  }
  // A step below the resolution of the values ends the grid instead of looping.
  EXPECT_LE(GridValues(1e17, 1e17 + 64, v, 64), 64);

  SetCurve(1, {{0, 0}, {999, 1}});
  // The x range gives nine vertical lines and the y range none, so every dotted line must be
  // vertical.
  Scales(0, 999, 0, 1000);
  RecordingCanvas canvas = Paint();
  std::vector<int> columns;
  for (const CanvasCall* line : Dotted(canvas))
    if (line->points[0].x == line->points[1].x) {
      EXPECT_EQ(line->points[0].y, 10);
      EXPECT_EQ(line->points[1].y, 510);
      EXPECT_EQ(line->color, 0x808080u);
      columns.push_back(line->points[0].x);
    }
  std::vector<int> expected;
  for (int k = 1; k <= 9; ++k) expected.push_back(int(std::floor(75 + 100 * k * 1000.0 / 999 + 0.5)));
  EXPECT_EQ(columns, expected);
  EXPECT_EQ(Dotted(canvas).size(), 9u);  // 0..1000 in y gets no line
}

// A character is 7 pixels wide here. The right x label ends at the axis end, 1075 - 7, and y
// labels end 2 pixels left of the axis, so "-2" starts at 75 - 2 - 14 = 59. Legend lines start at
// y = 25 and are 15 pixels apart, in the colours of their curves.
TEST_F(Graph, LabelsAxesAndLegend) {
  SetCurve(1, {{0, 0}, {1, 1}}, "t", "1");
  SetCurve(2, {{0, 0}, {1, 2}}, "t", "jV1");
  Scales(0, 1, -2, 2);
  RecordingCanvas canvas = Paint();
  std::vector<std::pair<std::string, Point>> texts;
  for (const CanvasCall* t : canvas.Of(CanvasCall::kText)) texts.push_back({t->text, t->points[0]});
  const std::vector<std::pair<std::string, Point>> expected = {
      {"0", {75, 511}},        {"1", {1075 - 7, 511}}, {"-2", {75 - 2 - 14, 500}},
      {"2", {75 - 2 - 7, 10}}, {"1: t x 1", {4, 25}},  {"2: t x jV1", {4, 40}}};
  EXPECT_EQ(texts, expected);
  const auto textCalls = canvas.Of(CanvasCall::kText);
  EXPECT_EQ(textCalls[0]->color, 0xFFFFFFu);
  EXPECT_EQ(textCalls[4]->color, 0xFFFFFFu);
  EXPECT_EQ(textCalls[5]->color, 0xFFFF00u);
  std::vector<std::vector<Point>> solid;
  // Leaves out the dotted grid, here the lines at y = -1, 0 and 1, so that the two axes remain.
  for (const CanvasCall* line : canvas.Of(CanvasCall::kLine))
    if (line->style == PenStyle::kSolid) solid.push_back(line->points);
  EXPECT_EQ(solid, (std::vector<std::vector<Point>>{{{75, 510}, {1075, 510}}, {{75, 510}, {75, 10}}}));
  const auto curves = canvas.Of(CanvasCall::kPolyline);
  ASSERT_EQ(curves.size(), 2u);
  // On -2 to 2 a unit is 125 pixels high: y = 0 is at 510 - 2 * 125 = 260 and y = 2 at the top,
  // 10.
  EXPECT_EQ(curves[1]->points, (std::vector<Point>{{75, 260}, {1075, 10}}));
  EXPECT_EQ(curves[1]->color, 0xFFFF00u);
  EXPECT_TRUE(plot->graph.imageCacheValid);

  // Each curve on its own extents: no labels, no grid, the same axes.
  plot->CBauto.SetChecked(true);
  canvas = Paint();
  EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"1: t x 1", "2: t x jV1"}));
  EXPECT_TRUE(Dotted(canvas).empty());
  // On its own extents, 0 to 2, the same curve runs from the bottom to the top of the plot area.
  EXPECT_EQ(canvas.Of(CanvasCall::kPolyline)[1]->points, (std::vector<Point>{{75, 510}, {1075, 10}}));
}

// A mark reaches 2 pixels to each side of its point: (75, 510) gives the corners (73, 508) and
// (77, 512). The NaN point gets no mark and splits the line into two runs.
TEST_F(Graph, PointMarksAndPointsThatAreNotDrawn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  SetCurve(1, {{0, 0}, {0.5, 1}, {0.6, nan}, {0.8, 1}, {1, 0}});
  Scales(0, 1, 0, 1);
  plot->CBmarcar.SetChecked(true);
  RecordingCanvas canvas = Paint();
  const auto runs = canvas.Of(CanvasCall::kPolyline);
  ASSERT_EQ(runs.size(), 2u);  // the line breaks at the point that is not drawn
  EXPECT_EQ(runs[0]->points, (std::vector<Point>{{75, 510}, {575, 10}}));
  EXPECT_EQ(runs[1]->points, (std::vector<Point>{{875, 10}, {1075, 510}}));
  std::vector<std::vector<Point>> marks;
  for (const CanvasCall* r : canvas.Of(CanvasCall::kRectangle)) {
    if (r->points[0] == Point{0, 0}) continue;  // the background
    EXPECT_EQ(r->color, 0xFFFFFFu);
    marks.push_back(r->points);
  }
  EXPECT_EQ(marks, (std::vector<std::vector<Point>>{{{73, 508}, {77, 512}},
                                                    {{573, 8}, {577, 12}},
                                                    {{873, 8}, {877, 12}},
                                                    {{1073, 508}, {1077, 512}}}));
  EXPECT_EQ(canvas.Of(CanvasCall::kBrush).back()->color, 0x000000u);  // filled in the background
}

// A press of "c" shifts the colours down by one curve: curve 1 takes the colour of curve 2, and
// curve 20 that of curve 1. After 20 presses the 20 colours are back in place.
TEST_F(Graph, ColourKeysComeBackToTheStartColours) {
  for (int k = 0; k < 20; ++k) {
    const GraphKeyResult r = GraphKeyPress(*plot, 'c');
    EXPECT_TRUE(r.repaint);
    if (k == 0) {
      EXPECT_EQ(Colors().curveColor[1], 0xFFFF00u);
      EXPECT_EQ(Colors().curveColor[20], 0xFFFFFFu);
    }
  }
  EXPECT_EQ(Colors().curveColor, kStartColors.curveColor);

  GraphKeyPress(*plot, 'i');
  EXPECT_EQ(Colors().background, 0xFFFFFFu);
  EXPECT_EQ(Colors().foreground, 0x000000u);
  // Curve 1 has the foreground colour, so it turns black along with it and stays visible on the
  // white background; curve 2 keeps its colour.
  EXPECT_EQ(Colors().curveColor[1], 0x000000u);
  EXPECT_EQ(Colors().curveColor[2], 0xFFFF00u);
  GraphKeyPress(*plot, 'i');
  EXPECT_EQ(Colors().background, 0x000000u);
  EXPECT_EQ(Colors().foreground, 0xFFFFFFu);
  EXPECT_EQ(Colors().curveColor[1], 0xFFFFFFu);
}

// Every key starts from x 0 to 4 and y 0 to 10. "a" and "r" halve and double the x range from
// xMin, "+" and "-" do so for y from yMin, and the shifting keys move by a quarter of the range, 1
// in x and 2.5 in y. Keys are case sensitive: "A" changes no scale and asks for no repaint.
TEST_F(Graph, ScaleKeys) {
  const struct {
    char key;
    PlotScalesT after;
  } cases[] = {{'a', {0, 2, 0, 10}},  {'r', {0, 8, 0, 10}},  {'<', {-1, 3, 0, 10}},
               {'>', {1, 5, 0, 10}},  {'+', {0, 4, 0, 5}},   {'-', {0, 4, 0, 20}},
               {'u', {0, 4, 2.5, 12.5}}, {'d', {0, 4, -2.5, 7.5}}, {' ', {-1, 4, 3, 10}},
               {'A', {0, 4, 0, 10}}};
  // Read by the space key. A box gives its leading number, so "3abc" is 3, and one without a
  // number keeps the current bound: xMax stays 4 and yMax 10.
  plot->Exmin.SetText("-1");
  plot->Exmax.SetText("não");
  plot->Eymin.SetText("3abc");
  plot->Eymax.SetText("");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Scales(0, 4, 0, 10);
    plot->graph.imageCacheValid = true;
    const GraphKeyResult r = GraphKeyPress(*plot, c.key);
    const PlotScalesT& s = plot->table->PlotScales;
    EXPECT_EQ(s.xMin, c.after.xMin);
    EXPECT_EQ(s.xMax, c.after.xMax);
    EXPECT_EQ(s.yMin, c.after.yMin);
    EXPECT_EQ(s.yMax, c.after.yMax);
    EXPECT_FALSE(plot->graph.imageCacheValid);
    EXPECT_EQ(r.repaint, c.key != 'A');
  }
  Scales(0, 4, 0, 10);
  // The down arrow does the same as "d".
  GraphArrowKey(*plot, ArrowKey::kDown);
  EXPECT_EQ(plot->table->PlotScales.yMin, -2.5);
}

// The handler does not resize the window itself; it reports the wish through resizeTo640x400 and
// leaves the action to its caller.
TEST_F(Graph, ZoomKeyWithoutASavedZoomKeepsTheWindowAndHashResizes) {
  GraphKeyResult r = GraphKeyPress(*plot, 'z');
  EXPECT_FALSE(r.resizeTo640x400);
  EXPECT_FALSE(r.repaint);
  EXPECT_EQ(plot->graph.StatusBar1.Text(), "Nenhum zoom a desfazer.");
  r = GraphKeyPress(*plot, '#');
  EXPECT_TRUE(r.resizeTo640x400);
  EXPECT_FALSE(r.repaint);
}

TEST_F(Graph, RubberBandZoomsOnlyRightwardAndDownwardAndReturnsOnce) {
  SetCurve(1, {{0, 0}, {10, 5}});
  SetCurve(2, {{0, 0}, {100, 50}});
  Scales(0, 10, 0, 5);
  Paint();
  // A copy, to compare with after the refused bands; s further down is a reference and follows
  // every later zoom.
  const PlotScalesT before = plot->table->PlotScales;
  const struct {
    Point from, to;
  } refused[] = {{{575, 260}, {275, 460}}, {{275, 460}, {575, 260}}, {{275, 260}, {575, 260}}};
  for (const auto& band : refused) {
    ASSERT_TRUE(GraphMouseDown(*plot, MouseButton::kLeft, band.from.x, band.from.y, {}).overlayChanged);
    EXPECT_TRUE(GraphMouseMove(*plot, band.to.x, band.to.y));
    const MouseUpResult up = GraphMouseUp(*plot);
    EXPECT_TRUE(up.overlayChanged);
    EXPECT_FALSE(up.zoomed);
    EXPECT_FALSE(plot->graph.dragging);
    EXPECT_EQ(plot->table->PlotScales.xMax, before.xMax);
    EXPECT_FALSE(plot->graph.savedScalesValid);
  }

  // From (2, 4) to (5, 1) on the shared scales, 100 x 100 pixels a unit.
  GraphMouseDown(*plot, MouseButton::kMiddle, 275, 110, {});
  EXPECT_TRUE(plot->graph.dragging);
  RecordingCanvas overlay(kW, kH);
  GraphMouseMove(*plot, 575, 410);
  PaintGraphOverlays(plot->graph, overlay);
  const auto band = overlay.Of(CanvasCall::kPolyline);
  ASSERT_EQ(band.size(), 1u);
  EXPECT_EQ(band[0]->mode, PenMode::kXor);
  EXPECT_EQ(band[0]->style, PenStyle::kDotted);
  EXPECT_EQ(band[0]->points,
            (std::vector<Point>{{275, 110}, {575, 110}, {575, 410}, {275, 410}, {275, 110}}));
  // The frequency is the inverse of the width of the band: 1 / 3 = 0.333333.
  EXPECT_EQ(plot->graph.StatusBar1.Text(), "dX=3 (0.333333 Hz) dY=3");
  EXPECT_TRUE(GraphMouseUp(*plot).zoomed);
  const PlotScalesT& s = plot->table->PlotScales;
  EXPECT_DOUBLE_EQ(s.xMin, 2);
  EXPECT_DOUBLE_EQ(s.xMax, 5);
  EXPECT_DOUBLE_EQ(s.yMin, 1);
  EXPECT_DOUBLE_EQ(s.yMax, 4);
  EXPECT_DOUBLE_EQ(CurveAt(2).xMax, 5);  // every curve on its own map: the same scales here
  EXPECT_FALSE(plot->graph.imageCacheValid);

  plot->CBauto.SetChecked(true);  // each curve on its own map, from its zoomed extents
  Paint();
  GraphMouseDown(*plot, MouseButton::kLeft, 75, 10, {});
  // Half the width and height of the plot area. Curve 2 now covers x 2 to 5 and y 1 to 4, so its
  // new xMax is 2 + 3 / 2 = 3.5, while yMax stays 4.
  GraphMouseMove(*plot, 575, 260);
  GraphMouseUp(*plot);
  EXPECT_DOUBLE_EQ(CurveAt(2).xMin, 2);
  EXPECT_DOUBLE_EQ(CurveAt(2).xMax, 3.5);
  EXPECT_DOUBLE_EQ(CurveAt(2).yMax, 4);

  // "z" returns to the view before the last zoom, once.
  const GraphKeyResult back = GraphKeyPress(*plot, 'z');
  EXPECT_TRUE(back.repaint);
  // Just one view is saved, and the second zoom replaced the first: "z" returns to 2 to 5, not to
  // the original 0 to 10.
  EXPECT_DOUBLE_EQ(s.xMin, 2);
  EXPECT_DOUBLE_EQ(s.xMax, 5);
  EXPECT_DOUBLE_EQ(CurveAt(2).xMax, 5);
  EXPECT_FALSE(plot->graph.savedScalesValid);
  EXPECT_FALSE(GraphKeyPress(*plot, 'z').resizeTo640x400);
  EXPECT_DOUBLE_EQ(s.xMax, 5);
}

TEST_F(Graph, StatusShowsTheMouseOnTheSharedScales) {
  SetCurve(1, {{0, 0}, {10, 5}});
  Scales(0, 10, 0, 5);
  GraphMouseMove(*plot, 175, 410);
  EXPECT_EQ(plot->graph.StatusBar1.Text(), "");  // nothing painted yet
  Paint();
  EXPECT_FALSE(GraphMouseMove(*plot, 175, 410));
  EXPECT_EQ(plot->graph.StatusBar1.Text(), "X=1 Y=1");
}

// Distance is measured in pixels. From (375, 360) both (4, 4) of curve 1 and (2, 2) of curve 2 are
// 100 across and 50 down or up, and curve 1 wins. The NaN point still counts as row 1 of curve 2,
// so (2, 2) is its row 2. Curve 0, row 0 means that nothing was found.
TEST_F(Graph, NearestPointGoesToTheLowerCurveOnATie) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  SetCurve(1, {{0, 0}, {4, 4}});
  SetCurve(2, {{nan, nan}, {2, 2}, {6, 6}});
  SetCurve(3, {{2, 2}});
  Scales(0, 10, 0, 10);
  Paint();  // 100 pixels a unit across, 50 down
  const struct {
    Point at;
    int curve, row;
  } cases[] = {{{275, 410}, 2, 2},    // on (2, 2) of curves 2 and 3: the lower curve
               {{375, 360}, 1, 2},    // (3, 3), as near (4, 4) of curve 1 as (2, 2) of curve 2
               {{80, 505}, 1, 1},
               {{200000, 0}, 0, 0}};  // beyond 100000 pixels of every point: nothing
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.x);
    const NearestPoint p = FindNearestPoint(*plot, c.at.x, c.at.y);
    EXPECT_EQ(p.curve, c.curve);
    EXPECT_EQ(p.row, c.row);
  }
}

TEST_F(Graph, ReadoutComparesWithThePreviousPointWhenCtrlIsHeld) {
  SetCurve(1, {{1, 2}, {3, 4}});
  SetCurve(2, {{1, 2}, {2, 8}});
  Scales(0, 10, 0, 10);
  Paint();
  EXPECT_EQ(GraphMouseDown(*plot, MouseButton::kRight, 175, 410, {true, false}).colorDialogCurve, 0);
  ASSERT_EQ(plot->graph.readouts.size(), 1u);
  const ReadoutMark& first = plot->graph.readouts[0];
  EXPECT_EQ(first.at, (Point{175, 410}));
  // With no earlier readout the comparison starts from (0, 0), hence dx=1 and dy=2. The ratio to
  // the earlier y stays empty, as that y is 0.
  EXPECT_EQ(first.lines, (std::array<std::string, 5>{"1 2", "dx=1 dy=2", "mx=0.5 my=1", "dy/dx=2", ""}));

  const MouseDownResult second = GraphMouseDown(*plot, MouseButton::kRight, 275, 110, {true, true});
  // The second flag asks for the colour dialog of the curve that was hit; without it the result is
  // 0.
  EXPECT_EQ(second.colorDialogCurve, 2);
  const ReadoutMark& mark = plot->graph.readouts[1];
  EXPECT_EQ(mark.color, 0xFFFF00u);
  // Compared with the previous readout, (1, 2), although that one is on curve 1: the mean of y is
  // (2 + 8) / 2 = 5 and the ratio 8 / 2 = 4.
  EXPECT_EQ(mark.lines, (std::array<std::string, 5>{"2 8", "dx=1 dy=6", "mx=1.5 my=5", "dy/dx=6",
                                                    "y/yant=4"}));
  RecordingCanvas overlay(kW, kH);
  PaintGraphOverlays(plot->graph, overlay);
  std::vector<std::pair<std::string, Point>> texts;
  // The colour of curve 2 picks out the second readout. Its lines start 2 pixels right of the
  // point and are 12 pixels apart.
  for (const CanvasCall* t : overlay.Of(CanvasCall::kText))
    if (t->color == 0xFFFF00u) texts.push_back({t->text, t->points[0]});
  EXPECT_EQ(texts, (std::vector<std::pair<std::string, Point>>{{"2 8", {277, 110}},
                                                               {"dx=1 dy=6", {277, 122}},
                                                               {"mx=1.5 my=5", {277, 134}},
                                                               {"dy/dx=6", {277, 146}},
                                                               {"y/yant=4", {277, 158}}}));
  const auto squares = overlay.Of(CanvasCall::kPolyline);
  ASSERT_EQ(squares.size(), 2u);
  EXPECT_EQ(squares[1]->color, 0xFF0000u);
  // The square around the point reaches 3 pixels to each side of (275, 110).
  EXPECT_EQ(squares[1]->points[0], (Point{272, 107}));
  EXPECT_EQ(squares[1]->points[2], (Point{278, 113}));

  // Without Ctrl only the value; the chosen colour repaints everything, marks gone.
  GraphMouseDown(*plot, MouseButton::kRight, 375, 310, {});
  EXPECT_EQ(plot->graph.readouts[2].lines, (std::array<std::string, 5>{"3 4", "", "", "", ""}));
  SetCurveColor(plot->graph, 2, 0x123456);
  EXPECT_EQ(Colors().curveColor[2], 0x123456u);
  EXPECT_TRUE(plot->graph.readouts.empty());
  EXPECT_FALSE(plot->graph.imageCacheValid);
}

// Labels and readouts keep their place wherever they fit and are moved just inside the
// picture where they would be cut at its left or right edge (#15).
TEST_F(Graph, LabelsAndReadoutsAreMovedInsideThePicture) {
  SetCurve(1, {{0, 5.10896e-08}, {1, 1}});
  Scales(0, 1, 5.10896e-08, 1);
  RecordingCanvas canvas = Paint();
  std::vector<std::pair<std::string, Point>> labels;
  for (const CanvasCall* t : canvas.Of(CanvasCall::kText)) labels.push_back({t->text, t->points[0]});
  // Works because the legend is drawn after the labels and has one line, there being one curve.
  labels.pop_back();  // the legend
  // "5.10896e-08", 77 pixels wide, would start at 75 - 2 - 77 = -4.
  EXPECT_EQ(labels, (std::vector<std::pair<std::string, Point>>{{"0", {75, 511}},
                                                                {"1", {1075 - 7, 511}},
                                                                {"5.10896e-08", {0, 500}},
                                                                {"1", {75 - 2 - 7, 10}}}));

  // A readout of the last point, at the right end of the plot area, whose lines would end
  // past the right edge; the one of the first point keeps its place.
  GraphMouseDown(*plot, MouseButton::kRight, 1075, 10, {true, false});
  GraphMouseDown(*plot, MouseButton::kRight, 75, 510, {});
  RecordingCanvas overlay(kW, kH);
  PaintGraphOverlays(plot->graph, overlay);
  std::vector<std::pair<std::string, Point>> texts;
  for (const CanvasCall* t : overlay.Of(CanvasCall::kText)) texts.push_back({t->text, t->points[0]});
  // Each line is moved by itself, just enough to end at the right edge: "1 1" is 3 * 7 = 21 pixels
  // wide and "dx=1 dy=1" 63. Unmoved they would start at 1077. The empty lines of a readout
  // produce no text call.
  EXPECT_EQ(texts, (std::vector<std::pair<std::string, Point>>{
                       {"1 1", {kW - 21, 10}},
                       {"dx=1 dy=1", {kW - 63, 22}},
                       {"mx=0.5 my=0.5", {kW - 91, 34}},
                       {"dy/dx=1", {kW - 49, 46}},
                       {"0 5.10896e-08", {77, 510}}}));
}

}  // namespace
