#pragma once

#include <QWidget>

struct App;

// "Análise"
class TForm2 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm2(App& app, QWidget* parent = nullptr);

 private:
  App& app_;
};
