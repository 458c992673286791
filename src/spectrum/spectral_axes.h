#pragma once

// What both spectral plots share: the palette with its file, and the axes with their grid.

#include <string>

#include "spectrum/spectrum_state.h"

class Canvas;
class MessageLog;

// The palette file: 768 bytes, the 256 red values, then the 256 green, then the 256 blue.
// Opened by this bare name, so from the current directory.
inline constexpr const char* kPaletteFile = "vorn.xpl";

// The copy installed with the program: share/vorn/vorn.xpl beside the folder of the running
// executable (/usr/bin/vorn reads /usr/bin/../share/vorn/vorn.xpl), so an installed tree
// finds it wherever it was installed. Empty when the executable's path is unknown.
std::string InstalledPaletteFile();

// "Colorido": reads the file into the palette (a short file fills what it holds, the rest
// keeps its former contents); when it does not open, the installed copy `installedFile`
// (none when null or empty). "P&B", or neither file opens (logged with `fileName`): grey
// levels.
void LoadPalette(Palette& palette, const SpectralControls& controls, MessageLog& log,
                 const char* fileName = kPaletteFile, const char* installedFile = nullptr);

inline constexpr Color ColorOf(const PaletteEntry& e) {
  return Color(e.red) << 16 | Color(e.green) << 8 | Color(e.blue);
}

// The maps from values to pixels that DrawSpectralAxes lays out.
struct AxisMaps {
  double ax = 0, bx = 0;  // column = ax·x + bx
  double ay = 0, by = 0;  // row = ay·g(y) + by
};

// Kinds of y axis: g is the identity, the square root or the natural logarithm.
inline constexpr int kLinearAxis = 1, kSquareRootAxis = 2, kLogAxis = 3;

// Grid (dotted grey, yellow decades on a log axis), yellow axes and the four "%8g" range
// labels of the plot area [L, R] × [T, B]. Leaves the brush black.
AxisMaps DrawSpectralAxes(Canvas& canvas, double xMin, double xMax, double yMin, double yMax,
                          int L, int R, int T, int B, bool withGrid, int yKind);

// floor(v + 0.5) as a pixel, kept within the int range.
int RoundPixel(double v);
