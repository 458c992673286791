#include "plot/graph_png_qt.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/message_log.h"
#include "plot/curve_loader.h"
#include "plot/graph_painter.h"
#include "plot/plot_context.h"
#include "plot/png_file_qt.h"
#include "plot/qt_canvas_qt.h"
#include "plot/text_format.h"

namespace {

// The floor a frequency table writes for a magnitude of zero, dB.
constexpr double kMagnitudeFloorDb = -400;

constexpr int kPictureWidth = 696, kPictureHeight = 480;

// The words of a table's heading line.
bool ReadHeading(const std::string& table, std::vector<std::string>& words) {
  std::FILE* file = std::fopen(table.c_str(), "r");
  if (file == nullptr) return false;
  std::string line;
  for (int c = std::fgetc(file); c != EOF && c != '\n'; c = std::fgetc(file)) line += char(c);
  std::fclose(file);
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return true;
}

}  // namespace

bool SaveGraphPng(const PlotContext& app, const std::string& table, const std::string& png,
                  int sweepColumns) {
  // The curves are the node voltages. A table lists its unknowns after its swept columns
  // ("t", "f", a DC sweep's one or two): the nodes first, then the currents, told apart by
  // the rule of the graph's units (FirstCurrent), so that a node named "jout" or "j1" is one.
  std::vector<std::string> heading;
  if (!ReadHeading(table, heading)) {
    app.log.log_message("Arquivo %s não encontrado.", table.c_str());
    return false;
  }
  if (heading.empty()) {
    app.log.log_message("Nenhuma tensão nodal na tabela %s.", table.c_str());
    return false;
  }
  // A frequency table ("f", then dB and phase of every unknown) gives its Bode plot: the
  // magnitudes in dB of the node voltages on the logarithmic axis.
  const bool bode = heading.size() > 1 && heading[0] == "f" && heading[1].rfind("dB(", 0) == 0;
  std::vector<std::string> columns;   // the columns of the unknowns' values
  std::vector<std::string_view> names;  // the unknowns of those columns
  if (bode) {
    for (size_t k = 1; k < heading.size(); ++k) {
      const std::string& word = heading[k];
      if (word.rfind("dB(", 0) != 0 || word.back() != ')') continue;
      columns.push_back(word);
      names.push_back(std::string_view(word).substr(3, word.size() - 4));
    }
  } else {
    // A DC family's outer sweep (the second column) is the parameter of its curves, not one.
    const size_t swept = sweepColumns == 2 ? 2 : 1;
    for (size_t k = swept; k < heading.size(); ++k) columns.push_back(heading[k]);
    for (const std::string& column : columns) names.push_back(column);
  }
  columns.resize(FirstCurrent(names));
  columns.insert(columns.begin(), heading[0]);
  heading = columns;
  size_t end = heading.size();
  if (end <= 1) {
    app.log.log_message("Nenhuma tensão nodal na tabela %s.", table.c_str());
    return false;
  }
  if (end - 1 > size_t(kMaxCurves)) {
    app.log.log_message("O gráfico mostra só as %d primeiras tensões nodais.", kMaxCurves);
    end = size_t(kMaxCurves) + 1;
  }
  if (table.size() > 200) {
    app.log.log_message("Nome de tabela longo demais para o gráfico: %s", table.c_str());
    return false;
  }

  PlotState& plot = app.plot;
  plot.CBnomes.SetChecked(true);
  plot.CBauto.SetChecked(false);
  plot.CBescalas.SetChecked(false);
  plot.CBmarcar.SetChecked(false);
  plot.CBlogf.SetChecked(bode);
  CurveTable& curves = *plot.table;
  curves.curvesLoaded = false;
  curves.curveCount = int(end) - 1;
  for (int i = 1; i <= curves.curveCount; ++i) {
    Curve& curve = curves.curves[size_t(i)];
    curve.fileName.Set(table);
    curve.xName.Set(heading[0]);
    curve.yName.Set(heading[size_t(i)]);
    curve.label.Set("");
  }
  // A run with ".STEP" draws its last node voltage in every step's table of this analysis,
  // one curve per step (the first 20), labelled with the step's value.
  const std::vector<StepTables::Step>& steps = plot.stepTables.steps;
  int analysis = -1;
  for (size_t k = 0; !steps.empty() && k < steps.back().tables.size(); ++k)
    if (steps.back().tables[k] == table) analysis = int(k);
  if (analysis >= 0) {
    const std::string& y = heading[end - 1];
    curves.curveCount = 0;
    for (const StepTables::Step& step : steps) {
      const std::string& stepTable = step.tables[size_t(analysis)];
      if (stepTable.empty() || stepTable.size() > 200) continue;
      if (curves.curveCount == kMaxCurves) {
        app.log.log_message("O gráfico mostra só os %d primeiros passos.", kMaxCurves);
        break;
      }
      Curve& curve = curves.curves[size_t(++curves.curveCount)];
      curve.fileName.Set(stepTable);
      curve.xName.Set(heading[0]);
      curve.yName.Set(y);
      curve.label.Set(step.label);
    }
  }
  if (!ReadCurveTables(plot, app.log, app.host)) return false;
  if (bode) {
    // Nodes that no excitation reaches (the supplies) sit at the magnitude floor and would
    // only squash the scale: they are left out when anything else remains.
    int kept = 0;
    for (int i = 1; i <= curves.curveCount; ++i)
      if (curves.curves[size_t(i)].yMax > kMagnitudeFloorDb)
        curves.curves[size_t(++kept)] = curves.curves[size_t(i)];
    if (kept > 0 && kept < curves.curveCount) {
      curves.curveCount = kept;
      if (!ReadCurveTables(plot, app.log, app.host)) return false;
    }
  }

  const PictureApplication gui;
  return SavePaintedPng(kPictureWidth, kPictureHeight,
                        [&plot](Canvas& canvas) { PaintGraph(plot, canvas); }, png, app.log);
}
