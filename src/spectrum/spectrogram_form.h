#pragma once

#include <QWidget>

#include "spectrum/spectral_widgets_qt.h"
#include "spectrum/spectrum_context.h"

class QStatusBar;

// "Espectrograma": time left to right, frequency upwards, amplitude in palette colours.
// Ctrl+S saves the picture as PNG. While a spectral picture is being drawn the window
// ignores its keys and the mouse; closing it gives its picture in progress up. The colour
// scale PBcores stands beside the picture.
class TForm7 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm7(SpectrumContext app, QWidget* parent = nullptr);

  SpectralPaintBox* PBespectro() const { return pbespectro_; }
  QStatusBar* StatusBar1() const { return statusBar1_; }
  const QImage& Picture() { return pbespectro_->Picture(); }
  // Right of the picture: the palette with the dB of the amplitudes its colours stand for.
  QWidget* PBcores = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  SpectrumContext app_;
  Bindings bindings_;
  SpectralPaintBox* pbespectro_ = nullptr;
  QStatusBar* statusBar1_ = nullptr;
};
