#include "spectrum/spectral_parameters_form.h"

#include "shell/app.h"

TForm6::TForm6(App& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm6");
  setWindowTitle(QString::fromUtf8("Espectrograma/espectro"));
  resize(400, 300);
}
