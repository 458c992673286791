/*
 * Builds the spectrogram window: a paint box that draws through PaintSpectrogram, a colour scale
 * at its right and a status bar bound to the spectrogram's status text. The box watches
 * spectrogramRequests and draws again when that count moves on. Mouse moves go to
 * SpectrogramMouseMove, which writes the status text and so reaches the bar through the binding.
 * Keys are dropped while either spectral picture is being drawn.
 */
#include "spectrum/spectrogram_form.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QPainter>
#include <QKeyEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include "foundation/window_host.h"
#include "plot/qt_canvas_qt.h"
#include "spectrum/signal_fit.h"
#include "spectrum/spectrum_plot.h"

namespace {

// The colour scale beside the picture: the palette with its dB labels.
class ColourScale : public QWidget {
 public:
  ColourScale(const SpectrumState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setFixedWidth(kColourScaleWidth);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QtCanvas canvas(painter);
    PaintColourScale(canvas, state_);
  }

 private:
  // Held by reference and read at each paint, so the state must outlive this widget.
  const SpectrumState& state_;
};

}  // namespace

TForm7::TForm7(SpectrumContext app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm7");
  setWindowTitle(QString::fromUtf8("Espectrograma"));
  setFocusPolicy(Qt::StrongFocus);
  pbespectro_ = new SpectralPaintBox(
      kSpectrogramWork, app_.host.Monitor(),
      [this](Canvas& canvas, const SegmentTick& tick) {
        const bool done = PaintSpectrogram(canvas, app_.spectrum, *app_.plot.table, tick);
        // Repainted even when the picture was given up, because PaintSpectrogram sets the maps
        // behind the scale before its first segment. The pointer is null until the constructor
        // creates the scale further down.
        if (PBcores != nullptr) PBcores->update();
        return done;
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
  // The colour scale stands right of the picture.
  PBcores = new ColourScale(app_.spectrum, this);
  PBcores->setObjectName("PBcores");
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(pbespectro_, 1);
  row->addWidget(PBcores);
  layout->addLayout(row, 1);
  layout->addWidget(statusBar1_);
  resize(696, 480);
}

void TForm7::keyPressEvent(QKeyEvent* event) {
  if (SpectralWorkInProgress(app_.host.Monitor())) return;  // a picture is being drawn
  // Only the Ctrl bit is tested in the second half, so Ctrl+Shift+S saves as well.
  if (event->matches(QKeySequence::Save) ||
      (event->key() == Qt::Key_S && (event->modifiers() & Qt::ControlModifier))) {
    // Held by value: an image that later replaces the box's own leaves this one unchanged.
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
