#pragma once

#include <QWidget>

struct App;

// "Gráfico"
class TForm4 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm4(App& app, QWidget* parent = nullptr);

 private:
  App& app_;
};
