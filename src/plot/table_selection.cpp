/*
 * Edits the list of curves, copies scales, chooses the curve for the spectrum and replots after a
 * run, all on the models in PlotState and without touching a widget. Lines come from single files
 * or from the tables of a run's steps. A list made from steps is also remembered in stepTables,
 * which lets ReplotAfterRun tell an untouched list, to be filled again, from one the user has
 * edited.
 */
#include "plot/table_selection.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/run_monitor.h"
#include "plot/curve_loader.h"

namespace {

// The first word of the heading of the regular file `file` and whether `name` is one of its
// words; false when the file is no regular file or cannot be read.
bool ReadHeading(const std::string& file, const std::string& name, std::string& first,
                 bool& named) {
  // With an error_code a path that cannot be examined gives false here instead of an exception.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  constexpr size_t kLongest = 1 << 16;  // 1000 columns of names of up to 13 characters, and more
  std::string heading;
  // c is an int so that EOF stays apart from the byte 0xFF. The size limit keeps a file without
  // line ends from being read whole.
  for (int c = in.get(); c != EOF && c != '\n' && heading.size() < kLongest; c = in.get())
    heading += char(c);
  std::istringstream words(heading);
  named = false;
  first.clear();
  for (std::string word; words >> word;) {
    if (first.empty()) first = word;
    if (word == name) named = true;
  }
  return !first.empty();
}

}  // namespace

std::string ListedXColumn(const PlotState& plot, const std::string& file) {
  const std::string x = plot.Ecolx.Text();
  // Only the default "t" is ever replaced; another name, or a column given by number, passes as
  // typed.
  if (x != "t" || !plot.CBnomes.Checked()) return x;
  std::string first;
  bool named = false;
  // A file that cannot be read keeps "t" as well. A heading "V1 2 3" gives "V1", while "t 1 2"
  // keeps "t".
  if (!ReadHeading(file, x, first, named) || named) return x;
  return first;
}

void AppendCurveLine(PlotState& plot, const std::string& file) {
  std::vector<std::string> lines = plot.Memo1.Lines();
  lines.push_back(file + " " + ListedXColumn(plot, file) + " " + plot.Ecoly.Text());
  plot.Memo1.SetLines(std::move(lines));
}

void ChooseTableFile(PlotState& plot, const std::string& file) {
  plot.OpenDialog1.SetFileName(file);
  AppendCurveLine(plot, file);
}

void CopyCurveLine(PlotState& plot) { AppendCurveLine(plot, plot.OpenDialog1.FileName()); }

void ClearCurveList(PlotState& plot) { plot.Memo1.Clear(); }

namespace {

// The list of the column pair in the tables of one analysis (an index of the steps' tables),
// of the dialog's table's analysis when it is negative.
bool FillStepList(PlotState& plot, MessageLog& log, int analysis) {
  const std::vector<StepTables::Step>& steps = plot.stepTables.steps;
  if (steps.empty()) {
    log.log_message("A última análise não teve passos (.STEP): não há curvas dos passos.");
    return false;
  }
  // The analysis: the one whose table the dialog names, else the last that wrote one.
  const std::string& chosen = plot.OpenDialog1.FileName();
  // The first match sets analysis, which makes the test fail for all later tables. An analysis
  // given by the caller skips this search and the next one.
  for (const StepTables::Step& step : steps)
    for (int k = 0; k < int(step.tables.size()); ++k)
      if (analysis < 0 && !step.tables[size_t(k)].empty() && step.tables[size_t(k)] == chosen)
        analysis = k;
  // Searched from the last index down: when the last step wrote only .OP and .TRAN tables, index 3
  // is empty and 2 is taken.
  for (int k = int(steps.back().tables.size()) - 1; analysis < 0 && k >= 0; --k)
    if (!steps.back().tables[size_t(k)].empty()) analysis = k;
  if (analysis < 0) {
    log.log_message("Nenhum passo da última análise gravou tabela.");
    return false;
  }
  std::vector<std::string> lines{kCurveListHeading};
  int listed = 0;
  for (const StepTables::Step& step : steps) {
    const std::string& table = step.tables[size_t(analysis)];
    if (table.empty()) continue;
    // Tested after the steps without a table are skipped, so the message comes only when a further
    // table really does not fit, not when the list is exactly full.
    if (listed == kMaxCurves) {
      log.log_message("A lista tem as curvas dos %d primeiros passos de %d.", kMaxCurves,
                      int(steps.size()));
      break;
    }
    lines.push_back(table + " " + ListedXColumn(plot, table) + " " + plot.Ecoly.Text() + " " +
                    step.label);
    ++listed;
  }
  // Copied before the move below empties lines; ReplotAfterRun compares this copy with Memo1.
  plot.stepTables.listed = lines;
  plot.stepTables.listedAnalysis = analysis;
  plot.Memo1.SetLines(std::move(lines));
  return true;
}

}  // namespace

bool FillStepCurves(PlotState& plot, MessageLog& log) { return FillStepList(plot, log, -1); }

void CopyScales(PlotState& plot) {
  const PlotScalesT& s = plot.table->PlotScales;
  const auto put = [](EditModel& box, double value) {
    char text[64];
    // Twelve significant digits hide rounding noise: 0.30000000000000004 is written as 0.3.
    std::snprintf(text, sizeof text, "%.12lg", value);
    box.SetText(text);
  };
  put(plot.Exmin, s.xMin);
  put(plot.Exmax, s.xMax);
  put(plot.Eymin, s.yMin);
  put(plot.Eymax, s.yMax);
  plot.CBescalas.SetChecked(true);
}

bool SelectSpectralCurve(PlotState& plot, MessageLog& log, WindowHost& host, EditModel& Esegmentos) {
  // The curve state stays as it is while a run, "Plotar" or a spectral picture is in
  // progress, as "Plotar" does.
  if (host.Monitor().Running()) {
    // The refusals for work in progress leave an earlier choice standing, whereas the failures
    // further down clear curveSelected.
    log.log_message("Uma análise está em andamento; \"Calcular espectro\" não foi executado.");
    return false;
  }
  if (const char* work = host.Monitor().Work()) {
    log.log_message("\"%s\" está em andamento; \"Calcular espectro\" não foi executado.", work);
    return false;
  }
  CurveTable& table = *plot.table;
  if (!table.curvesLoaded) {
    log.log_message("Curvas não lidas");
    table.curveSelected = false;
    return false;
  }
  const long chosen = plot.Eespectro.Whole();
  if (chosen < 1 || chosen > table.curveCount) {
    // The number is clamped to the range of int for the message only: 3000000000, where long can
    // hold it, is shown as 2147483647.
    log.log_message("Curva #%d não lida", int(chosen < INT_MIN ? INT_MIN : chosen > INT_MAX ? INT_MAX : chosen));
    table.curveSelected = false;
    return false;
  }
  table.spectralCurve = int(chosen);
  const Curve& curve = table.curves[size_t(chosen)];
  log.log_message("Espectrograma da curva #%d", table.spectralCurve);
  log.log_message("Coluna 1: %d (%s); Coluna 2: %d (%s); Linhas: %d", curve.xColumn,
                  curve.xName.c_str(), curve.yColumn, curve.yName.c_str(), curve.rowCount);
  // Points joined in a row have one segment fewer than points: 1001 rows give 1000.
  Esegmentos.SetText(std::to_string(curve.rowCount - 1));
  table.curveSelected = true;
  // Results of the curve chosen before do not belong to this one, so both are marked as not ready
  // before the window is shown.
  table.spectrumReady = false;
  table.spectrogramReady = false;
  host.Show(FormId::TForm6);
  return true;
}

void ReplotAfterRun(PlotState& plot, MessageLog& log, WindowHost& host, bool succeeded) {
  if (!succeeded || !plot.CBreplotar.Checked()) return;
  const StepTables& steps = plot.stepTables;
  // The whole list is compared, so a single edited line is enough for it to be plotted as it
  // stands.
  if (!steps.listed.empty() && !steps.steps.empty() && plot.Memo1.Lines() == steps.listed) {
    const int analysis = steps.listedAnalysis;
    // The analysis listed before is kept if the last step of the fresh run wrote its table;
    // otherwise -1 lets FillStepList choose again.
    const bool wrote = analysis >= 0 && !steps.steps.back().tables[size_t(analysis)].empty();
    if (!FillStepList(plot, log, wrote ? analysis : -1)) return;
  }
  (void)LoadCurves(plot, log, host);
}

std::string DefaultPictureName(const PlotState& plot) {
  const CurveTable& table = *plot.table;
  if (!table.curvesLoaded || table.curveCount < 1) return "grafico.png";
  const std::string path = table.curves[1].fileName.c_str();
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "grafico.png";
  // The slash is kept: "/tmp/a/x.tab" gives "/tmp/a/grafico.png".
  return path.substr(0, slash + 1) + "grafico.png";
}
