/*
 * Paints a stability picture off screen at a fixed size and stores it as a PNG file.
 */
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
  // Must exist before painting, since Qt needs a QGuiApplication to draw text.
  const PictureApplication gui;
  if (fit) picture.view = FitStabilityView(picture, kPictureWidth, kPictureHeight);
  return SavePaintedPng(kPictureWidth, kPictureHeight,
                        [&picture](Canvas& canvas) { PaintStabilityRegions(canvas, picture); },
                        png, log);
}
