#include "plot/png_file_qt.h"

#include <QBuffer>
#include <QByteArray>

#include "foundation/checked_file.h"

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
