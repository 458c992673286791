#pragma once

#include <QImage>
#include <QWidget>

#include "plot/plot_context.h"

class QColorDialog;
class QStatusBar;

// "Gráfico": the paint box that shows the curves, with its picture cache, and the status
// bar. Keys and mouse events go to the core handlers (plot/graph_input.h); the paint is the
// core painter (plot/graph_painter.h) on a QImage that is the picture cache.
class TForm4 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm4(PlotContext app, QWidget* parent = nullptr);
  ~TForm4() override;

  // Handlers of the paint box's events.
  void PaintBox1Paint();
  void PaintBox1MouseDown(QMouseEvent* event);
  void PaintBox1MouseMove(QMouseEvent* event);
  void PaintBox1MouseUp(QMouseEvent* event);

  // Ctrl+S: saves the picture on screen as a PNG file chosen in a save dialog.
  void SavePicture();

  const QImage& imageCache() const { return imageCache_; }

  QWidget* PaintBox1;
  QStatusBar* StatusBar1;
  QColorDialog* ColorDialog1;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  PlotContext app_;
  QImage imageCache_;
};
