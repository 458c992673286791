#pragma once

// The drawing surface the painters use. A Qt implementation draws on a QImage; tests use a
// recording canvas. Coordinates are pixels, y downwards; colours are 0xRRGGBB.

#include <string>
#include <vector>

using Color = unsigned int;  // 0xRRGGBB

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

enum class PenStyle { kSolid, kDotted };
enum class PenMode { kCopy, kXor };

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  virtual void SetPen(Color color, PenStyle style = PenStyle::kSolid, int width = 1) = 0;
  virtual void SetPenMode(PenMode mode) = 0;
  virtual void SetBrush(Color color) = 0;
  virtual void SetFontColor(Color color) = 0;

  virtual void Line(Point from, Point to) = 0;
  virtual void Polyline(const Point* points, int count) = 0;
  // Rectangles and ellipses cover the pixels from topLeft to bottomRight − 1, outline included.
  virtual void Rectangle(Point topLeft, Point bottomRight) = 0;  // outline with the pen, filled with the brush
  virtual void Ellipse(Point topLeft, Point bottomRight) = 0;
  virtual void FillRect(Point topLeft, Point bottomRight) = 0;   // with the brush, no outline
  virtual void Text(Point topLeft, const std::string& text) = 0;
  virtual int TextWidth(const std::string& text) const = 0;
  virtual int TextHeight() const = 0;
  // Drawing after SetClip changes only the pixels from topLeft to bottomRight − 1, until
  // ResetClip. (A canvas that records calls may ignore both.)
  virtual void SetClip(Point /*topLeft*/, Point /*bottomRight*/) {}
  virtual void ResetClip() {}
};
