#pragma once

#include <QWidget>

struct App;

// "Seleção de tabelas"
class TForm3 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm3(App& app, QWidget* parent = nullptr);

 private:
  App& app_;
};
