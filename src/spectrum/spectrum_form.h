#pragma once

#include <QWidget>

#include "spectrum/spectral_widgets_qt.h"
#include "spectrum/spectrum_context.h"

class QLabel;
class QPushButton;
class QStatusBar;

// "Espectro": the averaged spectrum of the chosen curve, with its keys and readouts.
// Ctrl+S saves the picture as PNG. While a spectral picture is being drawn the window
// ignores its keys and the mouse; closing it gives its picture in progress up.
class TForm9 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm9(SpectrumContext app, QWidget* parent = nullptr);

  SpectralPaintBox* PBFFT() const { return pbfft_; }
  QStatusBar* StatusBar1() const { return statusBar1_; }
  // The THD and the first nine harmonics of the picture's strongest peak, beside it.
  QLabel* Lharmonicos() const { return harmonics_; }
  // The picture as it stands, drawn first if out of date.
  const QImage& Picture() { return pbfft_->Picture(); }
  // Above the status bar: the signal's sample rate, bin width and highest frequency, and
  // "Ajustar ao sinal".
  QLabel* LSinal = nullptr;
  QPushButton* BAjustar = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void ShowHarmonics();

 private:
  SpectrumContext app_;
  Bindings bindings_;
  SpectralPaintBox* pbfft_ = nullptr;
  QStatusBar* statusBar1_ = nullptr;
  QLabel* harmonics_ = nullptr;
};
