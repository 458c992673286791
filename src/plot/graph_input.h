#pragma once

// Keys and mouse of the graph window. The form forwards its events here and does what the
// results ask (repaint, resize, open the colour dialog).
//
// Keys (case-sensitive): "a" halves and "r" doubles the x range keeping its left edge, "<"
// and ">" shift it by a quarter; "+", "-", "u", "d" do the same for y, keeping the bottom;
// " " reads the scales again from TForm3's four boxes; "c" rotates the curve colours; "i"
// swaps black and white; "z" returns from the last mouse zoom (without one it only says so); "#" sizes the
// paint box to 640 x 400. The arrows act as "<", ">", "u", "d".
// Mouse: the right button reads the nearest stored point (with Ctrl, compares it with the
// previous one; with Alt, recolours its curve); the left or middle button drags a rubber
// band that zooms when drawn rightward and downward.

#include "plot/canvas.h"
#include "plot/plot_state.h"

struct GraphKeyResult {
  bool repaint = false;          // repaint the paint box
  bool resizeTo640x400 = false;  // resize the window so that the paint box is 640 x 400
};

enum class ArrowKey { kLeft, kRight, kUp, kDown };
enum class MouseButton { kLeft, kMiddle, kRight };

struct KeyModifiers {
  bool ctrl = false, alt = false;
};

struct MouseDownResult {
  bool overlayChanged = false;  // redraw what lies over the picture
  int colorDialogCurve = 0;     // > 0: ask for a colour for this curve (SetCurveColor)
};

struct MouseUpResult {
  bool overlayChanged = false;
  bool zoomed = false;  // the picture is stale: repaint
};

struct NearestPoint {
  int curve = 0, row = 0;  // curve 0: no stored point
};

// Clears imageCacheValid; the marks drawn over the old picture go with it.
void InvalidateCache(GraphState& graph);

GraphKeyResult GraphKeyPress(PlotState& plot, char key);
GraphKeyResult GraphArrowKey(PlotState& plot, ArrowKey key);
void GraphResize(GraphState& graph);

// The stored point whose pixel is nearest to (x, y); ties go to the lower curve, then the
// lower row. Points that are not drawn take no part.
NearestPoint FindNearestPoint(const PlotState& plot, int x, int y);

MouseDownResult GraphMouseDown(PlotState& plot, MouseButton button, int x, int y,
                               KeyModifiers modifiers);
bool GraphMouseMove(PlotState& plot, int x, int y);  // true when the overlay changed
MouseUpResult GraphMouseUp(PlotState& plot);

// The colour chosen in ColorDialog1 for a curve.
void SetCurveColor(GraphState& graph, int curve, Color color);
