#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <string>

class Canvas;
class MessageLog;

// Saves a picture as PNG through ReplaceFile: encoded in memory, written whole and checked,
// the old file (if any) unchanged on failure. False with the reason in `why` (Portuguese).
[[nodiscard]] bool WritePngFile(const QImage& picture, const QString& path, std::string& why);

// Painting text needs a GUI application, and batch mode may not have made one: while it lives,
// this holds an offscreen one when none exists.
class PictureApplication {
 public:
  PictureApplication();
  PictureApplication(const PictureApplication&) = delete;
  PictureApplication& operator=(const PictureApplication&) = delete;

 private:
  int argc_ = 1;
  char name_[5] = {'v', 'o', 'r', 'n', '\0'};
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> own_;
};

// Paints a width × height picture and saves it with WritePngFile, then logs "Gráfico salvo em
// PNG." or the two lines of why it was not saved. Needs a GUI application.
[[nodiscard]] bool SavePaintedPng(int width, int height, const std::function<void(Canvas&)>& paint,
                                  const std::string& png, MessageLog& log);
