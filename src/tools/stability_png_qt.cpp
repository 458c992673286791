#include "tools/stability_png_qt.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "foundation/message_log.h"
#include "plot/png_file_qt.h"
#include "plot/qt_canvas_qt.h"

namespace {
constexpr int kPictureWidth = 640, kPictureHeight = 480;
}

bool SaveStabilityPng(StabilityPicture picture, const std::string& png, MessageLog& log,
                      bool fit) {
  int argc = 1;
  char name[] = "vorn";
  char* argv[] = {name, nullptr};
  std::unique_ptr<QGuiApplication> own;
  if (QGuiApplication::instance() == nullptr) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    own = std::make_unique<QGuiApplication>(argc, argv);
  }
  if (fit) picture.view = FitStabilityView(picture, kPictureWidth, kPictureHeight);
  QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    QtCanvas canvas(painter);
    PaintStabilityRegions(canvas, picture);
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
