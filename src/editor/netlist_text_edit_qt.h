#pragma once

// The editor's text box: a monospace QPlainTextEdit with a line-number margin. The numbers of
// lines the reader would refuse are red, and the line at which the last run stopped is
// marked across the whole width.

#include <QPlainTextEdit>

class NetlistTextEdit : public QPlainTextEdit {
 public:
  explicit NetlistTextEdit(QWidget* parent = nullptr);

  // Marks line `number` (1-based) as the one that ended the last run; 0 clears the mark.
  void SetRunErrorLine(int number);
  int RunErrorLine() const { return runErrorLine_; }
  QWidget* LineNumberArea() const { return numbers_; }
  int LineNumberAreaWidth() const;
  void PaintLineNumbers(QPaintEvent* event);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateSelections();
  QWidget* numbers_;
  int runErrorLine_ = 0;
};
