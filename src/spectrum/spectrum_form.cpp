#include "spectrum/spectrum_form.h"

#include "shell/app.h"

TForm9::TForm9(App& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm9");
  setWindowTitle(QString::fromUtf8("Espectro"));
  resize(696, 480);
}
