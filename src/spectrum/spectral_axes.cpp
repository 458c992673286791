#include "spectrum/spectral_axes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/checked_file.h"
#include "foundation/message_log.h"
#include "plot/canvas.h"
#include "plot/text_placement.h"
#include "spectrum/fft.h"

namespace {

constexpr Color kBlack = 0x000000, kWhite = 0xFFFFFF, kGrey = 0x808080, kYellow = 0xFFFF00;

double G(int yKind, double v) {
  switch (yKind) {
    case kSquareRootAxis:
      return std::sqrt(v);
    case kLogAxis:
      return std::log(v);
    default:
      return v;
  }
}

std::string Label(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%8g", v);
  return text;
}

// Text on an opaque black background, top-left corner at `at` (moved inside the canvas
// where it would be cut at its left or right edge).
void LabelAt(Canvas& canvas, Point at, const std::string& text) {
  at.x = LeftInside(canvas, at.x, text);
  canvas.SetBrush(kBlack);
  canvas.FillRect(at, {at.x + canvas.TextWidth(text), at.y + canvas.TextHeight()});
  canvas.Text(at, text);
}

enum class PaletteRead { kRead, kMissing, kRefused };

// Reads a palette file into `palette`: exactly 768 bytes, the 256 reds, greens and blues.
// kMissing when it does not open or cannot be read (a folder of that name opens but cannot
// be read: it counts as no palette file). A file of another size, or something that is no
// regular file (a fifo would wait for a writer), is refused with a message, and `palette`
// is not touched.
PaletteRead ReadPaletteFile(Palette& palette, const char* fileName, MessageLog& log) {
  if (const char* kind = NonRegularKind(fileName)) {
    if (std::strcmp(kind, "uma pasta") == 0) return PaletteRead::kMissing;
    log.log_message("Arquivo de paleta %s recusado: %s é %s, não um arquivo comum.", fileName,
                    fileName, kind);
    return PaletteRead::kRefused;
  }
  std::FILE* file = std::fopen(fileName, "rb");
  if (!file) return PaletteRead::kMissing;
  unsigned char bytes[769];
  const size_t n = std::fread(bytes, 1, sizeof bytes, file);
  const bool readFailed = std::ferror(file) != 0;
  std::fclose(file);
  if (readFailed) return PaletteRead::kMissing;
  if (n != 768) {
    log.log_message("Arquivo de paleta %s recusado: %s 768 bytes (256 vermelhos, 256 verdes e "
                    "256 azuis).",
                    fileName, n < 768 ? "tem menos de" : "tem mais de");
    return PaletteRead::kRefused;
  }
  for (size_t i = 0; i < n; ++i) {
    PaletteEntry& e = palette[i % 256];
    (i < 256 ? e.red : i < 512 ? e.green : e.blue) = bytes[i];
  }
  return PaletteRead::kRead;
}

}  // namespace

std::string InstalledPaletteFile() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || exe.empty()) return {};
  return (exe.parent_path() / ".." / "share" / "vorn" / kPaletteFile).string();
}

void LoadPalette(Palette& palette, const SpectralControls& controls, MessageLog& log,
                 const char* fileName, const char* installedFile) {
  if (controls.RGpalette.ItemIndex() == 1) {
    PaletteRead read = ReadPaletteFile(palette, fileName, log);
    if (read == PaletteRead::kRead) return;
    if (read == PaletteRead::kMissing && installedFile && *installedFile)
      read = ReadPaletteFile(palette, installedFile, log);
    if (read == PaletteRead::kRead) return;
    if (read == PaletteRead::kMissing)
      log.log_message("Arquivo %s não encontrado. Paleta de tons de cinza inicializada.",
                      fileName);
    else
      log.log_message("Paleta de tons de cinza inicializada.");
  }
  for (int i = 0; i < 256; ++i) palette[size_t(i)] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
}

int RoundPixel(double v) { return SafeTrunc(std::floor(v + 0.5)); }

AxisMaps DrawSpectralAxes(Canvas& canvas, double xMin, double xMax, double yMin, double yMax,
                          int L, int R, int T, int B, bool withGrid, int yKind) {
  AxisMaps m;
  // Rows grow downwards, so ay is negative when yMin < yMax. With a linear axis from 0 to 10, T =
  // 20 and B = 220, ay is -20 and by is 220, which puts 10 on row 20. The log form takes one
  // logarithm of the ratio instead of a difference of two.
  m.ay = yKind == kLogAxis ? (B - T) / std::log(yMin / yMax)
                           : (B - T) / (G(yKind, yMin) - G(yKind, yMax));
  m.by = B - G(yKind, yMin) * m.ay;
  m.ax = (R - L) / (xMax - xMin);
  m.bx = L - xMin * m.ax;
  canvas.SetBrush(kBlack);

  // An empty or reversed range gets no grid, as the steps below need the logarithm of a positive
  // width; the axes and labels are still drawn.
  if (withGrid && xMax > xMin && yMax > yMin) {
    canvas.SetPen(kGrey, PenStyle::kDotted, 1);
    // Horizontal lines; on a log axis every decade is yellow and the steps grow tenfold.
    const double p = yKind == kLogAxis && yMax - yMin > yMin ? yMin : yMax - yMin;
    // The step is the power of ten at or below p; the small addend keeps an exact power from
    // falling to the one below through rounding. On a log axis from 0.02 to 5 the step starts at
    // 0.01 and the first line is at 0.03. At 0.1 the ratio v / s reaches 10, so the step becomes
    // 0.1 and the next line is at 0.2.
    double s = std::pow(10, std::floor(std::log10(p) + 0.000001));
    double v = (std::floor(yMin / s) + 1) * s;
    while (v < yMax) {
      const bool decade = yKind == kLogAxis && std::floor(v / s + 0.5) == 10;
      if (decade) {
        s *= 10;
        canvas.SetPen(kYellow, PenStyle::kDotted, 1);
      }
      const int row = RoundPixel(G(yKind, v) * m.ay + m.by);
      canvas.Line({L, row}, {R, row});
      if (decade) canvas.SetPen(kGrey, PenStyle::kDotted, 1);
      // A step too small to change v would keep this loop running for ever.
      if (v + s == v) break;
      v += s;
    }
    // Vertical lines.
    s = std::pow(10, std::floor(std::log10(xMax - xMin)));
    // First multiple of the step above xMin: for 0 to 0.5 the step is 0.1 and the lines start at
    // 0.1.
    v = (std::floor(xMin / s) + 1) * s;
    while (v < xMax) {
      const int col = RoundPixel(m.ax * v + m.bx);
      canvas.Line({col, T}, {col, B});
      if (v + s == v) break;
      v += s;
    }
  }

  canvas.SetPen(kYellow, PenStyle::kSolid, 1);
  canvas.Line({0, B}, {R, B});
  canvas.Line({L, T}, {L, B + 20});

  canvas.SetFontColor(kWhite);
  const std::string top = Label(yMax), bottom = Label(yMin), right = Label(xMax);
  std::string left = Label(xMin);
  // "%8g" pads short numbers on the left; without the padding this label starts right beside the
  // axis.
  left.erase(0, left.find_first_not_of(' '));
  LabelAt(canvas, {L - 2 - canvas.TextWidth(top), T}, top);
  LabelAt(canvas, {L - 2 - canvas.TextWidth(bottom), B - 14}, bottom);
  LabelAt(canvas, {L + 2, B + 2}, left);
  LabelAt(canvas, {R - canvas.TextWidth(right), B + 2}, right);
  return m;
}
