#pragma once

// Qt glue shared by the spectral windows: widgets bound to the core control models, and the
// paint box that keeps the picture a core painter drew.

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

#include "foundation/controls.h"
#include "plot/canvas.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QStatusBar;

// Remembers the models a form bound, and unhooks them when the form goes, so that a model
// written later never reaches a deleted widget.
class Bindings {
 public:
  Bindings() = default;
  Bindings(const Bindings&) = delete;
  Bindings& operator=(const Bindings&) = delete;
  ~Bindings();

  QLineEdit* Edit(EditModel& model, QWidget* parent);
  QCheckBox* Check(CheckModel& model, const QString& caption, QWidget* parent);
  // A frame of radio buttons, one per item of the model.
  QGroupBox* Radio(RadioModel& model, const QString& title, QWidget* parent);
  // A status bar showing the model's text.
  void Status(EditModel& model, QStatusBar* bar);

 private:
  std::vector<ControlModel*> models_;
};

// A paint box whose picture is drawn by a core painter into an image, and drawn again when
// the box changes size or the request count it watches moves on. Between those, marks a
// click adds to the picture stay on it.
class SpectralPaintBox : public QWidget {
  Q_OBJECT
 public:
  SpectralPaintBox(std::function<void(Canvas&)> render, std::function<unsigned()> requests,
                   QWidget* parent);
  // The current picture, drawn first if it is out of date.
  const QImage& Picture();

  std::function<void(int x, int y)> onMouseMove;
  std::function<void(Canvas& picture, int x, int y)> onMouseDown;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::function<void(Canvas&)> render_;
  std::function<unsigned()> requests_;
  QImage picture_;
  unsigned drawn_ = 0;
  bool everDrawn_ = false;
};

// Saves a picture as PNG and logs the outcome; false when it could not be written.
class MessageLog;
bool SavePicturePng(const QImage& picture, const QString& path, MessageLog& log);
// Ctrl+S in a spectral window: asks for a file name, then SavePicturePng.
void AskAndSavePicture(QWidget* window, const QImage& picture, const QString& suggested,
                       MessageLog& log);
