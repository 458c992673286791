/*
 * Drives the spectrum and spectrogram windows from button click to finished picture, with no real
 * window. A test fills curve 1, sets the text boxes of form6 and clicks a button, which reads the
 * settings and asks the host to show and repaint a form; it then calls the painter itself on a
 * recording canvas. Painting computes the spectra and leaves the axis maps and ready flags in the
 * shared App, and the mouse handlers need those, so a readout has to follow a completed paint.
 * Later tests cover pictures given up halfway and clicks that arrive during other long work.
 */
#include "spectrum/spectrum_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/run_monitor.h"
#include "foundation/window_host.h"
#include "plot/curve_table.h"
#include "shell/app.h"
#include "spectrum/fft.h"
#include "spectrum/spectral_axes.h"
#include "support/recording_canvas.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Keeps the forms shown and invalidated in the order of the calls, so a test can see which window
// a button opened and when. It paints nothing: the tests call the painters.
class RecordingHost : public WindowHost {
 public:
  void Show(FormId form) override { shown.push_back(form); }
  void Hide(FormId) override {}
  void Invalidate(FormId form) override { invalidated.push_back(form); }
  bool WaitForParameters(ParametersControls&) override { return false; }
  std::vector<FormId> shown, invalidated;
};

// One chosen curve of `rows` rows sampled every 1e-4 s (fs = 10 kHz), grey palette.
class SpectralFixture : public ::testing::Test {
 protected:
  // Index 0 is "P&B", for which the palette is grey without a file being looked for; no message
  // about a missing palette gets into the log that the tests count.
  void SetUp() override { app->spectrum.form6.RGpalette.SetItemIndex(0); }

  // The function receives the row number, which starts at 1, while time starts at 0, hence the (r
  // - 1) in the signals below. The flags set at the end put the table in the state of curves
  // loaded and one chosen. Calling it again replaces the curve.
  void Curve1(int rows, const std::function<double(int row)>& y) {
    CurveTable& t = *app->plot.table;
    Curve& c = t.curves[1];
    c.rowCount = rows;
    for (int r = 1; r <= rows; ++r) {
      c.xData[size_t(r)] = (r - 1) * 1e-4;
      c.yData[size_t(r)] = y(r);
    }
    t.curveCount = 1;
    t.curvesLoaded = true;
    t.spectralCurve = 1;
    t.curveSelected = true;
  }
  SpectralControls& form6() { return app->spectrum.form6; }
  CurveTable& table() { return *app->plot.table; }

  // A new canvas is used for each paint, so its calls belong to one picture; the computed
  // spectrum, the axis maps and the ready flag stay in app.
  RecordingCanvas PaintSpectrumNow() {
    RecordingCanvas canvas(680, 440);
    PaintSpectrum(canvas, app->spectrum, table(), app->log);
    return canvas;
  }
  RecordingCanvas PaintSpectrogramNow() {
    RecordingCanvas canvas(680, 440);
    PaintSpectrogram(canvas, app->spectrum, table());
    return canvas;
  }
  // Counts log lines equal to the whole text, so a message logged twice can be told from one
  // logged once.
  int Count(const std::string& line) const {
    return int(std::count(app->log.Lines().begin(), app->log.Lines().end(), line));
  }

  // The host comes before app because app is built with it and, being destroyed first, does not
  // outlive it.
  RecordingHost host;
  std::unique_ptr<App> app = MakeApp(host);
};

// "F=%g Hz, A=%g (%g dB)"
struct Readout {
  // The defaults lie far from the values the tests expect, so a failed parse also shows in the
  // comparisons that follow.
  double f = -1, a = -1, db = 1e9;
};
Readout Parse(const std::string& text) {
  Readout r;
  // EXPECT is used because ASSERT needs a function that returns void. All three numbers must be
  // read, in the format given above.
  EXPECT_EQ(std::sscanf(text.c_str(), "F=%lg Hz, A=%lg (%lg dB)", &r.f, &r.a, &r.db), 3) << text;
  return r;
}

TEST_F(SpectralFixture, SpectrumButtonShowsTheWindowAndTheBoxGetsTheSizeUsed) {
  Curve1(2000, [](int) { return 0.0; });
  // 300 is no power of two and goes up to 512; after the paint the box shows the size in use, not
  // the one typed.
  form6().EtamanhoFFT.SetText("300");
  SpectrumButtonClick(*app);
  // One click shows the window once and asks for one repaint.
  EXPECT_EQ(host.shown, std::vector<FormId>{FormId::TForm9});
  EXPECT_EQ(host.invalidated, std::vector<FormId>{FormId::TForm9});
  (void)PaintSpectrumNow();
  EXPECT_EQ(form6().EtamanhoFFT.Text(), "512");
  EXPECT_EQ(app->spectrum.spectrum.fftSize, 512);
  EXPECT_TRUE(table().spectrumReady);
}

// #8: sizes that round to 1 or 2 are raised to 4.
TEST_F(SpectralFixture, SizeOfOneIsRaisedToFour) {
  Curve1(100, [](int) { return 1.0; });
  form6().EtamanhoFFT.SetText("1");
  SpectrumButtonClick(*app);
  (void)PaintSpectrumNow();
  EXPECT_EQ(form6().EtamanhoFFT.Text(), "4");
  SpectrogramButtonClick(*app);
  form6().EtamanhoFFT.SetText("2");
  SpectrogramButtonClick(*app);
  (void)PaintSpectrogramNow();
  EXPECT_EQ(form6().EtamanhoFFT.Text(), "4");
}

TEST_F(SpectralFixture, SineOnBin200PeaksThereAtAmplitudeOneUnderEveryWindow) {
  // Bin 200 of 1024 points at 10 kHz is 1953.125 Hz. A whole number of periods fits the segment,
  // so the peak falls on one bin.
  const double f = 200 * 1e4 / 1024;
  Curve1(1024, [f](int r) { return std::sin(2 * kPi * f * (r - 1) * 1e-4); });
  form6().EtamanhoFFT.SetText("1024");
  for (int window = 0; window < 4; ++window) {
    form6().RGjanela.SetItemIndex(window);
    SpectrumButtonClick(*app);
    (void)PaintSpectrumNow();
    const auto& a = app->spectrum.spectrum.averageSpectrum;
    // The bins of a real signal go up to half the size, so the search covers the first 512
    // entries.
    EXPECT_EQ(std::max_element(a.begin(), a.begin() + 512) - a.begin(), 200) << window;
    // Windows 0 and 3 keep the amplitude to rounding error; the other two change it a little and
    // get a wider tolerance.
    EXPECT_NEAR(a[200], 1, window == 0 || window == 3 ? 1e-12 : 1e-3) << window;

    const SpectrumPlot& p = app->spectrum.spectrum;
    // The axis map turns a frequency into a column, ax * f + bx, rounded here to the nearest
    // pixel. The click must land close enough for bin 200 to be chosen.
    const int column = int(std::floor(p.ax * f + p.bx + 0.5));
    RecordingCanvas marks(680, 440);
    SpectrumMouseDown(marks, app->spectrum, table(), column, 100);
    const Readout r = Parse(app->spectrum.spectrumStatus.Text());
    EXPECT_NEAR(r.f, f, 0.01) << window;
    EXPECT_NEAR(r.a, 1, 1e-3) << window;
    EXPECT_NEAR(r.db, 0, 0.01) << window;
    // The marker: a lime disc outlined red around the point of the curve, the text below.
    const auto ellipses = marks.Of(CanvasCall::kEllipse);
    ASSERT_EQ(ellipses.size(), 1u);
    // The height comes from the curve and not from the click at y = 100: the marker sits on the
    // natural logarithm of the amplitude plus 1e-15. The ellipse's first point is the corner 5
    // pixels up and left of the centre.
    const Point centre{ClampToPixel(f, p.ax, p.bx, p.L, p.R),
                       ClampToPixel(std::log(a[200] + 1e-15), p.ay, p.by, p.T, p.B)};
    EXPECT_EQ(ellipses[0]->points[0], (Point{centre.x - 5, centre.y - 5}));
    EXPECT_EQ(ellipses[0]->color, 0xFF0000u);
    EXPECT_EQ(marks.Texts(), std::vector<std::string>{app->spectrum.spectrumStatus.Text()});
  }
}

TEST_F(SpectralFixture, AveragedSegmentsStartOneStepApart) {
  // y = row: with the rectangular window A[0] is the mean row of a segment.
  Curve1(512, [](int r) { return double(r); });
  form6().EtamanhoFFT.SetText("256");
  // This box holds the distance between segment starts. With 128 and a size of 256, neighbouring
  // segments share half their rows.
  form6().Esuperposicao.SetText("128");
  form6().RGjanela.SetItemIndex(0);
  form6().Emedias.SetText("1");
  SpectrumButtonClick(*app);
  (void)PaintSpectrumNow();
  EXPECT_DOUBLE_EQ(app->spectrum.spectrum.averageSpectrum[0], 128.5);  // rows 1..256

  form6().Emedias.SetText("3");
  SpectrumButtonClick(*app);
  (void)PaintSpectrumNow();
  // Rows 1, 129 and 257: means 128.5, 256.5, 384.5; the last segment ends on row 512.
  EXPECT_DOUBLE_EQ(app->spectrum.spectrum.averageSpectrum[0], 256.5);
  EXPECT_EQ(Count("O sinal foi truncado. Só existem 512 linhas na tabela."), 0);

  // One row fewer leaves the third segment, 257 to 512, short by one. The painter reads the row
  // count from the table, so no new click is needed, and it logs the message at each of the two
  // paints.
  table().curves[1].rowCount = 511;
  (void)PaintSpectrumNow();
  (void)PaintSpectrumNow();
  EXPECT_EQ(Count("O sinal foi truncado. Só existem 511 linhas na tabela."), 2);
}

TEST_F(SpectralFixture, ClicksBesideThePlotSelectTheEndBins) {
  Curve1(300, [](int r) { return std::cos(r * 0.3); });
  SpectrumButtonClick(*app);
  (void)PaintSpectrumNow();
  RecordingCanvas marks(680, 440);
  // Column 2 lies left of the axis and column 679 right of the plot. The bin is held to 0..127 for
  // 256 points, so the second click gives 127 * 1e4 / 256 = 4960.94 Hz, though the axis runs on to
  // 8000.
  SpectrumMouseDown(marks, app->spectrum, table(), 2, 200);
  EXPECT_EQ(Parse(app->spectrum.spectrumStatus.Text()).f, 0);
  SpectrumMouseDown(marks, app->spectrum, table(), 679, 200);
  EXPECT_NEAR(Parse(app->spectrum.spectrumStatus.Text()).f, 127 * 1e4 / 256, 0.01);  // %g
}

TEST_F(SpectralFixture, MouseMoveReadsTheScaleBackOrStaysSilent) {
  Curve1(300, [](int) { return 0.0; });
  SpectrumMouseMove(app->spectrum, table(), 100, 100);  // nothing computed yet
  EXPECT_EQ(app->spectrum.spectrumStatus.Text(), "");
  SpectrumButtonClick(*app);
  (void)PaintSpectrumNow();
  const SpectrumPlot& p = app->spectrum.spectrum;
  // The row where amplitude 0.01 is drawn on the log scale. The move must invert both maps, and
  // rounding to a whole row is why the exponent is compared within 0.02.
  const int row = int(std::floor(p.ay * std::log(0.01) + p.by + 0.5));
  SpectrumMouseMove(app->spectrum, table(), 200, row);
  const Readout r = Parse(app->spectrum.spectrumStatus.Text());
  EXPECT_NEAR(r.f, (200 - p.bx) / p.ax, 0.01);
  EXPECT_NEAR(std::log10(r.a), -2, 0.02);

  // "Linear": no readout at or below zero amplitude.
  form6().RGescala.SetItemIndex(0);
  // With a lower limit of -1 the row just above the bottom stands for a negative amplitude, which
  // has no value in dB, so the status stays empty.
  form6().Eamin.SetText("-1");
  SpectrumButtonClick(*app);
  (void)PaintSpectrumNow();
  app->spectrum.spectrumStatus.SetText("");
  SpectrumMouseMove(app->spectrum, table(), 200, p.B - 1);
  EXPECT_EQ(app->spectrum.spectrumStatus.Text(), "");
}

TEST(DrawSpectralAxes, LogGridHasYellowDecadesAndGreyStepsBetween) {
  RecordingCanvas canvas(680, 440);
  const int L = 45, R = 675, T = 3, B = 420;
  const AxisMaps m = DrawSpectralAxes(canvas, 0, 8000, 1e-6, 10, L, R, T, B, true, kLogAxis);
  std::set<int> yellow, grey;
  for (const CanvasCall* c : canvas.Of(CanvasCall::kLine)) {
    const Point a = c->points[0], b = c->points[1];
    // The grid lines run exactly from L to R at one height, and the vertical ones are counted
    // separately further down.
    if (a.x != L || b.x != R || a.y != b.y) continue;  // horizontal grid lines only
    EXPECT_EQ(c->style, PenStyle::kDotted);
    (c->color == 0xFFFF00u ? yellow : grey).insert(a.y);
    EXPECT_TRUE(c->color == 0xFFFF00u || c->color == 0x808080u);
  }
  // Rounds to the nearest row with the maps that the drawing returned, so the expected rows follow
  // from the same a and b as the lines.
  auto row = [&](double v) { return int(std::floor(std::log(v) * m.ay + m.by + 0.5)); };
  std::set<int> decades, between;
  // The decades inside the range are 1e-5 to 1; its ends, 1e-6 and 10, are not grid lines.
  // Stopping at 2 and not at 1 keeps the last decade in spite of the rounding that repeated
  // multiplication by 10 brings.
  for (double d = 1e-5; d < 2; d *= 10) decades.insert(row(d));
  for (double d = 1e-6; d < 2; d *= 10)
    for (int j = 2; j <= 9; ++j) between.insert(row(j * d));
  EXPECT_EQ(yellow, decades);
  EXPECT_EQ(grey, between);
  // Frequency lines every 1000 Hz, axes in solid yellow, the four labels.
  int vertical = 0;
  for (const CanvasCall* c : canvas.Of(CanvasCall::kLine))
    if (c->points[0].y == T && c->points[1].y == B) ++vertical;
  // 1000 to 7000 Hz make seven; the ends of the range, 0 and 8000, add none.
  EXPECT_EQ(vertical, 7);
  EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"      10", "   1e-06", "0", "    8000"}));
  const auto texts = canvas.Of(CanvasCall::kText);
  // "      10" is 56 pixels wide in the stand-in font, more than the 43 left of the axis:
  // it starts at the left edge instead of left of it (#15).
  EXPECT_EQ(texts[0]->points[0], (Point{0, T}));
  // Eight characters of 7 pixels, so the last label ends at the right end of the axis.
  EXPECT_EQ(texts[3]->points[0], (Point{R - 7 * 8, B + 2}));
  EXPECT_EQ(texts[0]->color, 0xFFFFFFu);
}

TEST_F(SpectralFixture, KeysMoveAndScaleTheSpectrumRangesOnly) {
  Curve1(300, [](int) { return 0.0; });
  form6().Eamax.SetText("100");
  SpectrumButtonClick(*app);
  SpectrumView& v = app->spectrum.spectrumView;
  const unsigned before = app->spectrum.spectrumRequests;
  // The limits are 1e-6 and 100, a ratio of 1e8 whose fourth root is 100. Up multiplies both by
  // it, giving 1e-4 and 1e4, and Down divides by it again.
  SpectrumKeyDown(app->spectrum, SpectrumKey::kUp);  // "Log": by the fourth root of 1e8
  EXPECT_NEAR(v.aMin, 1e-4, 1e-16);
  EXPECT_NEAR(v.aMax, 1e4, 1e-8);
  EXPECT_EQ(app->spectrum.spectrumRequests, before + 1);
  SpectrumKeyDown(app->spectrum, SpectrumKey::kDown);
  EXPECT_NEAR(v.aMin, 1e-6, 1e-18);

  struct Case {
    SpectrumKey key;
    double fMin, fMax;
  };
  // The keys build on one another, so the order matters. Left moves the range 0..8000 down by a
  // quarter of its width, 2000, and Right moves it back; A halves the upper limit and R doubles
  // it.
  for (const Case c : {Case{SpectrumKey::kLeft, -2000, 6000}, {SpectrumKey::kRight, 0, 8000},
                       {SpectrumKey::kA, 0, 4000}, {SpectrumKey::kR, 0, 8000}}) {
    SpectrumKeyDown(app->spectrum, c.key);
    EXPECT_EQ(v.fMin, c.fMin);
    EXPECT_EQ(v.fMax, c.fMax);
  }
  // The keys look at the scale when pressed, so no click is needed. On the linear scale, plus
  // halves aMax, minus doubles it, and Up adds a quarter of the span: (4 - 0) / 4 = 1.
  form6().RGescala.SetItemIndex(0);  // "Linear"
  v.aMin = 0;
  v.aMax = 4;
  SpectrumKeyDown(app->spectrum, SpectrumKey::kPadPlus);
  EXPECT_EQ(v.aMax, 2);
  SpectrumKeyDown(app->spectrum, SpectrumKey::kPadMinus);
  EXPECT_EQ(v.aMax, 4);
  SpectrumKeyDown(app->spectrum, SpectrumKey::kUp);
  EXPECT_EQ(v.aMin, 1);
  // The keys change the view and leave the text box as it was.
  EXPECT_EQ(form6().Eamax.Text(), "100");
  // Doubling would give 1.2e50; the limit stops at 1e50.
  v.fMax = 6e49;
  SpectrumKeyDown(app->spectrum, SpectrumKey::kR);
  EXPECT_EQ(v.fMax, 1e50);
}

// Segment fills of a spectrogram: the palette is made all non-black so that only the
// background and the label boxes are black.
struct Fill {
  int c0, c1, top, bottom;
  Color color;
};
// Keeps the order of drawing, which the tiling test relies on when it compares neighbouring
// entries.
std::vector<Fill> CellFills(const RecordingCanvas& canvas) {
  std::vector<Fill> out;
  for (const CanvasCall* c : canvas.Of(CanvasCall::kFillRect))
    if (c->color != 0)
      out.push_back({c->points[0].x, c->points[1].x, c->points[0].y, c->points[1].y, c->color});
  return out;
}

class SpectrogramFixture : public SpectralFixture {
 protected:
  void SetUp() override {
    // The base SetUp comes first for its choice of the grey palette; the entries below then give
    // each level its own green, with red and blue above zero, so that level 0 is not black either.
    SpectralFixture::SetUp();
    for (int i = 0; i < 256; ++i)
      app->spectrum.palette[size_t(i)] = {1, std::uint8_t(i), 7};
  }
  // The button reloads the palette (grey under "P&B"): put the test's own back.
  void Press() {
    const Palette keep = app->spectrum.palette;
    SpectrogramButtonClick(*app);
    app->spectrum.palette = keep;
  }
  // Gives the colour of palette entry i as set above: red 01, green i, blue 07. Level 3 is
  // 0x010307.
  static Color Level(int i) { return 0x010007u | Color(i) << 8; }
};

TEST_F(SpectrogramFixture, SegmentsOfALongCurveAndTheTwoReachingTheEndAtLevelZero) {
  Curve1(10001, [](int r) { return std::sin(2 * kPi * 1000 * (r - 1) * 1e-4); });
  form6().Esegmentos.SetText("10000");  // as "Calcular espectro" sets it
  Press();
  EXPECT_EQ(host.shown, std::vector<FormId>{FormId::TForm7});
  const RecordingCanvas canvas = PaintSpectrogramNow();
  EXPECT_TRUE(table().spectrogramReady);
  const SpectrogramPlot& p = app->spectrum.spectrogram;
  std::vector<int> starts;
  for (int s = 1; s < 10001; s += 128) starts.push_back(s);
  // The starts go up by 128 from 1: 1 + 78 * 128 = 9985 is the last one below 10001.
  ASSERT_EQ(starts.back(), 9985);
  std::set<int> columns;
  for (const Fill& f : CellFills(canvas)) columns.insert(f.c0);
  std::set<int> expected;
  // The left edge of a segment's cells is its first row mapped by the time axis, so the two sets
  // agree if no segment is missing or extra.
  for (int s : starts) expected.insert(ClampToPixel(s, p.axT, p.bxT, p.L, p.R));
  EXPECT_EQ(columns, expected);
  for (int s : starts) {
    const int c0 = ClampToPixel(s, p.axT, p.bxT, p.L, p.R);
    bool allLowest = true;
    for (const Fill& f : CellFills(canvas))
      if (f.c0 == c0 && f.color != Level(0)) allLowest = false;
    // A segment is 256 rows long. The one from 9729 ends at 9984 and is whole; those from 9857 and
    // 9985 would end at 10112 and 10240, past row 10001, and are painted at level 0 while the box
    // is checked.
    EXPECT_EQ(allLowest, s == 9857 || s == 9985) << s;
  }
  // Unchecked, the last segments show their spectra like the others.
  form6().CBmarcar.SetChecked(false);
  const RecordingCanvas again = PaintSpectrogramNow();
  const int last = ClampToPixel(9985, p.axT, p.bxT, p.L, p.R);
  bool lit = false;
  for (const Fill& f : CellFills(again))
    if (f.c0 == last && f.color != Level(0)) lit = true;
  EXPECT_TRUE(lit);
}

TEST_F(SpectrogramFixture, SpanOfZeroDrawsOneSegmentAcrossThePlot) {
  Curve1(1000, [](int r) { return std::cos(r * 0.5); });
  form6().Esegmentos.SetText("0");
  Press();
  const RecordingCanvas canvas = PaintSpectrogramNow();
  // A span of 0 is taken as 1 and written back to the box. It leaves one start, row 1, whose cells
  // reach from one side of the plot to the other.
  EXPECT_EQ(form6().Esegmentos.Text(), "1");
  const SpectrogramPlot& p = app->spectrum.spectrogram;
  const auto fills = CellFills(canvas);
  ASSERT_FALSE(fills.empty());
  for (const Fill& f : fills) {
    EXPECT_EQ(f.c0, p.L);
    EXPECT_EQ(f.c1, p.R);
  }
}

// #8: a step below 1 is taken as 1 instead of never advancing.
TEST_F(SpectrogramFixture, StepBelowOneAdvancesByOne) {
  Curve1(1000, [](int r) { return std::cos(r * 0.5); });
  form6().Esegmentos.SetText("5");
  form6().Esuperposicao.SetText("0");
  Press();
  const RecordingCanvas canvas = PaintSpectrogramNow();
  std::set<int> columns;
  for (const Fill& f : CellFills(canvas)) columns.insert(f.c0);
  // A span of 5 with steps of 1 starts segments at rows 1 to 5, each in its own column.
  EXPECT_EQ(columns.size(), 5u);
}

TEST_F(SpectrogramFixture, BinsSharingARowPaintItOnceWhenNotLarger) {
  Curve1(5000, [](int) { return 0.0; });  // every bin the same value
  // 2048 bins share a few hundred rows, so many fall on the same one. With equal values a later
  // bin has nothing larger to show, and one fill for each row is left. The 5000 rows hold the 4096
  // points in full.
  form6().EtamanhoFFT.SetText("4096");
  form6().Esegmentos.SetText("1");
  Press();
  const RecordingCanvas canvas = PaintSpectrogramNow();
  const SpectrogramPlot& p = app->spectrum.spectrogram;
  std::set<int> rows;
  // Bin k stands for k * 1e4 / 4096 Hz, so the slope for each Hz becomes a slope for each bin.
  for (int k = 0; k < 2048; ++k) rows.insert(ClampToPixel(k, p.ayF * 1e4 / 4096, p.byF, p.T, p.B));
  const auto fills = CellFills(canvas);
  EXPECT_EQ(fills.size(), rows.size());
  // The cells tile the column: each starts where the one below ended.
  for (size_t i = 1; i < fills.size(); ++i) EXPECT_EQ(fills[i].bottom, fills[i - 1].top) << i;
  // The first fill is the lowest bin, at the bottom of the plot; with the check above, the cells
  // leave no gap from there up.
  EXPECT_EQ(fills.front().bottom, p.B);
}

TEST_F(SpectrogramFixture, TimeAxisInSecondsOrSamplesAndTheReadout) {
  Curve1(2000, [](int) { return 0.0; });
  form6().Esegmentos.SetText("1000");
  Press();
  const std::vector<std::string> seconds = PaintSpectrogramNow().Texts();
  // Texts 2 and 3 are the ends of the time axis. 1000 samples of 1e-4 s make 0.1 s; counted in
  // samples the same axis runs from row 1 to row 1001.
  EXPECT_EQ(seconds[2], "0");
  EXPECT_EQ(seconds[3], "     0.1");
  form6().RGtempo.SetItemIndex(0);  // "Amostras", read at paint time
  const std::vector<std::string> samples = PaintSpectrogramNow().Texts();
  EXPECT_EQ(samples[2], "1");
  EXPECT_EQ(samples[3], "    1001");

  const SpectrogramPlot& p = app->spectrum.spectrogram;
  // The pixel of row 501 and 2500 Hz. A whole pixel covers a small range of time and frequency, so
  // the readout is compared within tolerances.
  const int column = int(std::floor(p.axT * 501 + p.bxT + 0.5));
  const int row = int(std::floor(p.ayF * 2500 + p.byF + 0.5));
  SpectrogramMouseMove(app->spectrum, table(), column, row);
  int i = 0;
  double t = 0, f = 0;
  ASSERT_EQ(std::sscanf(app->spectrum.spectrogramStatus.Text().c_str(), "i=%d, t=%lg F=%lg Hz",
                        &i, &t, &f), 3);
  EXPECT_NEAR(i, 501, 1);
  EXPECT_NEAR(t, 501e-4, 2e-4);
  EXPECT_NEAR(f, 2500, 20);
}

// #8: no usable sample rate: a message, and nothing but the background.
TEST_F(SpectralFixture, CurveWithoutSampleRateDrawsOnlyTheBackground) {
  Curve1(1, [](int) { return 1.0; });
  SpectrumButtonClick(*app);
  SpectrogramButtonClick(*app);
  // The two clicks log the message once each, and painting adds no further line.
  EXPECT_EQ(Count("Curva #1 sem taxa de amostragem: são precisas ao menos duas linhas e um "
                  "valor de x não nulo na linha 2."),
            2);
  for (const RecordingCanvas& canvas : {PaintSpectrumNow(), PaintSpectrogramNow()}) {
    // The one fill covers the whole canvas in black. Both painters stop there, and the ready flags
    // stay off, which keeps the mouse readouts silent.
    const auto fills = canvas.Of(CanvasCall::kFillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0]->points[1], (Point{680, 440}));
    EXPECT_EQ(fills[0]->color, 0u);
    EXPECT_TRUE(canvas.Of(CanvasCall::kLine).empty());
  }
  EXPECT_FALSE(table().spectrumReady);
  EXPECT_FALSE(table().spectrogramReady);

  // A zero second time is no sample rate either.
  Curve1(100, [](int) { return 1.0; });
  // The row count is sufficient here; the zero time alone takes away the rate, and the third click
  // brings the third message.
  table().curves[1].xData[2] = 0;
  SpectrumButtonClick(*app);
  EXPECT_EQ(Count("Curva #1 sem taxa de amostragem: são precisas ao menos duas linhas e um "
                  "valor de x não nulo na linha 2."),
            3);
}

TEST_F(SpectralFixture, NothingIsDrawnWithoutAChosenCurve) {
  RecordingCanvas canvas(680, 440);
  PaintSpectrum(canvas, app->spectrum, table(), app->log);
  PaintSpectrogram(canvas, app->spectrum, table());
  // With no curve chosen not even the background is painted, unlike the case of a chosen curve
  // without a sample rate.
  EXPECT_TRUE(canvas.calls.empty());
}

// After keypad + and Up the amplitude labels are wider than the room left of the axis, and
// a click readout near the right end would run past the edge: each is moved just inside,
// with its background (#15).
TEST_F(SpectralFixture, LabelsAndClickReadoutAreMovedInsideThePicture) {
  Curve1(2000, [](int r) { return 200 * std::sin(2 * kPi * 1000 * (r - 1) * 1e-4); });
  SpectrumButtonClick(*app);
  SpectrumKeyDown(app->spectrum, SpectrumKey::kPadPlus);
  SpectrumKeyDown(app->spectrum, SpectrumKey::kUp);
  RecordingCanvas canvas = PaintSpectrumNow();
  const auto texts = canvas.Of(CanvasCall::kText);
  ASSERT_GE(texts.size(), 4u);
  // The labels are the limits after Up. Limits of 1e-6 and 5 have the ratio 5e6, whose fourth root
  // is 47.2871; multiplied by it they become 4.72871e-05 and 236.435.
  EXPECT_EQ(texts[0]->text, " 236.435");
  EXPECT_EQ(texts[0]->points[0], (Point{0, 3}));
  EXPECT_EQ(texts[1]->text, "4.72871e-05");
  EXPECT_EQ(texts[1]->points[0], (Point{0, 420 - 14}));
  for (const CanvasCall* t : texts) {
    EXPECT_GE(t->points[0].x, 0) << t->text;
    EXPECT_LE(t->points[0].x + canvas.TextWidth(t->text), 680) << t->text;
  }

  RecordingCanvas marks(680, 440);
  SpectrumMouseDown(marks, app->spectrum, table(), 670, 200);
  const std::string readout = app->spectrum.spectrumStatus.Text();
  // The canvas font is 7 pixels wide for each character, so the readout's width follows from its
  // length.
  const int width = 7 * int(readout.size());
  ASSERT_EQ(marks.Texts(), std::vector<std::string>{readout});
  EXPECT_EQ(marks.Of(CanvasCall::kText)[0]->points[0].x, 680 - width);
  // The background of the readout is the last fill. It must move with the text, or the two would
  // no longer cover the same pixels.
  const CanvasCall* background = marks.Of(CanvasCall::kFillRect).back();
  EXPECT_EQ(background->points[0].x, 680 - width);
  EXPECT_EQ(background->points[1].x, 680);
}

// A new spectrum or spectrogram does not show the readout of the previous one (#15).
TEST_F(SpectralFixture, NewSpectrumOrSpectrogramClearsTheStatusReadout) {
  Curve1(2000, [](int r) { return std::cos(r * 0.3); });
  SpectrumButtonClick(*app);
  (void)PaintSpectrumNow();
  RecordingCanvas marks(680, 440);
  SpectrumMouseDown(marks, app->spectrum, table(), 300, 200);
  // Makes sure there is a readout to clear; without one the checks below would pass for nothing.
  ASSERT_NE(app->spectrum.spectrumStatus.Text(), "");
  SpectrogramButtonClick(*app);
  (void)PaintSpectrogramNow();
  SpectrogramMouseMove(app->spectrum, table(), 300, 200);
  ASSERT_NE(app->spectrum.spectrogramStatus.Text(), "");

  SpectrumButtonClick(*app);
  // The click itself clears the line, before any repaint.
  EXPECT_EQ(app->spectrum.spectrumStatus.Text(), "");
  EXPECT_NE(app->spectrum.spectrogramStatus.Text(), "");  // the other window keeps its own
  SpectrogramButtonClick(*app);
  EXPECT_EQ(app->spectrum.spectrogramStatus.Text(), "");
}

// A call as a comparable tuple: kind, points, colour.
std::vector<std::string> Calls(const RecordingCanvas& canvas) {
  std::vector<std::string> out;
  for (const CanvasCall& c : canvas.calls) {
    // Includes the text as well, so two pictures count as equal only if their labels match too.
    std::string s = std::to_string(int(c.kind)) + ":" + std::to_string(c.color) + ":" + c.text;
    for (const Point& p : c.points)
      s.append(" ").append(std::to_string(p.x)).append(",").append(std::to_string(p.y));
    out.push_back(s);
  }
  return out;
}

// The painters tick once per segment; a tick that lets them go on changes nothing drawn, and
// one that says stop ends the picture at once, its readouts off and no line logged.
TEST_F(SpectrogramFixture, PaintersTickPerSegmentAndGiveUpWhenTheTickSaysSo) {
  Curve1(1000, [](int r) { return std::cos(r * 0.5); });  // 1000 rows: segments run past
  form6().EtamanhoFFT.SetText("256");
  form6().Esuperposicao.SetText("100");
  form6().Esegmentos.SetText("1000");  // spectrogram: starts 1, 101, ..., 901
  form6().Emedias.SetText("10");       // spectrum: the same ten segments
  // With the box off, the segments from 801 and 901, which run past row 1000, are painted like the
  // others.
  form6().CBmarcar.SetChecked(false);
  struct Case {
    const char* name;
    std::function<bool(RecordingCanvas&, const SegmentTick&)> paint;
    bool* ready;
  };
  // The two painters take different arguments, so each is wrapped to share one signature and
  // paired with its own ready flag. The loop below can then put both through the same steps.
  const std::vector<Case> cases = {
      {"spectrum",
       [&](RecordingCanvas& c, const SegmentTick& tick) {
         return PaintSpectrum(c, app->spectrum, table(), app->log, tick);
       },
       &table().spectrumReady},
      {"spectrogram",
       [&](RecordingCanvas& c, const SegmentTick& tick) {
         return PaintSpectrogram(c, app->spectrum, table(), tick);
       },
       &table().spectrogramReady},
  };
  SpectrumButtonClick(*app);
  Press();
  const std::string truncated = "O sinal foi truncado. Só existem 1000 linhas na tabela.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingCanvas plain(680, 440);
    // An empty tick means that nobody is asked, and the picture is painted to its end.
    EXPECT_TRUE(c.paint(plain, {}));
    EXPECT_TRUE(*c.ready);

    int ticks = 0;
    RecordingCanvas ticked(680, 440);
    // The count is at least 1 when tested, so this tick lets the painter go on and merely counts
    // the ten segments.
    EXPECT_TRUE(c.paint(ticked, [&] { return ++ticks > 0; }));
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(Calls(ticked), Calls(plain));
    EXPECT_TRUE(*c.ready);

    const int linesBefore = Count(truncated);
    ticks = 0;
    RecordingCanvas givenUp(680, 440);
    // The tick answers yes twice and no the third time. The ready flag was on from the paint
    // before and must go off, since the plot data no longer belongs to a whole picture.
    EXPECT_FALSE(c.paint(givenUp, [&] { return ++ticks < 3; }));
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(*c.ready);
    EXPECT_EQ(Count(truncated), linesBefore);
    EXPECT_LT(givenUp.calls.size(), plain.calls.size());
  }
  // Three segments' cells, nothing after them (no second pass of the axes).
  const SpectrogramPlot& p = app->spectrum.spectrogram;
  RecordingCanvas givenUp(680, 440);
  int ticks = 0;
  (void)PaintSpectrogram(givenUp, app->spectrum, table(), [&] { return ++ticks < 3; });
  std::set<int> columns;
  for (const Fill& f : CellFills(givenUp)) columns.insert(f.c0);
  // Three ticks and three columns: the tick comes after the cells of a segment are painted, so the
  // one that says stop has its own segment on the canvas already.
  EXPECT_EQ(columns, (std::set<int>{ClampToPixel(1, p.axT, p.bxT, p.L, p.R),
                                    ClampToPixel(101, p.axT, p.bxT, p.L, p.R),
                                    ClampToPixel(201, p.axT, p.bxT, p.L, p.R)}));
  EXPECT_EQ(givenUp.calls.back().kind, CanvasCall::kFillRect);
  // Off readouts say nothing until a picture is complete.
  app->spectrum.spectrogramStatus.SetText("");
  // The paint just given up left the ready flag off, so the move writes nothing into the emptied
  // status.
  SpectrogramMouseMove(app->spectrum, table(), 300, 200);
  EXPECT_EQ(app->spectrum.spectrogramStatus.Text(), "");
}

// While a spectral picture is being drawn the buttons wait and then run in the order first
// clicked, each once; during a run or "Plotar" they are refused with a line; when the
// program is ending waiting clicks are dropped.
TEST_F(SpectralFixture, ClicksWaitForAPictureInProgressAndAreRefusedDuringOtherLongWork) {
  Curve1(2000, [](int) { return 0.0; });
  RunMonitor& monitor = host.Monitor();
  const size_t lines = app->log.Lines().size();
  {
    // The name given to the work decides how clicks are treated: under this one they wait, while
    // under "Plotar", further down, they are refused.
    const LongWork drawing(monitor, kSpectrogramWork);
    EXPECT_TRUE(SpectralWorkInProgress(monitor));
    SpectrogramButtonClick(*app);
    SpectrumButtonClick(*app);
    SpectrogramButtonClick(*app);
    // Three clicks but two entries: the second click on the spectrogram finds its button waiting
    // already and keeps the first one's place.
    EXPECT_EQ(app->spectrum.deferredCount, 2);
    // False means that the picture is still in progress and the clicks remain queued; no window
    // has been shown and no request counted.
    EXPECT_FALSE(RunDeferredSpectralClicks(*app));
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(app->spectrum.spectrumRequests + app->spectrum.spectrogramRequests, 0u);
  }
  EXPECT_FALSE(SpectralWorkInProgress(monitor));
  // A click after the picture but before the waiting ones ran queues behind them.
  SpectrumButtonClick(*app);
  EXPECT_TRUE(host.shown.empty());
  EXPECT_TRUE(RunDeferredSpectralClicks(*app));
  // The extra click changed nothing in the queue. Had it run at once, TForm9 would have come first
  // and the spectrum would have been requested twice.
  EXPECT_EQ(host.shown, (std::vector<FormId>{FormId::TForm7, FormId::TForm9}));
  EXPECT_EQ(app->spectrum.spectrogramRequests, 1u);
  EXPECT_EQ(app->spectrum.spectrumRequests, 1u);
  EXPECT_EQ(app->log.Lines().size(), lines);
  EXPECT_TRUE(RunDeferredSpectralClicks(*app));  // nothing left

  host.shown.clear();
  {
    const LongWork plotting(monitor, "Plotar");
    // The monitor is busy, but not with a spectral picture, so the click gets its line in the log
    // and is not queued.
    EXPECT_FALSE(SpectralWorkInProgress(monitor));
    SpectrumButtonClick(*app);
    EXPECT_EQ(app->log.Lines().back(), "\"Plotar\" está em andamento; \"Espectro\" não foi executado.");
  }
  monitor.Begin(10, 1);
  SpectrogramButtonClick(*app);
  EXPECT_EQ(app->log.Lines().back(),
            "Uma análise está em andamento; \"Espectrograma\" não foi executado.");
  monitor.End(RunState::kSucceeded, 10, 1);
  EXPECT_TRUE(host.shown.empty());
  EXPECT_EQ(app->spectrum.deferredCount, 0);

  {
    const LongWork drawing(monitor, kSpectrumWork);
    SpectrumButtonClick(*app);
    // The stop is asked for while the click waits. Later the queue is emptied without showing a
    // window, and the call returns true, as it does when nothing was waiting.
    monitor.RequestStop(StopReason::kProgramEnding);
  }
  EXPECT_TRUE(RunDeferredSpectralClicks(*app));
  EXPECT_EQ(app->spectrum.deferredCount, 0);
  EXPECT_TRUE(host.shown.empty());
}

}  // namespace
