#pragma once

#include <QImage>
#include <QString>
#include <string>

// Saves a picture as PNG through ReplaceFile: encoded in memory, written whole and checked,
// the old file (if any) unchanged on failure. False with the reason in `why` (Portuguese).
[[nodiscard]] bool WritePngFile(const QImage& picture, const QString& path, std::string& why);
