#include "shell/instructions_form.h"

#include "shell/app.h"

TForm5::TForm5(App& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm5");
  setWindowTitle(QString::fromUtf8("Instruções"));
  resize(640, 480);
}
