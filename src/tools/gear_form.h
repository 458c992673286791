#pragma once

#include <QWidget>

#include "tools/gear_context.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Método de Gear": lists the Gear coefficients of orders 1..Eordem in the message log.
// The widgets are bound to the core models in GearControls.
class TForm10 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm10(GearContext app, QWidget* parent = nullptr);
  ~TForm10() override;

 private:
  void Button1Click();

  GearContext app_;
  QLabel* Label1;
  QLineEdit* Eordem;
  QPushButton* Button1;
  QCheckBox* CBsistemas;
  QCheckBox* CBfracoes;
  QLabel* LFormula;  // the formula the listed a0…a(k−1) and b belong to
};
