#pragma once

#include <QWidget>

struct App;

// "Espectrograma"
class TForm7 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm7(App& app, QWidget* parent = nullptr);

 private:
  App& app_;
};
