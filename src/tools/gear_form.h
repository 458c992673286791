#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct App;

// "Método de Gear": lists the Gear coefficients of orders 1..Eordem in the message log.
// The widgets are bound to the core models in App::gear.
class TForm10 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm10(App& app, QWidget* parent = nullptr);
  ~TForm10() override;

 private:
  void Button1Click();

  App& app_;
  QLabel* Label1;
  QLineEdit* Eordem;
  QPushButton* Button1;
  QCheckBox* CBsistemas;
  QCheckBox* CBfracoes;
};
