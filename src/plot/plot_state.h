#pragma once

// State of the table-selection window TForm3 ("Seleção de tabelas") and the graph window
// TForm4 ("Gráfico"): their control models, the curves and the graph's own view state.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/controls.h"
#include "plot/curve_table.h"
#include "plot/graph_state.h"

inline constexpr const char* kCurveListHeading = "* Nome do arquivo  Variável X  Variável Y";

// The tables of the last run with ".STEP": for each step its label ("R1=2000") and the
// table each analysis wrote (by the order of analyses: .OP, .DC, .TRAN, .AC; empty where it
// wrote none). "Curvas dos passos" lists them.
struct StepTables {
  struct Step {
    std::string label;
    std::array<std::string, 4> tables;
  };
  std::vector<Step> steps;
  std::vector<std::string> listed;  // the list as "Curvas dos passos" last filled it
  int listedAnalysis = -1;          // and the analysis it took (an index of tables)
};

struct PlotState {
  // The curves' points are not zeroed here (only 1..rowCount are ever read): a run that
  // never plots does not pay for writing 64 MB at start-up.
  PlotState() : table(new CurveTable) { Memo1.SetLines({kCurveListHeading}); }

  // TForm3 controls, with their default texts.
  MemoModel Memo1;                 // the list of curves, one per line
  EditModel Ecolx{"t"};            // "Variável X"
  EditModel Ecoly{"1"};            // "Variável Y"
  CheckModel CBnomes{true};        // "Usar os nomes (e não as colunas)"
  CheckModel CBauto{false};        // "Escalar cada curva separadamente"
  CheckModel CBescalas{false};     // "Usar estas escalas"
  EditModel Exmin{"0"}, Exmax{"1"}, Eymin{"-1"}, Eymax{"1"};
  EditModel Efatori{"1"};          // "Multiplicar correntes por"
  CheckModel CBmarcar{false};      // "Marcar pontos"
  CheckModel CBlogf{false};        // "Frequência em escala logarítmica"
  // "Rótulos em todas as linhas da grade": rounded values on every grid line, with the
  // columns' units, the tables in the legend and each curve's own scale there; unchecked,
  // the graph has only the end labels of the axes.
  CheckModel CBrotulos{true};
  EditModel Eespectro{"1"};        // "Curva #"
  CheckModel CBmedidas{false};     // "Medidas no gráfico": the graph's readout of measures
  CheckModel CBreplotar{false};    // "Replotar após a análise": "Plotar" after every successful run
  FileNameModel OpenDialog1{"teste.tab"};  // TForm3's open dialog; every run sets it to its table

  StepTables stepTables;  // empty after a run without ".STEP"

  std::unique_ptr<CurveTable> table;  // allocated once, about 64 MB
  GraphState graph;                   // TForm4
};
