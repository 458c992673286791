#pragma once

#include <QWidget>

struct App;

// "Espectro"
class TForm9 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm9(App& app, QWidget* parent = nullptr);

 private:
  App& app_;
};
