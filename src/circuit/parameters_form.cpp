#include "circuit/parameters_form.h"

#include "shell/app.h"

TForm2::TForm2(App& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm2");
  setWindowTitle(QString::fromUtf8("Análise"));
  resize(632, 609);
}
