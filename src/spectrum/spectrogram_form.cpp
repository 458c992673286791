#include "spectrum/spectrogram_form.h"

#include <QKeyEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include "spectrum/spectrum_plot.h"

TForm7::TForm7(SpectrumContext app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm7");
  setWindowTitle(QString::fromUtf8("Espectrograma"));
  setFocusPolicy(Qt::StrongFocus);
  pbespectro_ = new SpectralPaintBox(
      [this](Canvas& canvas) { PaintSpectrogram(canvas, app_.spectrum, *app_.plot.table); },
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
  if (event->matches(QKeySequence::Save) ||
      (event->key() == Qt::Key_S && (event->modifiers() & Qt::ControlModifier))) {
    AskAndSavePicture(this, Picture(), "espectrograma.png", app_.log);
    return;
  }
  QWidget::keyPressEvent(event);
}
