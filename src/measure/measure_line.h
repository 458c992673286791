#pragma once

// The ".MEAS" and ".FOUR" lines of a netlist, parsed. The words are read in any case;
// blanks around "=" and inside parentheses do not matter.
//
//   .MEAS <TRAN|AC|DC> name <MIN|MAX|PP|AVG|RMS|INTEG> col [FROM=x1] [TO=x2]
//   .MEAS … name TRIG col VAL=v [TD=x] [RISE=k|FALL=k|CROSS=k|LAST]   (or TRIG AT=x)
//                TARG col VAL=v [TD=x] [RISE=k|FALL=k|CROSS=k|LAST]   (or TARG AT=x)
//   .MEAS … name WHEN col=v [TD=x] [FROM=x1] [TO=x2] [RISE=k|FALL=k|CROSS=k|LAST]
//   .MEAS … name FIND col AT=x
//   .MEAS … name FIND col WHEN col2=v [options of WHEN]
//   .MEAS … name PARAM=expression   (the expression may be in quotes or braces)
//   .FOUR fundamental col [col …]
//
// In WHEN, the value may be a second column (WHEN v(2)=v(1)): the crossing of the two.

#include <string>
#include <vector>

#include "measure/measures.h"

enum class MeasureAnalysis { kTran, kAc, kDc };
const char* AnalysisWord(MeasureAnalysis analysis);  // "TRAN", "AC", "DC"

enum class MeasureKind { kStatistic, kTrigTarg, kWhen, kFindAt, kFindWhen, kParam };

// One crossing condition (TRIG, TARG, WHEN) or one fixed x (AT=).
struct CrossingSpec {
  bool hasAt = false;
  double at = 0;
  std::string column;   // the curve that crosses
  std::string against;  // WHEN col=col2: the second curve; empty for a value
  double value = 0;
  bool hasValue = false;
  bool hasTd = false, hasFrom = false, hasTo = false;
  double td = 0, from = 0, to = 0;
  CrossingChoice choice;
};

struct MeasureSpec {
  int line = 0;  // the netlist line (the title is line 1)
  MeasureAnalysis analysis = MeasureAnalysis::kTran;
  std::string name;  // as written
  MeasureKind kind = MeasureKind::kStatistic;
  Statistic statistic = Statistic::kMax;
  std::string column;  // of a statistic and of FIND
  bool hasFrom = false, hasTo = false;
  double from = 0, to = 0;
  CrossingSpec trig, targ;  // TRIG/TARG; WHEN and FIND … WHEN use trig
  double at = 0;            // FIND … AT=
  std::string expression;   // PARAM=
};

struct FourierSpec {
  int line = 0;
  double fundamental = 0;
  std::vector<std::string> columns;
};

// text: the line after its command word. False with a reason in Portuguese; the name is
// filled in as soon as it has been read (a message can then name the measure).
bool ParseMeasureLine(const std::string& text, MeasureSpec& def, std::string& reason);
bool ParseFourierLine(const std::string& text, FourierSpec& def, std::string& reason);
