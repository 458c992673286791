#include "plot/table_selection_form.h"

#include "shell/app.h"

TForm3::TForm3(App& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm3");
  setWindowTitle(QString::fromUtf8("Seleção de tabelas"));
  resize(600, 400);
}
