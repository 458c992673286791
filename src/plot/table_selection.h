#pragma once

// The commands of the table-selection window TForm3 other than "Plotar" (curve_loader.h).

#include <string>

#include "foundation/message_log.h"
#include "foundation/window_host.h"
#include "plot/plot_state.h"

// "Procurar..." after the user confirmed file in the open dialog, and "Copiar" (the dialog's
// current file name): appends "FILE X Y" to the list with the texts of Ecolx and Ecoly
// (X as ListedXColumn gives it).
void AppendCurveLine(PlotState& plot, const std::string& file);
// The X column a list line names for the table `file`: Ecolx's text, except that the
// default "t" of the transient tables becomes the table's first column (the swept element
// of a DC table, "f" of a frequency table) when columns are chosen by name and the table's
// heading has no "t".
std::string ListedXColumn(const PlotState& plot, const std::string& file);
void ChooseTableFile(PlotState& plot, const std::string& file);  // "Procurar...", confirmed
void CopyCurveLine(PlotState& plot);                             // "Copiar"
void ClearCurveList(PlotState& plot);                            // "Limpar"
// "Curvas dos passos": after a run with ".STEP", the list becomes the column pair of Ecolx
// (as ListedXColumn gives it) and Ecoly in every step's table (up to 20 steps), each line
// labelled with its step's value for the legend. The tables are those of the analysis whose table the open dialog names
// (the table "Copiar" would list), or of the run's last analysis. False, after its message,
// when the last run had no steps.
bool FillStepCurves(PlotState& plot, MessageLog& log);
// "Copiar escalas": the PlotScales into the four scale boxes ("%.12lg"), CBescalas checked.
void CopyScales(PlotState& plot);
// "Calcular espectro": chooses curve Eespectro for spectral analysis, writes its rowCount - 1
// into the spectral window's "Segmentos na tela" box (Esegmentos) and shows that window,
// TForm6. Returns true when a curve was chosen.
bool SelectSpectralCurve(PlotState& plot, MessageLog& log, WindowHost& host, EditModel& Esegmentos);

// The name "Salvar gráfico" offers: grafico.png in the folder of curve 1's table (of the
// current folder when no curve is loaded, or its table has no folder in its name).
std::string DefaultPictureName(const PlotState& plot);

// After a run: with "Replotar após a análise" checked and the run successful, "Plotar" again
// with the list as it stands, so the graph (closed when the run started) shows the fresh
// results with the same scales choice. A list that "Curvas dos passos" filled, and that
// is as it left it, is filled again from the steps of the fresh run first.
void ReplotAfterRun(PlotState& plot, MessageLog& log, WindowHost& host, bool succeeded);
