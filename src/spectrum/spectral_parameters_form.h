#pragma once

#include <QWidget>

struct App;

// "Espectrograma/espectro"
class TForm6 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm6(App& app, QWidget* parent = nullptr);

 private:
  App& app_;
};
