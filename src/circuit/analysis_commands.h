#pragma once

// The analysis commands ".OP" (the operating point) and ".DC" (a sweep of operating points),
// read from the netlist line by line and checked against the circuit once it is read.

#include <array>
#include <string_view>

class MessageLog;

// ".OP": the operating point, written to NAME.op.tab.
struct OperatingPointCommand {
  bool found = false;
  int line = 0;  // the netlist line of the command (the title is line 1)
};

// One sweep of ".DC": the element whose value steps, from start to stop by step.
struct DcSweep {
  char element[11] = "";  // as written, its first letter in upper case as the reader stores it
  double start = 0, stop = 0, step = 0;
};

// Most points one ".DC" command may ask for, both sweeps together.
inline constexpr long kMaxDcPoints = 100000;

// ".DC element start stop step [element2 start2 stop2 step2]": the second sweep is the outer
// one, and makes a family of curves.
struct DcCommand {
  bool found = false;
  int sweeps = 0;  // 1 or 2
  std::array<DcSweep, 2> sweep;
  int line = 0;
};

// Number of values of a sweep: start, start + step, … up to stop (a value within 1e-9 of a
// step beyond stop still counts, so that 0 to 5 by 0.1 ends at 5).
long DcPointCount(const DcSweep& sweep);
// Value i of the sweep (0-based, below DcPointCount); the last one is stop itself when it
// lands within 1e-9 of a step of it.
double DcValue(const DcSweep& sweep, long i);

enum class CommandRead {
  kOther,    // not a command of this file
  kRead,     // read and kept
  kRefused,  // refused; the message is logged and the run ends
};

// Longest element name (the reader cuts a longer first word of an element line there).
inline constexpr int kElementNameLimit = 10;

// False, after a message that names it and the limit, when `name`, an element named in the
// command `word`, is longer than kElementNameLimit: no element can have that name.
bool ElementNameFits(const char* word, std::string_view name, MessageLog& log);

// Reads the command `word` (".OP", ".DC" in any case) with the rest of its line, logging its
// echo and any error. `line` is the netlist line.
CommandRead ReadAnalysisCommand(const char* word, const char* rest, int line, MessageLog& log,
                                OperatingPointCommand& op, DcCommand& dc);

// The scan layout of a command's fields for the editor's colouring (the codes of KindInfo's
// layout: e an element name, # a number), or nullptr for a command not of this file.
const char* CommandLayout(const char* word);
