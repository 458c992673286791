#include "tools/gear_form.h"

#include "shell/app.h"

TForm10::TForm10(App& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm10");
  setWindowTitle(QString::fromUtf8("Método de Gear"));
  resize(400, 300);
}
