#include "spectrum/spectrum_parameters_form.h"

#include "shell/app.h"

TForm8::TForm8(App& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm8");
  setWindowTitle(QString::fromUtf8("Parâmetros do espectro"));
  resize(400, 300);
}
