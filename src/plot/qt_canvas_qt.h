/*
 * Carries out the Canvas operations on a borrowed QPainter. Pen, brush, clip and pen mode live in
 * the painter itself, so they last from call to call; only the font colour is kept here.
 */
#pragma once

// Canvas over a QPainter (usually on a QImage that serves as a window's picture cache).

#include <QFont>
#include <QPainter>
#include <vector>

#include "plot/canvas.h"

class QtCanvas : public Canvas {
 public:
  explicit QtCanvas(QPainter& painter) : p_(painter) {}
  int Width() const override;
  int Height() const override;
  void SetPen(Color color, PenStyle style, int width) override;
  void SetPenMode(PenMode mode) override;
  void SetBrush(Color color) override;
  void SetFontColor(Color color) override;
  void Line(Point from, Point to) override;
  void Polyline(const Point* points, int count) override;
  void Rectangle(Point topLeft, Point bottomRight) override;
  void Ellipse(Point topLeft, Point bottomRight) override;
  void FillRect(Point topLeft, Point bottomRight) override;
  void Text(Point topLeft, const std::string& text) override;
  int TextWidth(const std::string& text) const override;
  int TextHeight() const override;
  void SetClip(Point topLeft, Point bottomRight) override;
  void ResetClip() override;

 private:
  // Not owned: the painter must outlive this canvas.
  QPainter& p_;
  // QPainter draws text with its pen, so Text puts this colour in for the call and then restores
  // the pen.
  QColor font_{Qt::black};
  std::vector<QPoint> points_;  // reused by Polyline
};
