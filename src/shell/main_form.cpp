#include "shell/main_form.h"

#include "shell/app.h"

TForm1::TForm1(App& app, QWidget* parent) : QMainWindow(parent), app_(app) {
  setObjectName("TForm1");
  setWindowTitle("VORN");
  resize(696, 628);
}
