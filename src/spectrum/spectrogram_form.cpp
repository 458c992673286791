/*
 * Puts the spectrogram's paint box above a status bar and routes the window's input. The box calls
 * PaintSpectrogram for a fresh picture, and mouse moves go to SpectrogramMouseMove, whose text
 * reaches the bar through the spectrogramStatus model. Keys are dropped while either spectral
 * picture is being drawn; otherwise the save key is handled here and the rest go to QWidget.
 */
#include "spectrum/spectrogram_form.h"

#include <QHideEvent>
#include <QKeyEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include "foundation/window_host.h"
#include "spectrum/spectrum_plot.h"

TForm7::TForm7(SpectrumContext app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm7");
  setWindowTitle(QString::fromUtf8("Espectrograma"));
  setFocusPolicy(Qt::StrongFocus);
  pbespectro_ = new SpectralPaintBox(
      kSpectrogramWork, app_.host.Monitor(),
      [this](Canvas& canvas, const SegmentTick& tick) {
        return PaintSpectrogram(canvas, app_.spectrum, *app_.plot.table, tick);
      },
      [this] { return app_.spectrum.spectrogramRequests; }, this);
  pbespectro_->setObjectName("PBespectro");
  pbespectro_->onMouseMove = [this](int x, int y) {
    SpectrogramMouseMove(app_.spectrum, *app_.plot.table, x, y);
  };
  statusBar1_ = new QStatusBar(this);
  statusBar1_->setObjectName("StatusBar1");
  statusBar1_->setSizeGripEnabled(false);
  bindings_.Status(app_.spectrum.spectrogramStatus, statusBar1_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pbespectro_, 1);
  layout->addWidget(statusBar1_);
  resize(696, 480);
}

void TForm7::keyPressEvent(QKeyEvent* event) {
  if (SpectralWorkInProgress(app_.host.Monitor())) return;  // a picture is being drawn
  if (event->matches(QKeySequence::Save) ||
      (event->key() == Qt::Key_S && (event->modifiers() & Qt::ControlModifier))) {
    // A QImage copy shares its pixels until one side changes, so the box may replace its own
    // picture during the file dialog without altering this one.
    const QImage picture = Picture();  // as it stands when the key came
    AskAndSavePicture(this, picture, "espectrograma.png", app_.log);
    return;
  }
  QWidget::keyPressEvent(event);
}

void TForm7::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) pbespectro_->GiveUp();  // closed, not minimised
  QWidget::hideEvent(event);
}
