/*
 * Paints the two plots of a finished comparison off screen and writes each to its own PNG, the
 * second under a name derived from the first.
 */
#include "compare/comparison_png_qt.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "compare/comparison_plots.h"
#include "foundation/message_log.h"
#include "plot/png_file_qt.h"
#include "plot/qt_canvas_qt.h"

namespace {

constexpr int kWidth = 800, kHeight = 560;

bool SaveOne(const LinePlot& plot, const std::string& png, MessageLog& log) {
  return SavePaintedPng(kWidth, kHeight, [&plot](Canvas& canvas) { PaintLinePlot(canvas, plot); },
                        png, log);
}

}  // namespace

std::string OrdersPictureName(const std::string& png) {
  const size_t n = png.size();
  // "a.png" gives "a_ordens.png"; the bare name ".png" fails n > 4 and becomes ".png_ordens".
  if (n > 4 && png.compare(n - 4, 4, ".png") == 0) return png.substr(0, n - 4) + "_ordens.png";
  return png + "_ordens";
}

bool SaveComparisonPngs(const ComparisonResult& result, const std::string& png,
                        MessageLog& log) {
  const PictureApplication gui;
  const bool curves = SaveOne(ComparedCurvesPlot(result), png, log);
  // Saved even when the first picture failed, so one bad path does not cost both.
  const bool orders = SaveOne(ErrorOrderPlot(result), OrdersPictureName(png), log);
  return curves && orders;
}
