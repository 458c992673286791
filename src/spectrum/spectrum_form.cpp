/*
 * Builds the spectrum window: the picture, the harmonics table beside it, the signal line with its
 * fit button, and a status bar bound to the spectrum's status text. The paint box draws through
 * PaintSpectrum and then refreshes both labels, so they follow the picture rather than the boxes.
 * Keys become SpectrumKey values for SpectrumKeyDown, which changes the visible ranges and
 * advances the request count that the box watches. Mouse moves and clicks go to the spectrum's
 * readout and marker functions.
 */
#include "spectrum/spectrum_form.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "foundation/window_host.h"
#include "spectrum/signal_fit.h"
#include "spectrum/spectrum_harmonics.h"
#include "spectrum/spectrum_plot.h"

TForm9::TForm9(SpectrumContext app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm9");
  setWindowTitle(QString::fromUtf8("Espectro"));
  setFocusPolicy(Qt::StrongFocus);
  pbfft_ = new SpectralPaintBox(
      kSpectrumWork, app_.host.Monitor(),
      [this](Canvas& canvas, const SegmentTick& tick) {
        const bool done = PaintSpectrum(canvas, app_.spectrum, *app_.plot.table, app_.log, tick);
        if (LSinal != nullptr)
          LSinal->setText(
              QString::fromStdString(SpectrumSignalText(app_.spectrum, *app_.plot.table)));
        // Must follow PaintSpectrum, whose averaged spectrum it reads. After a picture is given up
        // spectrumReady is false, the list comes back empty and the old table is cleared.
        ShowHarmonics();
        return done;
      },
      [this] { return app_.spectrum.spectrumRequests; }, this);
  pbfft_->setObjectName("PBFFT");
  pbfft_->onMouseMove = [this](int x, int y) {
    SpectrumMouseMove(app_.spectrum, *app_.plot.table, x, y);
  };
  pbfft_->onMouseDown = [this](Canvas& canvas, int x, int y) {
    SpectrumMouseDown(canvas, app_.spectrum, *app_.plot.table, x, y);
  };
  statusBar1_ = new QStatusBar(this);
  statusBar1_->setObjectName("StatusBar1");
  statusBar1_->setSizeGripEnabled(false);
  bindings_.Status(app_.spectrum.spectrumStatus, statusBar1_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The THD and the harmonics, beside the picture.
  harmonics_ = new QLabel(this);
  harmonics_->setObjectName("Lharmonicos");
  QFont fixed("Monospace");
  fixed.setStyleHint(QFont::TypeWriter);
  harmonics_->setFont(fixed);
  harmonics_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  // The 8 pixels added to the width below are this margin on both sides.
  harmonics_->setMargin(4);
  // Wide enough for "9  17578.1  2.381e-05", so that the picture keeps its size.
  harmonics_->setFixedWidth(harmonics_->fontMetrics().horizontalAdvance(QString(23, '0')) + 8);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  row->addWidget(pbfft_, 1);
  row->addWidget(harmonics_);
  layout->addLayout(row, 1);
  LSinal = new QLabel(this);
  LSinal->setObjectName("LSinal");
  LSinal->setWordWrap(true);  // never wider than the window
  BAjustar = new QPushButton(QString::fromUtf8("Ajustar ao sinal"), this);
  BAjustar->setObjectName("BAjustar");
  BAjustar->setFocusPolicy(Qt::NoFocus);  // the window's keys stay the spectrum's
  connect(BAjustar, &QPushButton::clicked, this, [this] { FitSpectrumToSignal(app_); });
  auto* signal = new QHBoxLayout;
  signal->setContentsMargins(6, 2, 6, 2);
  signal->addWidget(LSinal, 1);
  signal->addWidget(BAjustar);
  layout->addLayout(signal);
  layout->addWidget(statusBar1_);
  resize(696, 480);
}

// Joins the lines from SpectrumHarmonicsLines into one text; an empty list empties the label. The
// null test covers a call before the constructor has made the label.
void TForm9::ShowHarmonics() {
  if (harmonics_ == nullptr) return;
  QStringList lines;
  for (const std::string& line : SpectrumHarmonicsLines(app_.spectrum, *app_.plot.table))
    lines << QString::fromStdString(line);
  harmonics_->setText(lines.join('\n'));
}

void TForm9::keyPressEvent(QKeyEvent* event) {
  // While a picture is being drawn its painter reads the ranges the keys change.
  if (SpectralWorkInProgress(app_.host.Monitor())) return;
  if (event->matches(QKeySequence::Save) ||
      (event->key() == Qt::Key_S && (event->modifiers() & Qt::ControlModifier))) {
    const QImage picture = Picture();  // as it stands when the key came
    AskAndSavePicture(this, picture, "espectro.png", app_.log);
    return;
  }
  // Qt gives both plus keys the same key code and tells them apart by this modifier. Only the
  // keypad's plus and minus change the amplitude range; the others go on to QWidget.
  const bool keypad = event->modifiers() & Qt::KeypadModifier;
  SpectrumKey key;
  switch (event->key()) {
    case Qt::Key_Left: key = SpectrumKey::kLeft; break;
    case Qt::Key_Right: key = SpectrumKey::kRight; break;
    case Qt::Key_Up: key = SpectrumKey::kUp; break;
    case Qt::Key_Down: key = SpectrumKey::kDown; break;
    case Qt::Key_A: key = SpectrumKey::kA; break;
    case Qt::Key_R: key = SpectrumKey::kR; break;
    case Qt::Key_Plus:
      if (!keypad) return QWidget::keyPressEvent(event);
      key = SpectrumKey::kPadPlus;
      break;
    case Qt::Key_Minus:
      if (!keypad) return QWidget::keyPressEvent(event);
      key = SpectrumKey::kPadMinus;
      break;
    // Returning here keeps an unrelated key from advancing the request count and causing a whole
    // new picture.
    default:
      return QWidget::keyPressEvent(event);
  }
  // The ranges and the count change first; the update at the end then brings a paint event that
  // finds the picture out of date and asks for a new one.
  SpectrumKeyDown(app_.spectrum, key);
  app_.host.Invalidate(FormId::TForm9);
  app_.host.Show(FormId::TForm9);
  pbfft_->update();
}

void TForm9::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) pbfft_->GiveUp();  // closed, not minimised
  QWidget::hideEvent(event);
}
