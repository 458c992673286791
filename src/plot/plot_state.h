#pragma once

// State of the table-selection and graph windows: their control models and the curves.

#include "shell/controls.h"

struct PlotState {
  FileNameModel OpenDialog1{""};  // TForm3's open dialog; every run sets it to its table
};
