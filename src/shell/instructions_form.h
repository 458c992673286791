#pragma once

#include <QWidget>

class QPlainTextEdit;
struct App;

// "Instruções": the user's manual in a read-only text box, centred on the screen.
class TForm5 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm5(App& app, QWidget* parent = nullptr);

  QPlainTextEdit* Memo1 = nullptr;

 private:
  App& app_;
};
