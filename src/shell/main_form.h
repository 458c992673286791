#pragma once

#include <QMainWindow>

struct App;

// The main window "VORN": menu and message log.
class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm1(App& app, QWidget* parent = nullptr);

 private:
  App& app_;
};
