#pragma once

#include <QWidget>

struct App;

// "Método de Gear"
class TForm10 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm10(App& app, QWidget* parent = nullptr);

 private:
  App& app_;
};
