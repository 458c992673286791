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
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    QtCanvas canvas(painter);
    PaintLinePlot(canvas, plot);
  }
  std::string why;
  if (!WritePngFile(image, QString::fromStdString(png), why)) {
    log.log_message("Não foi possível gravar o gráfico em %s.", png.c_str());
    log.log_message("(%s.)", why.c_str());
    return false;
  }
  log.log_message("Gráfico salvo em %s.", png.c_str());
  return true;
}

}  // namespace

std::string OrdersPictureName(const std::string& png) {
  const size_t n = png.size();
  if (n > 4 && png.compare(n - 4, 4, ".png") == 0) return png.substr(0, n - 4) + "_ordens.png";
  return png + "_ordens";
}

bool SaveComparisonPngs(const ComparisonResult& result, const std::string& png,
                        MessageLog& log) {
  int argc = 1;
  char name[] = "vorn";
  char* argv[] = {name, nullptr};
  std::unique_ptr<QGuiApplication> own;
  if (QGuiApplication::instance() == nullptr) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    own = std::make_unique<QGuiApplication>(argc, argv);
  }
  const bool curves = SaveOne(ComparedCurvesPlot(result), png, log);
  const bool orders = SaveOne(ErrorOrderPlot(result), OrdersPictureName(png), log);
  return curves && orders;
}
