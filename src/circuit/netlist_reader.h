#pragma once

// The netlist reader: one Element per element line, the echo of every line, device
// capacitors, and the values of the analysis command.

#include <array>
#include <cstdio>
#include <string>

#include "circuit/analysis_commands.h"
#include "circuit/circuit.h"
#include "circuit/step_command.h"

class MessageLog;
struct ParametersControls;

// The sweep of a ".AC" line: DEC and OCT give points per decade or octave, LIN the total.
enum class FrequencySweep { kDecade, kOctave, kLinear };

// Most frequencies one ".AC" command may ask for.
inline constexpr long kMaxFrequencies = 100000;

// Values read from the netlist's ".AC" line. The source is looked up once the whole netlist
// is read: it may be declared after the command.
struct FrequencyCommand {
  bool found = false;
  char source[11] = "";  // name of the exciting V or I source, as written
  FrequencySweep sweep = FrequencySweep::kDecade;
  long points = 1;
  double fstart = 0, fstop = 0;  // Hz
  int line = 0;                  // the netlist line of the command (the title is line 1)
};

// Number of frequencies of the sweep (fstart and fstop both among them), as a real so that
// an absurd request can be refused before it is counted in a whole number.
double FrequencyCount(const FrequencyCommand& ac);
// Frequency i (0-based, below FrequencyCount) of the sweep, Hz.
double SweepFrequency(const FrequencyCommand& ac, long i);

// The netlist's ".MEAS" and ".FOUR" lines, kept as read (after the command word) for the
// measures made after the analyses (src/measure). ReadNetlist empties the list.
inline constexpr int kMaxMeasureLines = 100;
inline constexpr int kMeasureLineLength = 1000;
struct MeasureLines {
  struct Entry {
    int line = 0;          // the netlist line (the title is line 1)
    bool fourier = false;  // ".FOUR"; otherwise ".MEAS"
    FixedText<kMeasureLineLength + 1> text;
  };
  int count = 0;
  std::array<Entry, kMaxMeasureLines> entries;
};

// Values read from the netlist's ".TRAN" line (commandFound) and ".AC" line (ac). The final
// time, the step and the method word stay from earlier runs until a command line gives them
// again (".TRAN 2e-3" after ".TRAN 1e-3 1e-6 BE" keeps the step 1e-6 and BE); the internal
// steps and UIC are those of the line (1 and off when it leaves them out). ReadNetlist clears
// commandFound and the whole ".AC" command: a netlist without ".AC" runs no frequency analysis.
struct AnalysisCommand {
  bool commandFound = false;
  double Etempo = 0, Epasso = 0;
  char method[11] = "";  // the method word as last read, at most 10 characters
  long Einterno = 1;
  int RGmetodo = 1;
  int Eordem = 1;
  bool CBUIC = false;
  int line = 0;  // the netlist line of the last .TRAN read, 0 when this netlist has none
  FrequencyCommand ac;
  MeasureLines measures;
  OperatingPointCommand op;  // ".OP" and ".DC", cleared by ReadNetlist like ".AC"
  DcCommand dc;
  StepCommand step;  // ".STEP", cleared by ReadNetlist like ".AC"
};

// Longest piece of a netlist line read at once, line end not counted as a character of the
// line; a longer line is split and its remainder read as a line of its own.
inline constexpr int kNetlistLineLimit = 199;
// Longest statement: a line and the "+" lines that continue it, joined with a blank in place
// of each "+". Room for a PWL of kMaxPwlPoints pairs of numbers written at full precision
// (two numbers of up to 23 characters and two blanks a pair).
inline constexpr int kJoinedLineLimit = 50000;
// Most time-value pairs of one PWL source.
inline constexpr int kMaxPwlPoints = 1000;

// Reads the open netlist file; logs every line and error. Returns false when the run must
// end. Reads the device-capacitor options from the controls at each device line. The caller
// closes the file.
[[nodiscard]] bool ReadNetlist(Circuit& circuit, MessageLog& log,
                               const ParametersControls& controls, std::FILE* file,
                               const std::string& netlistName, AnalysisCommand& command);

// Appends the capacitor `name` (kind C, initial voltage 0) from node a to node b right after
// the element being read, and logs it. False, after its message, when the table is full.
[[nodiscard]] bool AddCompanionCapacitor(Circuit& circuit, MessageLog& log, const char* name, int a,
                                         int b, double capacitance);
