#pragma once

#include <QWidget>

#include "plot/plot_context.h"

class QCheckBox;
class QFileDialog;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Seleção de tabelas": the list of curves to plot and its commands. Every control is bound to
// its model in PlotState; the commands are core functions.
class TForm3 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm3(PlotContext app, QWidget* parent = nullptr);
  ~TForm3() override;

  // "Procurar...": runs the open dialog and appends a list line for the chosen file.
  void Button1Click();

  QPlainTextEdit* Memo1;
  QPushButton *Button1, *Button5, *Button7, *Button3, *Button6, *Button2, *Button4;
  QLineEdit *Ecolx, *Ecoly, *Exmin, *Exmax, *Eymin, *Eymax, *Efatori, *Eespectro;
  QCheckBox *CBnomes, *CBauto, *CBescalas, *CBmarcar, *CBreplotar;
  QCheckBox* CBlogf;  // "Frequência em escala logarítmica"
  QCheckBox* CBrotulos;  // "Rótulos em todas as linhas da grade"
  QFileDialog* OpenDialog1;

 private:
  PlotContext app_;
};
