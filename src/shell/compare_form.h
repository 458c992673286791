#pragma once

#include <QWidget>

struct App;
class QLabel;
class QLineEdit;
class QPushButton;
class LinePlotBox;

// "Comparar métodos": the methods, steps, column and reference of a comparison of the current
// netlist, "Comparar" and "Interromper", and its two pictures (the compared column of every
// run over the reference; the largest error against the step, with the measured orders).
// The table of errors goes to the log, as in batch mode. Ctrl+S saves both pictures.
class CompareMethodsForm : public QWidget {
  Q_OBJECT
 public:
  explicit CompareMethodsForm(App& app, QWidget* parent = nullptr);
  ~CompareMethodsForm() override;

  void Button1Click();  // "Comparar"
  void Button2Click();  // "Interromper"
  void SavePictures();

 private:
  App& app_;
  QLineEdit* Emetodos;
  QLineEdit* Epassos;
  QLineEdit* Ecoluna;
  QLineEdit* Ereferencia;
  QPushButton* Button1;
  QPushButton* Button2;
  QLabel* Label5;
  LinePlotBox* PaintBox1;
  LinePlotBox* PaintBox2;
  int listener_ = -1;
};
