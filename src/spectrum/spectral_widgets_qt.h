#pragma once

// Qt glue shared by the spectral windows: widgets bound to the core control models, and the
// paint box that keeps the picture a core painter drew.

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "foundation/controls.h"
#include "foundation/run_monitor.h"
#include "plot/canvas.h"
#include "spectrum/spectrum_plot.h"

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

// A paint box whose picture a core painter draws into an image, drawn again when the box
// changes size or the request count it watches moves on. Between those, marks a click adds
// to the picture stay on it.
//
// The picture is never drawn inside a paint event (servicing messages there would paint
// again from inside the paint). A paint event shows the image as it stands and, when it is
// out of date, asks for it; the picture is then drawn from the message loop, onto an image
// of its own, as long work (`work` for RunMonitor::Work: no run, "Plotar" or other picture
// starts meanwhile), the painter ticking the monitor after each segment so that the windows
// stay live. The new image replaces the shown one when it is complete. While long work of
// any kind is in progress no picture starts: it waits until the work has ended. Closing
// the window gives a picture in progress up, and so does the program ending.
class SpectralPaintBox : public QWidget {
  Q_OBJECT
 public:
  // render(canvas, tick) draws the whole picture; false when tick gave it up.
  using Render = std::function<bool(Canvas&, const SegmentTick& tick)>;
  SpectralPaintBox(const char* work, RunMonitor& monitor, Render render,
                   std::function<unsigned()> requests, QWidget* parent);
  // The picture, drawn first if it is out of date and no long work is in progress.
  const QImage& Picture();
  // The shown picture matches the box's size and the last request.
  bool Current() const;
  // This box's picture is being drawn.
  bool Drawing() const { return drawing_; }
  // A picture in progress gives up at its next segment.
  void GiveUp() {
    if (drawing_) givenUp_ = true;
  }

  std::function<void(int x, int y)> onMouseMove;
  std::function<void(Canvas& picture, int x, int y)> onMouseDown;

  // How often a picture that waits for other long work looks again.
  static constexpr int kRetryMs = 20;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QSize Wanted() const;
  void Due();
  bool Draw();

  const char* work_;
  RunMonitor& monitor_;
  Render render_;
  std::function<unsigned()> requests_;
  QTimer* due_ = nullptr;
  QImage picture_;
  unsigned drawn_ = 0;
  bool everDrawn_ = false;
  bool drawing_ = false;
  bool givenUp_ = false;
};

// Saves a picture as PNG and logs the outcome; false when it could not be written.
class MessageLog;
bool SavePicturePng(const QImage& picture, const QString& path, MessageLog& log);
// Ctrl+S in a spectral window: asks for a file name, then SavePicturePng.
void AskAndSavePicture(QWidget* window, const QImage& picture, const QString& suggested,
                       MessageLog& log);
