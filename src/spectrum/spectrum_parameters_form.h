#pragma once

#include <QWidget>

#include "spectrum/spectral_widgets_qt.h"
#include "spectrum/spectrum_context.h"


// "Parâmetros do espectro": created at start-up with the others, never shown; its button
// does nothing and nobody reads its boxes.
class TForm8 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm8(SpectrumContext app, QWidget* parent = nullptr);

 private:
  SpectrumContext app_;
  Bindings bindings_;
};
