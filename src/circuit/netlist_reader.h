#pragma once

// The netlist reader: one Element per element line, the echo of every line, device
// capacitors, and the values of the analysis command.

#include <cstdio>
#include <string>

#include "circuit/circuit.h"

class MessageLog;
struct ParametersControls;

// Values read from the netlist's ".TRAN" line.
struct AnalysisCommand {
  bool commandFound = false;
  double Etempo = 0, Epasso = 0;
  long Einterno = 1;
  int RGmetodo = 1;
  int Eordem = 1;
  bool CBUIC = false;
};

// Reads the open netlist file; logs every line and error. Returns false when the run must
// end. Reads the device-capacitor options from the controls at each device line.
[[nodiscard]] bool ReadNetlist(Circuit& circuit, MessageLog& log,
                               const ParametersControls& controls, std::FILE* file,
                               const std::string& netlistName, AnalysisCommand& command);
