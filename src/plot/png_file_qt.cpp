/*
 * Paints a picture in memory, encodes it as PNG and hands the bytes to ReplaceFile, with the
 * outcome told in the log. Where no GUI application exists, a PictureApplication has to be made
 * first and kept while painting.
 */
#include "plot/png_file_qt.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>

#include "foundation/checked_file.h"
#include "foundation/message_log.h"
#include "plot/qt_canvas_qt.h"

bool WritePngFile(const QImage& picture, const QString& path, std::string& why) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
    why = "a imagem não pôde ser codificada em PNG";
    return false;
  }
  return ReplaceFile(path.toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())),
                     why);
}

PictureApplication::PictureApplication() {
  if (QGuiApplication::instance() != nullptr) return;
  // Qt picks its platform plugin while QGuiApplication is constructed, so the variable is set
  // before that; a value already there is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  own_ = std::make_unique<QGuiApplication>(argc_, argv_);
}

bool SavePaintedPng(int width, int height, const std::function<void(Canvas&)>& paint,
                    const std::string& png, MessageLog& log) {
  // A new QImage has undefined pixels, so paint has to cover all of it.
  QImage picture(width, height, QImage::Format_RGB32);
  {
    // The inner block ends the painter before the picture is encoded.
    QPainter painter(&picture);
    QtCanvas canvas(painter);
    paint(canvas);
  }
  std::string why;
  if (!WritePngFile(picture, QString::fromStdString(png), why)) {
    log.log_message("Não foi possível gravar o gráfico em %s.", png.c_str());
    log.log_message("(%s.)", why.c_str());
    return false;
  }
  log.log_message("Gráfico salvo em %s.", png.c_str());
  return true;
}
