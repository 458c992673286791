#include "plot/qt_canvas_qt.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <algorithm>
#include <vector>

namespace {
QColor ToQColor(Color c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// A rectangle or ellipse with the corners a and b covers the columns from the smaller x to
// the larger x minus one, and likewise the rows, its outline included. QPainter strokes a
// QRect over one pixel more to the right and below, so it gets the rectangle one smaller.
QRect OutlineRect(Point a, Point b) {
  const int left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const int top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
  return QRect(left, top, right - left - 1, bottom - top - 1);
}
}  // namespace

int QtCanvas::Width() const { return p_.device()->width(); }
int QtCanvas::Height() const { return p_.device()->height(); }

void QtCanvas::SetPen(Color color, PenStyle style, int width) {
  QPen pen(ToQColor(color));
  pen.setWidth(width);
  pen.setStyle(style == PenStyle::kDotted ? Qt::DotLine : Qt::SolidLine);
  p_.setPen(pen);
}

void QtCanvas::SetPenMode(PenMode mode) {
  // Exclusive-or needs a raster device (QImage); widgets fall back to copy mode.
  p_.setCompositionMode(mode == PenMode::kXor ? QPainter::RasterOp_SourceXorDestination
                                              : QPainter::CompositionMode_SourceOver);
}

void QtCanvas::SetBrush(Color color) { p_.setBrush(ToQColor(color)); }
void QtCanvas::SetFontColor(Color color) { font_ = ToQColor(color); }

void QtCanvas::Line(Point a, Point b) { p_.drawLine(a.x, a.y, b.x, b.y); }

void QtCanvas::Polyline(const Point* points, int count) {
  points_.resize(size_t(count));
  for (int i = 0; i < count; ++i) points_[size_t(i)] = QPoint(points[i].x, points[i].y);
  p_.drawPolyline(points_.data(), count);
}

void QtCanvas::Rectangle(Point a, Point b) { p_.drawRect(OutlineRect(a, b)); }

void QtCanvas::Ellipse(Point a, Point b) { p_.drawEllipse(OutlineRect(a, b)); }

void QtCanvas::FillRect(Point a, Point b) {
  p_.fillRect(QRect(QPoint(a.x, a.y), QPoint(b.x - 1, b.y - 1)), p_.brush());
}

void QtCanvas::Text(Point at, const std::string& text) {
  const QPen saved = p_.pen();
  p_.setPen(font_);
  const QFontMetrics m(p_.font());
  p_.drawText(at.x, at.y + m.ascent(), QString::fromStdString(text));
  p_.setPen(saved);
}

int QtCanvas::TextWidth(const std::string& text) const {
  return QFontMetrics(p_.font()).horizontalAdvance(QString::fromStdString(text));
}

int QtCanvas::TextHeight() const { return QFontMetrics(p_.font()).height(); }

void QtCanvas::SetClip(Point a, Point b) {
  p_.setClipRect(QRect(QPoint(a.x, a.y), QPoint(b.x - 1, b.y - 1)));
}

void QtCanvas::ResetClip() { p_.setClipping(false); }
