#pragma once

#include <QWidget>

#include "spectrum/spectral_widgets_qt.h"

struct App;

// "Parâmetros do espectro": created at start-up with the others, never shown; its button
// does nothing and nobody reads its boxes.
class TForm8 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm8(App& app, QWidget* parent = nullptr);

 private:
  App& app_;
  Bindings bindings_;
};
