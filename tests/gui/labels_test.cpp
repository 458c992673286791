// The painters' labels and readouts measured with the default font of the windows: every
// text lies within the picture, however wide its numbers (#15).

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <cmath>

#include "plot/curve_loader.h"
#include "plot/graph_input.h"
#include "plot/graph_painter.h"
#include "shell/app.h"
#include "shell/batch_host.h"
#include "spectrum/spectrum_plot.h"
#include "support/recording_canvas.h"

namespace {

constexpr int kW = 696, kH = 458;  // the paint boxes of the plot windows at their start size

// Replaces the canvas's text measure with real font metrics. The metrics are captured by value
// because the canvas outlives this function; QApplication must already exist for its font to be
// read.
RecordingCanvas WithDefaultFont() {
  RecordingCanvas canvas(kW, kH);
  canvas.widthOf = [metrics = QFontMetrics(QApplication::font())](const std::string& text) {
    return metrics.horizontalAdvance(QString::fromStdString(text));
  };
  return canvas;
}

// Checks the horizontal extent only: a text at x = 640 that is 60 pixels wide ends at 700 and
// fails against 696. A canvas without texts passes, which is why callers assert separately that
// something was written where that matters.
void ExpectEveryTextInside(const RecordingCanvas& canvas) {
  for (const CanvasCall* t : canvas.Of(CanvasCall::kText)) {
    EXPECT_GE(t->points[0].x, 0) << t->text;
    EXPECT_LE(t->points[0].x + canvas.TextWidth(t->text), kW) << t->text;
  }
}

TEST(LabelsWithTheDefaultFont, GraphLabelsAndReadoutsLieInsideThePicture) {
  BatchHost host;
  auto app = MakeApp(host);
  CurveTable& table = *app->plot.table;
  Curve& c = table.curves[1];
  c.rowCount = 2;
  // Rows count from 1. The values are picked for their many digits, which make the axis labels and
  // the readout wide.
  c.xData[1] = 0, c.yData[1] = 5.10896e-08;
  c.xData[2] = 123456.789, c.yData[2] = 1;
  c.xName.Set("t"), c.yName.Set("1");
  ComputeExtents(c);
  table.curveCount = 1;
  table.curvesLoaded = true;
  // Given as x minimum, x maximum, y minimum, y maximum; here exactly the range of the two points.
  table.PlotScales = {0, 123456.789, 5.10896e-08, 1};
  RecordingCanvas picture = WithDefaultFont();
  PaintGraph(app->plot, picture);
  ExpectEveryTextInside(picture);

  // Ten pixels from the right edge, at x = 686 of 696, a readout written to the right of the
  // pointer would not fit.
  GraphMouseDown(app->plot, MouseButton::kRight, kW - 10, 10, {true, false});
  RecordingCanvas overlay = WithDefaultFont();
  PaintGraphOverlays(app->plot.graph, overlay);
  ASSERT_FALSE(overlay.Texts().empty());
  ExpectEveryTextInside(overlay);
}

TEST(LabelsWithTheDefaultFont, SpectrumLabelsAndReadoutLieInsideThePicture) {
  BatchHost host;
  auto app = MakeApp(host);
  app->spectrum.form6.RGpalette.SetItemIndex(0);
  CurveTable& table = *app->plot.table;
  Curve& c = table.curves[1];
  c.rowCount = 2000;
  // A sine of amplitude 200 at 1000 Hz, sampled every 1e-4 s: ten samples a period, 200 periods in
  // the 2000 rows.
  for (int r = 1; r <= c.rowCount; ++r) {
    c.xData[size_t(r)] = (r - 1) * 1e-4;
    c.yData[size_t(r)] = 200 * std::sin(2 * 3.14159265358979 * 1000 * (r - 1) * 1e-4);
  }
  table.curveCount = 1;
  // The flags and the curve number are set by hand because no table file is loaded in this test.
  table.curvesLoaded = table.curveSelected = true;
  table.spectralCurve = 1;
  SpectrumButtonClick(*app);
  SpectrumKeyDown(app->spectrum, SpectrumKey::kPadPlus);
  SpectrumKeyDown(app->spectrum, SpectrumKey::kUp);
  RecordingCanvas picture = WithDefaultFont();
  PaintSpectrum(picture, app->spectrum, table, app->log);
  ExpectEveryTextInside(picture);

  RecordingCanvas marks = WithDefaultFont();
  // The click draws straight onto the canvas it is given, so a fresh one holds the readout alone
  // and the count of one text is exact.
  SpectrumMouseDown(marks, app->spectrum, table, kW - 10, 100);
  ASSERT_EQ(marks.Texts().size(), 1u);
  ExpectEveryTextInside(marks);

  // The spectrogram's axes, with amplitudes that need wide labels too.
  app->spectrum.form6.Efmax.SetText("123456.789");
  // Pressed after Efmax is changed, so that the spectrogram is prepared with the wide value.
  SpectrogramButtonClick(*app);
  RecordingCanvas spectrogram = WithDefaultFont();
  PaintSpectrogram(spectrogram, app->spectrum, table);
  ASSERT_FALSE(spectrogram.Texts().empty());
  ExpectEveryTextInside(spectrogram);
}

}  // namespace
