#include "plot/graph_form.h"

#include "shell/app.h"

TForm4::TForm4(App& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app) {
  setObjectName("TForm4");
  setWindowTitle(QString::fromUtf8("Gráfico"));
  resize(696, 480);
}
