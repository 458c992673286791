#pragma once

// State of the table-selection and graph windows: their control models and the curves.

#include <memory>

#include "plot/curve_table.h"
#include "shell/controls.h"

struct PlotState {
  PlotState() : table(std::make_unique<CurveTable>()) {}
  FileNameModel OpenDialog1{"teste.tab"};  // TForm3's open dialog; every run sets it to its table
  std::unique_ptr<CurveTable> table;
};
