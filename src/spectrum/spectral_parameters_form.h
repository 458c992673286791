#pragma once

#include <QWidget>

#include "spectrum/spectral_widgets_qt.h"
#include "spectrum/spectrum_context.h"

class QPushButton;
class QTimer;

// "Espectrograma/espectro": the settings of both spectral views and their two buttons. A
// click made while a spectral picture is being drawn waits for it (SpectrumButtonClick).
class TForm6 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm6(SpectrumContext app, QWidget* parent = nullptr);

  QPushButton* Button1() const { return button1_; }   // "Espectro"
  QPushButton* Baplicar() const { return baplicar_; } // "Espectrograma"

 private:
  // Carries out the waiting clicks once the picture in progress is done.
  void WatchDeferredClicks();

  SpectrumContext app_;
  Bindings bindings_;
  QTimer* deferred_ = nullptr;
  QPushButton* button1_ = nullptr;
  QPushButton* baplicar_ = nullptr;
};
