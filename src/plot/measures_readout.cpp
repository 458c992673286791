/*
 * Turns the plot state into the lines of the measures box and draws them over the picture.
 * MeasuresReadoutLines settles on one curve and one band of x, has ReadPeak measure it on the
 * logarithmic axis or ReadBand otherwise, and formats the result. PaintMeasuresReadout calls it at
 * each paint, sizes the box from the lines and draws them; an empty list means no box.
 */
#include "plot/measures_readout.h"

#include <algorithm>
#include <cstdlib>

#include "measure/readout.h"
#include "plot/log_axis.h"
#include "plot/text_format.h"

std::vector<std::string> MeasuresReadoutLines(const PlotState& plot) {
  std::vector<std::string> lines;
  if (!plot.CBmedidas.Checked()) return lines;
  const CurveTable& table = *plot.table;
  const int n = std::atoi(plot.Eespectro.Text().c_str());
  // atoi gives 0 for text that does not start with a number, so n < 1 catches an empty box too.
  // The test must come before curves[n] and CurveMap[n] are indexed.
  if (!table.curvesLoaded || n < 1 || n > table.curveCount) {
    lines.push_back(FormatText("Medidas: curva #%d não lida", n));
    return lines;
  }
  const Curve& c = table.curves[size_t(n)];
  const GraphState& g = plot.graph;
  // The band: the last two points read, or what the window shows of this curve.
  Band band{plot.CBauto.Checked() ? c.xMin : table.PlotScales.xMin,
            plot.CBauto.Checked() ? c.xMax : table.PlotScales.xMax};
  const char* source = "faixa visível";
  if (g.readouts.size() >= 2) {
    // The x each point read shows (its first number), or that of its pixel.
    const CurveMapEntry& map = g.CurveMap[size_t(n)];
    // strtod leaves end at the start of the text when it finds no number; only then is the pixel
    // column mapped back. A first line "0.0015 s" gives 0.0015.
    auto xOf = [&map](const ReadoutMark& mark) {
      const char* text = mark.lines[0].c_str();
      char* end = nullptr;
      const double x = std::strtod(text, &end);
      return end != text ? x : UnmapX(map, mark.at.x);
    };
    const double a = xOf(g.readouts[g.readouts.size() - 2]);
    const double b = xOf(g.readouts.back());
    // The points may have been read from right to left: 5 and then 2 give the band 2 to 5.
    band = {std::min(a, b), std::max(a, b)};
    source = "entre os pontos";
  }
  // Points are stored from index 1, so the view starts one element in: 3 rows are the elements 1,
  // 2 and 3.
  const CurveView view{c.xData.data() + 1, c.yData.data() + 1, size_t(c.rowCount)};
  lines.push_back(FormatText("Medidas da curva #%d (%s), %s: %g a %g", n, c.yName.c_str(),
                             source, band.from, band.to));
  if (plot.CBlogf.Checked()) {
    PeakReadout p;
    if (!ReadPeak(view, band, p)) {
      lines.push_back("sem pontos na faixa");
      return lines;
    }
    lines.push_back(FormatText("máximo %g em %g Hz", p.peak, p.peakX));
    lines.push_back(p.hasLow ? FormatText("-3 dB abaixo: %g Hz", p.low)
                             : std::string("-3 dB abaixo: não há"));
    lines.push_back(p.hasHigh ? FormatText("-3 dB acima: %g Hz", p.high)
                              : std::string("-3 dB acima: não há"));
    return lines;
  }
  BandReadout r;
  if (!ReadBand(view, band, r)) {
    lines.push_back("sem pontos na faixa");
    return lines;
  }
  lines.push_back(FormatText("mín %g  máx %g  pico a pico %g", r.min, r.max, r.pp));
  lines.push_back(FormatText("média %g  RMS %g", r.mean, r.rms));
  lines.push_back(r.hasFrequency ? FormatText("frequência %g Hz", r.frequency)
                                 : std::string("frequência: não há"));
  // The format needs "%%" for one percent sign; the plain string below takes a single one.
  lines.push_back(r.hasRise ? FormatText("subida 10-90%%: %g", r.riseTime)
                            : std::string("subida 10-90%: não há"));
  return lines;
}

void PaintMeasuresReadout(const PlotState& plot, Canvas& canvas) {
  const std::vector<std::string> lines = MeasuresReadoutLines(plot);
  if (lines.empty()) return;
  int width = 0;
  for (const std::string& l : lines) width = std::max(width, canvas.TextWidth(l));
  const int h = canvas.TextHeight();
  const int right = canvas.Width() - 12, top = 12;
  // 8 leaves 4 pixels on each side of the text: on a picture 600 wide, a text of 200 gives right
  // 588, left 380 and text from 384 to 584. Text too wide for the picture starts at column 0.
  const int left = std::max(0, right - width - 8);
  const GraphColors& colors = plot.graph.PlotColors;
  canvas.SetPen(colors.foreground);
  canvas.SetBrush(colors.background);
  canvas.Rectangle({left, top}, {right, top + h * int(lines.size()) + 6});
  canvas.SetFontColor(colors.foreground);
  for (size_t k = 0; k < lines.size(); ++k)
    canvas.Text({left + 4, top + 3 + h * int(k)}, lines[k]);
}
