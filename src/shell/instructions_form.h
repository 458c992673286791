#pragma once

#include <QWidget>

struct App;

// "Instruções"
class TForm5 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm5(App& app, QWidget* parent = nullptr);

 private:
  App& app_;
};
