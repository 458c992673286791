#pragma once

#include <QWidget>

struct App;

// "Parâmetros do espectro"
class TForm8 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm8(App& app, QWidget* parent = nullptr);

 private:
  App& app_;
};
