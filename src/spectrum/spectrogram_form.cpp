#include "spectrum/spectrogram_form.h"

#include "shell/app.h"

TForm7::TForm7(App& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm7");
  setWindowTitle(QString::fromUtf8("Espectrograma"));
  resize(696, 480);
}
