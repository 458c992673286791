/*
 * Setters update the current pen, brush, font colour, style and mode, and also append an entry to
 * one shared list. Drawing calls append their points with the state in force at that moment, so an
 * entry can be checked without replaying the setters before it. Tests then read the list in call
 * order, or filter it by kind or down to its strings.
 */
#pragma once

// A Canvas that records every call, for painter tests.

#include <functional>
#include <string>
#include <vector>

#include "plot/canvas.h"

struct CanvasCall {
  // The brace lists in RecordingCanvas fill these fields by position, so a reordering here must be
  // matched there.
  enum Kind { kPen, kPenMode, kBrush, kFontColor, kLine, kPolyline, kRectangle, kEllipse,
              kFillRect, kText } kind;
  std::vector<Point> points;  // line: 2; polyline: all; rectangle/ellipse/fill: 2; text: 1
  Color color = 0;            // pen, brush, font colour; for drawing calls the colour in force
  PenStyle style = PenStyle::kSolid;
  PenMode mode = PenMode::kCopy;
  std::string text;
};

class RecordingCanvas : public Canvas {
 public:
  RecordingCanvas(int width, int height) : width_(width), height_(height) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }

  // The pen width is dropped, so tests cannot check it.
  void SetPen(Color color, PenStyle style, int) override {
    pen_ = color;
    style_ = style;
    calls.push_back({CanvasCall::kPen, {}, color, style, mode_, {}});
  }
  void SetPenMode(PenMode mode) override {
    mode_ = mode;
    calls.push_back({CanvasCall::kPenMode, {}, pen_, style_, mode, {}});
  }
  void SetBrush(Color color) override {
    brush_ = color;
    calls.push_back({CanvasCall::kBrush, {}, color, style_, mode_, {}});
  }
  void SetFontColor(Color color) override {
    font_ = color;
    calls.push_back({CanvasCall::kFontColor, {}, color, style_, mode_, {}});
  }
  void Line(Point from, Point to) override { Draw(CanvasCall::kLine, {from, to}, pen_); }
  // Copies the points, so the caller's array need not outlive the call; a count of 0 still records
  // an entry.
  void Polyline(const Point* p, int count) override {
    Draw(CanvasCall::kPolyline, std::vector<Point>(p, p + count), pen_);
  }
  // Only the pen colour is kept; a brush in force shows up only as an earlier kBrush entry.
  void Rectangle(Point a, Point b) override { Draw(CanvasCall::kRectangle, {a, b}, pen_); }
  void Ellipse(Point a, Point b) override { Draw(CanvasCall::kEllipse, {a, b}, pen_); }
  void FillRect(Point a, Point b) override { Draw(CanvasCall::kFillRect, {a, b}, brush_); }
  void Text(Point at, const std::string& text) override {
    calls.push_back({CanvasCall::kText, {at}, font_, style_, mode_, text});
  }
  // A fixed-pitch stand-in, 7 pixels a character and 13 a line, unless widthOf measures the
  // text (with a real font's widths, say).
  int TextWidth(const std::string& text) const override {
    // size() counts bytes: "abc" gives 21, and a two-byte UTF-8 character counts as 14.
    return widthOf ? widthOf(text) : 7 * int(text.size());
  }
  int TextHeight() const override { return 13; }

  // The pointers lead into calls, so recording anything more may reallocate it and leave them
  // dangling.
  std::vector<const CanvasCall*> Of(CanvasCall::Kind kind) const {
    std::vector<const CanvasCall*> out;
    for (const CanvasCall& c : calls)
      if (c.kind == kind) out.push_back(&c);
    return out;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const CanvasCall& c : calls)
      if (c.kind == CanvasCall::kText) out.push_back(c.text);
    return out;
  }

  std::vector<CanvasCall> calls;
  std::function<int(const std::string&)> widthOf;

 private:
  // The caller passes the colour because FillRect paints with the brush and the other shapes use
  // the pen.
  void Draw(CanvasCall::Kind kind, std::vector<Point> points, Color color) {
    calls.push_back({kind, std::move(points), color, style_, mode_, {}});
  }
  int width_, height_;
  Color pen_ = 0, brush_ = 0xFFFFFF, font_ = 0;
  PenStyle style_ = PenStyle::kSolid;
  PenMode mode_ = PenMode::kCopy;
};
