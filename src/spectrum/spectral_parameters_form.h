#pragma once

#include <QWidget>

#include "spectrum/spectral_widgets_qt.h"
#include "spectrum/spectrum_context.h"

class QPushButton;

// "Espectrograma/espectro": the settings of both spectral views and their two buttons.
class TForm6 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm6(SpectrumContext app, QWidget* parent = nullptr);

  QPushButton* Button1() const { return button1_; }   // "Espectro"
  QPushButton* Baplicar() const { return baplicar_; } // "Espectrograma"

 private:
  SpectrumContext app_;
  Bindings bindings_;
  QPushButton* button1_ = nullptr;
  QPushButton* baplicar_ = nullptr;
};
